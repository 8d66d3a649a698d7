#pragma once

#include "rask/RaskExport.h"

#include <memory>

namespace rask {

// An object others may refer to without owning it: a weak reference tells whether it still lives.
class RASK_EXPORT WeakReferenceable
{
public:
    WeakReferenceable() : m_alive(std::make_shared<char>(0)) {}
    WeakReferenceable(const WeakReferenceable&) : m_alive(std::make_shared<char>(0)) {}
    WeakReferenceable& operator=(const WeakReferenceable&) { return *this; }
    virtual ~WeakReferenceable();
    std::weak_ptr<void> GetWeakReference() const { return m_alive; }

private:
    std::shared_ptr<char> m_alive;
};

} // namespace rask
