#include "rask/host/HostApplication.h"

#include "command/ExceptionBarrier.h"
#include "foundation/HostCallScope.h"
#include "rask/host/LeakCheck.h"

#include <QEvent>
#include <QMetaEnum>

namespace rask::host {

namespace {

// "Qt事件 MouseButtonRelease（QPushButton "ok"）"
std::wstring DescribeEvent(QEvent::Type type, const char* className, const QString& objectName)
{
    const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    QString text = QStringLiteral("Qt事件 ") +
                   (typeName ? QString::fromLatin1(typeName) : QString::number(static_cast<int>(type)));
    if (className) {
        text += QStringLiteral("（") + QString::fromLatin1(className);
        if (!objectName.isEmpty()) {
            text += QStringLiteral(" \"") + objectName + QStringLiteral("\"");
        }
        text += QStringLiteral("）");
    }
    return text.toStdWString();
}

// Qt 5's offscreen platform plugin adds a screen while the application object is made and never removes
// it: the screen, its cursor, the QScreen and their private data outlive the application. What this
// thread allocates until the application is made is therefore not reported as leaked; nothing of ours
// runs meanwhile, and every later allocation is checked.
int& LeakCheckPausedFor(int& argc)
{
    PauseLeakCheck();
    return argc;
}

} // namespace

HostApplication::HostApplication(int& argc, char** argv) : QApplication(LeakCheckPausedFor(argc), argv)
{
    ResumeLeakCheck();
}

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    // Slots of dialogs and modeless widgets are module code: behind the same barrier as commands. When
    // the outermost call returns, closes asked for meanwhile are carried out and the actions settle.
    const QEvent::Type type = event->type();
    // Taken first: the slot that threw may have destroyed its receiver.
    const char* className = receiver ? receiver->metaObject()->className() : nullptr;
    const QString objectName = receiver ? receiver->objectName() : QString();
    bool result = false;
    RunBehindBarrierDescribed([&] { return DescribeEvent(type, className, objectName); },
                              [&] { result = QApplication::notify(receiver, event); });
    if (!HostCallScope::IsOpen()) {
        emit ActionsSettled();
    }
    return result;
}

} // namespace rask::host
