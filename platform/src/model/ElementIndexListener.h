#pragma once

#include "rask/UniIdentity.h"
#include "rask/host/HostExport.h"

#include <string>

namespace rask::host {

class ElementCore;
struct ElementState;

// Told of every change to what an index over a document's elements sees: the elements in the store, their
// category and name, their shape. Each call comes after the change, with what the index saw before.
class RASK_HOST_EXPORT ElementIndexListener
{
public:
    virtual ~ElementIndexListener();

    // The element entered the store: created, read from a file, or brought back by undo, redo or the
    // rollback of its deletion.
    virtual void OnAttached(const ElementCore& core) = 0;
    // The element is leaving the store (deleted, or its creation undone or rolled back); its state is
    // still the one the index saw.
    virtual void OnDetaching(const ElementCore& core) = 0;
    // A setter changed the element's category or name.
    virtual void OnCategoryOrNameChanged(const ElementCore& core, const UniIdentity& beforeCategory,
                                         const std::wstring& beforeName) = 0;
    // The element's shape changed: a setter, or the shape regeneration derives.
    virtual void OnShapeChanged(const ElementCore& core) = 0;
    // A rollback, undo or redo put another state in place; before is the state the index saw.
    virtual void OnStateReplaced(const ElementCore& core, const ElementState& before) = 0;
};

} // namespace rask::host
