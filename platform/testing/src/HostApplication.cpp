#include "rask/testing/HostApplication.h"

#include "command/ActionStack.h"

namespace rask::testing {

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool HostApplication::notify(QObject* receiver, QEvent* event)
{
    const bool result = QApplication::notify(receiver, event);
    // Never inside a call into an action: the stacks check that themselves.
    host::ActionStack::SettleAll();
    return result;
}

} // namespace rask::testing
