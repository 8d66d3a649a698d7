#pragma once

#include <cstdint>

namespace rask::host {

// Whose call into module code is running: an action (its handlers and the commands they run) or, outside
// every action call, the outside context. Transaction groups and the steps committed in them belong to the
// call owner; the command layer marks the running owner around each call into an action.
using CallOwner = std::uint64_t;
constexpr CallOwner OutsideCalls = 0;

// A new owner, never handed out before.
CallOwner NewCallOwner();
CallOwner CurrentCallOwner();

// Makes owner the current one for its lifetime.
class CallOwnerScope
{
public:
    explicit CallOwnerScope(CallOwner owner);
    ~CallOwnerScope();
    CallOwnerScope(const CallOwnerScope&) = delete;
    CallOwnerScope& operator=(const CallOwnerScope&) = delete;

private:
    CallOwner m_previous;
};

} // namespace rask::host
