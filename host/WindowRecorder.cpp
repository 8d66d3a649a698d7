/*
 * Writes journal steps that arrive by two routes: calls to the Record methods for the view, and an
 * application-wide event filter for the other top-level windows. The filter writes a click or key
 * first and then delivers the event itself. Spin-box changes only wait in a pending map, which is
 * flushed before the next view event, key or click, so that replay sets the values before the
 * action that may use them. Steps are written only while the recording flag is on, between Start
 * and Stop.
 */
#include "WindowRecorder.h"

#include "JournalLine.h"
#include "WidgetPath.h"
#include "WindowDialogs.h"

#include "rask/FilePath.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentCopy.h"
#include "rask/testing/JournalControl.h"
#include "rask/host/JournalRecorder.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QSpinBox>
#include <QWidget>

namespace tolvhost {

namespace {

using rask::host::JournalRecorder;
using rask::testing::JournalControl;

// Null when any link from the view manager to the document is missing.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocumentViewManager* views = rask::IUiDocumentViewManager::Get();
    rask::IUiView* view = views ? views->GetCurrentUiView() : nullptr;
    rask::IUiDocument* uiDocument = view ? view->GetUiDocument() : nullptr;
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

} // namespace

WindowRecorder::WindowRecorder(QWidget* mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow) {}

WindowRecorder::~WindowRecorder()
{
    Stop();
}

bool WindowRecorder::Start(const std::filesystem::path& journal, int viewWidth, int viewHeight,
                           std::wstring& error)
{
    // A running recording ends here even if the new one then fails to start.
    Stop();
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        error = L"no document is open";
        return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(journal).lexically_normal();
    if (!JournalControl::StartRecording(rask::FilePath::FromFsPath(absolute))) {
        error = L"cannot create journal " + rask::FilePath::FromFsPath(absolute);
        return false;
    }
    // For "/tmp/run.txt" the copy is "/tmp/run-start.tolv".
    const std::filesystem::path start = absolute.parent_path() / (absolute.stem().string() + "-start.tolv");
    if (!rask::testing::SaveDocumentCopy(document, rask::FilePath::FromFsPath(start), error)) {
        // Stop would do nothing here, since the flag is not set yet, so the journal just started
        // is closed directly.
        JournalControl::StopRecording();
        return false;
    }
    // Must come before the first steps: Append drops its words while the flag is off.
    m_recording = true;
    Append({L"document", L"open", rask::FilePath::FromFsPath(start.filename())});
    RecordViewSize(viewWidth, viewHeight);
    qApp->installEventFilter(this);
    // Windows already open had their Show event before the filter was installed, so their spin
    // boxes are connected here.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != m_mainWindow && window->isVisible()) {
            WatchSpinBoxes(window);
        }
    }
    return true;
}

void WindowRecorder::Stop()
{
    if (!m_recording) {
        return;
    }
    // The last values are written while the flag is still on; once it is cleared, Append would
    // refuse them.
    FlushValues();
    qApp->removeEventFilter(this);
    m_recording = false;
    JournalControl::StopRecording();
}

bool WindowRecorder::Append(const std::vector<std::wstring>& words)
{
    return m_recording && JournalRecorder::AppendWords(words);
}

void WindowRecorder::RecordViewEvent(const wchar_t* verb, int x, int y)
{
    if (m_recording) {
        FlushValues();
        JournalRecorder::AppendViewEvent(verb, x, y);
    }
}

void WindowRecorder::RecordKey(int actionKey)
{
    if (!m_recording) {
        return;
    }
    FlushValues();
    JournalRecorder::AppendKey(KeyWord(actionKey));
}

void WindowRecorder::RecordViewSize(int width, int height)
{
    if (m_recording && width > 0 && height > 0) {
        Append({L"view", L"size", std::to_wstring(width), std::to_wstring(height)});
    }
}

void WindowRecorder::FlushValues()
{
    std::map<QString, QString> values;
    // Emptying the map first keeps a value from being written twice. The steps come out sorted by
    // path, not in the order of editing.
    values.swap(m_pendingValues);
    for (const auto& [path, value] : values) {
        Append({L"widget", path.toStdWString(), L"value", value.toStdWString()});
    }
}

namespace {

// Calls remember(path, value text) on each change of each spin box of the type in the window that has a
// journal path; connected once per box, so that a window shown again keeps its connections.
template <typename Box, typename Value, typename Remember>
void WatchBoxes(QWidget* window, QObject* context, const Remember& remember, QString (*format)(Value))
{
    for (Box* box : window->findChildren<Box*>()) {
        const QString path = JournalPathOf(box);
        if (path.isEmpty() || box->property("tolvhostRecorded").toBool()) {
            continue;
        }
        // The mark stays on the box itself, so a later scan of the same window skips it.
        box->setProperty("tolvhostRecorded", true);
        QObject::connect(box, QOverload<Value>::of(&Box::valueChanged), context,
                         [path, remember, format](Value value) { remember(path, format(value)); });
    }
}

QString DoubleText(double value)
{
    // The C locale keeps the decimal point a dot whatever the user's language. With 15 significant
    // digits, the sum 0.1 + 0.2 is written as 0.3, without its rounding tail.
    return QLocale::c().toString(value, 'g', 15);
}

QString IntText(int value)
{
    return QString::number(value);
}

} // namespace

void WindowRecorder::WatchSpinBoxes(QWidget* window)
{
    const auto remember = [this](const QString& path, const QString& value) {
        // The connections outlive Stop, so changes made between recordings are dropped here.
        if (m_recording) {
            // A later value replaces the earlier one: 1, 12 and 125 in turn leave a single step
            // with 125.
            m_pendingValues[path] = value;
        }
    };
    WatchBoxes<QDoubleSpinBox, double>(window, this, remember, DoubleText);
    WatchBoxes<QSpinBox, int>(window, this, remember, IntText);
}

bool WindowRecorder::RecordAndDispatch(QObject* watched, QEvent* event,
                                       const std::vector<std::wstring>& words)
{
    FlushValues();
    Append(words);
    const JournalRecorder::StepScope commandsOfTheStep;
    // The event sent below passes through this filter again; the flag lets it through there
    // instead of recording it a second time without end.
    m_dispatching = true;
    QCoreApplication::sendEvent(watched, event);
    m_dispatching = false;
    // Tells Qt to go no further with the event, which has already been delivered above.
    return true;
}

bool WindowRecorder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The main window is left out because its view input comes through the Record methods, and
    // host dialogs because their answers are recorded instead.
    if (!m_recording || m_dispatching || !widget || widget->window() == m_mainWindow ||
        WindowDialogs::IsHostDialog(widget->window())) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Show) {
        // Child widgets get Show events too, but the scan from their window already finds their
        // spin boxes.
        if (widget->isWindow()) {
            WatchSpinBoxes(widget);
        }
    } else if (type == QEvent::MouseButtonRelease) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release that makes the click: on the pressed button, inside it.
        if (button && mouse->button() == Qt::LeftButton && button->isDown() &&
            button->rect().contains(mouse->pos())) {
            const QString path = JournalPathOf(button);
            // A button without a unique path still gets its click below, only without a step.
            if (!path.isEmpty()) {
                return RecordAndDispatch(watched, event, {L"widget", path.toStdWString(), L"click"});
            }
        }
    } else {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || key->key() == Qt::Key_Escape) {
            // The key is on its way to one widget, but the step names that widget's window, so
            // only the window needs an object name.
            const QString path = JournalPathOf(widget->window());
            if (!path.isEmpty()) {
                return RecordAndDispatch(watched, event,
                                         {L"widget", path.toStdWString(), L"key", enter ? L"enter" : L"esc"});
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolvhost
