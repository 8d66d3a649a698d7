#include "rask/host/HostApplication.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QtMessageHandler s_qtHandler = nullptr;

// A connect that failed (an unknown signal or slot, a null object, arguments that do not match) leaves
// a signal unheard while Qt only warns: in the suites it fails the test that made it.
void FailOnFailedConnect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QObject::connect"))) {
        ADD_FAILURE() << "Qt connect failed: " << message.toStdString();
    }
    if (s_qtHandler) {
        s_qtHandler(type, context, message);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Widgets and dialogs run for real, without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    s_qtHandler = qInstallMessageHandler(&FailOnFailedConnect);
    rask::host::HostApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
