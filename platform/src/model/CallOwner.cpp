/*
 * Tracks on whose behalf module code is running and aborts the transaction groups an owner leaves
 * open. CallOwnerScope sets and restores the current owner, while OwnedCallOwner ends in
 * AbortOpenGroupsOf when it is destroyed or assigned over.
 */
#include "model/CallOwner.h"

#include "model/Document.h"
#include "model/LiveDocuments.h"
#include "rask/DebugMessageMgr.h"

#include <utility>

namespace rask::host {

namespace {
CallOwner s_lastOwner = OutsideCalls;
CallOwner s_current = OutsideCalls;
} // namespace

CallOwner NewCallOwner()
{
    // Incrementing first makes 1 the first owner, so 0 stays reserved for OutsideCalls.
    return ++s_lastOwner;
}

CallOwner CurrentCallOwner()
{
    return s_current;
}

OwnedCallOwner::~OwnedCallOwner()
{
    AbortOpenGroups();
}

OwnedCallOwner::OwnedCallOwner(OwnedCallOwner&& other) noexcept
    : m_owner(std::exchange(other.m_owner, OutsideCalls))
{}

OwnedCallOwner& OwnedCallOwner::operator=(OwnedCallOwner&& other) noexcept
{
    if (this != &other) {
        // The old groups must be aborted before m_owner is overwritten, or their owner would be
        // lost.
        AbortOpenGroups();
        m_owner = std::exchange(other.m_owner, OutsideCalls);
    }
    return *this;
}

void OwnedCallOwner::AbortOpenGroups()
{
    AbortOpenGroupsOf(m_owner);
}

void AbortOpenGroupsOf(CallOwner owner)
{
    // Moved-from owners rely on this return: destroying one must not touch the groups that went to
    // its successor.
    if (owner == OutsideCalls) {
        return;
    }
    // An abort may end documents' transactions, never documents: the list stays as it is.
    for (Document* document : LiveDocuments::All()) {
        for (const std::wstring& name : document->AbortGroupsOf(owner)) {
            DBG_WARN(L"动作结束时事务组“" + name + L"”仍未结束，已放弃", L"host", L"2026-12-26");
        }
    }
}

CallOwnerScope::CallOwnerScope(CallOwner owner) : m_previous(s_current)
{
    s_current = owner;
}

CallOwnerScope::~CallOwnerScope()
{
    // Nested scopes unwind in turn: with owner 3 calling into 5, the current owner goes 3, 5, 3.
    s_current = m_previous;
}

} // namespace rask::host
