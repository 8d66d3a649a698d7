#include "model/CallOwner.h"

namespace rask::host {

namespace {
CallOwner s_lastOwner = OutsideCalls;
CallOwner s_current = OutsideCalls;
} // namespace

CallOwner NewCallOwner()
{
    return ++s_lastOwner;
}

CallOwner CurrentCallOwner()
{
    return s_current;
}

CallOwnerScope::CallOwnerScope(CallOwner owner) : m_previous(s_current)
{
    s_current = owner;
}

CallOwnerScope::~CallOwnerScope()
{
    s_current = m_previous;
}

} // namespace rask::host
