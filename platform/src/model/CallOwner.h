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
// Aborts, newest first, the groups the owner has open on any live document, each with a debug warning.
void AbortOpenGroupsOf(CallOwner owner);

// A call owner for as long as it lives (an action's, kept with the action on its stack). When it goes, the
// groups it still has open on any live document are aborted, newest first, each with a debug warning: like
// a transaction released uncommitted, a group left open leaves no change.
class OwnedCallOwner
{
public:
    OwnedCallOwner() : m_owner(NewCallOwner()) {}
    ~OwnedCallOwner();
    OwnedCallOwner(OwnedCallOwner&& other) noexcept;
    OwnedCallOwner& operator=(OwnedCallOwner&& other) noexcept;
    OwnedCallOwner(const OwnedCallOwner&) = delete;
    OwnedCallOwner& operator=(const OwnedCallOwner&) = delete;

    CallOwner Get() const { return m_owner; }

private:
    void AbortOpenGroups();
    // OutsideCalls once moved from.
    CallOwner m_owner;
};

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
