#pragma once

#include "model/ElementCore.h"
#include "rask/host/HostExport.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rask::host {

class ElementIndexListener;

// The elements of a document by id, the ids handed out and the listeners of the indexes kept over them.
// Every change to what an index sees goes through here, so that each index stays in step.
class RASK_HOST_EXPORT ElementStore
{
public:
    // Ids run from 0 to this; once it is handed out, no id is left.
    static constexpr std::int64_t MaxId = std::numeric_limits<std::int64_t>::max() - 1;

    ElementStore();
    ~ElementStore();
    ElementStore(const ElementStore&) = delete;
    ElementStore& operator=(const ElementStore&) = delete;

    ElementCore* Find(const ElementId& id) const;
    bool Contains(const ElementCore& core) const { return Find(core.GetId()) == &core; }
    // In id order.
    std::vector<ElementCore*> GetAll() const;
    std::size_t GetModelCount() const { return m_modelCount; }

    void Attach(std::unique_ptr<ElementCore> element);
    // Null when the id is not in the store.
    std::unique_ptr<ElementCore> Detach(const ElementId& id);
    // Puts state in place of the element's state and gives back the one it had.
    std::unique_ptr<ElementState> ReplaceState(ElementCore& core, std::unique_ptr<ElementState> state);
    // An element in the store changed its category or name, or its shape (others are not indexed yet).
    void OnCategoryOrNameChanged(const ElementCore& core, const UniIdentity& beforeCategory,
                                 const std::wstring& beforeName);
    void OnShapeChanged(const ElementCore& core);

    bool HasIdsLeft() const { return m_nextId <= MaxId; }
    // Only while HasIdsLeft.
    ElementId AllocateId() { return ElementId(m_nextId++); }
    // New ids start at nextId or later (ids are never reused, also across save and open); at most MaxId + 1.
    void ReserveIdsBelow(std::int64_t nextId);
    std::int64_t GetNextId() const { return m_nextId; }

    // The listener is told of every change until it is removed; it must outlive its registration.
    void AddIndexListener(ElementIndexListener* listener);
    void RemoveIndexListener(ElementIndexListener* listener);

private:
    std::unordered_map<ElementId, std::unique_ptr<ElementCore>> m_elements;
    std::size_t m_modelCount = 0;
    std::int64_t m_nextId = 1;
    std::vector<ElementIndexListener*> m_listeners;
};

} // namespace rask::host
