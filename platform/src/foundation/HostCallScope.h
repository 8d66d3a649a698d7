#pragma once

#include <functional>

namespace rask::host {

// Host code that calls into module code, or holds host objects across such a call. While a scope is
// open nothing that a running call may still use (a UI document, a view, an action stack, an action) is
// destroyed: the work that would destroy it waits until the outermost scope closes, and then runs
// before the settle does.
class HostCallScope
{
public:
    HostCallScope();
    ~HostCallScope();
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;

    static bool IsOpen();
    // At once when no scope is open; otherwise when the outermost one closes, in the order asked.
    static void RunWhenOutside(std::function<void()> work);
    // Runs whenever the outermost scope closes, after the waiting work (the action stacks' settle).
    static void SetSettle(void (*settle)());
};

} // namespace rask::host
