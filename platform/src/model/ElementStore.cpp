/*
 * Owns a document's elements by id and passes each change to the registered listeners in the order
 * they were added. Attach, ReplaceState and the two change methods notify once the change is in
 * place, whereas Detach notifies first, while the element can still be found. The loops run
 * directly over m_listeners, so a listener must not add or remove listeners during a call.
 */
#include "model/ElementStore.h"

#include "model/ElementIndexListener.h"

#include <algorithm>

namespace rask::host {

ElementIndexListener::~ElementIndexListener() = default;

ElementStore::ElementStore() = default;

ElementStore::~ElementStore()
{
    // Elements may ask the store about each other while they go; none is told of it any more.
    m_listeners.clear();
    m_elements.clear();
}

ElementCore* ElementStore::Find(const ElementId& id) const
{
    auto found = m_elements.find(id);
    return found == m_elements.end() ? nullptr : found->second.get();
}

std::vector<ElementCore*> ElementStore::GetAll() const
{
    std::vector<ElementCore*> cores;
    cores.reserve(m_elements.size());
    for (const auto& [id, core] : m_elements) {
        cores.push_back(core.get());
    }
    // The map has no order of its own; sorting makes the result the same from run to run.
    std::sort(cores.begin(), cores.end(),
              [](ElementCore* a, ElementCore* b) { return a->GetId() < b->GetId(); });
    return cores;
}

void ElementStore::Attach(std::unique_ptr<ElementCore> element)
{
    // Taken before the pointer moves into the map; the element itself stays where it is, so the
    // reference still serves the listeners.
    ElementCore& core = *element;
    if (core.GetClass() == ElementClass::Model) {
        ++m_modelCount;
    }
    m_elements.emplace(core.GetId(), std::move(element));
    for (ElementIndexListener* listener : m_listeners) {
        listener->OnAttached(core);
    }
}

std::unique_ptr<ElementCore> ElementStore::Detach(const ElementId& id)
{
    auto found = m_elements.find(id);
    if (found == m_elements.end()) {
        return nullptr;
    }
    for (ElementIndexListener* listener : m_listeners) {
        listener->OnDetaching(*found->second);
    }
    std::unique_ptr<ElementCore> element = std::move(found->second);
    m_elements.erase(found);
    if (element->GetClass() == ElementClass::Model) {
        --m_modelCount;
    }
    return element;
}

std::unique_ptr<ElementState> ElementStore::ReplaceState(ElementCore& core,
                                                         std::unique_ptr<ElementState> state)
{
    // The old state is held here until the listeners have compared it with the new one, then goes
    // to the caller. There is no Contains check, unlike in the two methods below.
    std::unique_ptr<ElementState> before = core.SwapState(std::move(state));
    for (ElementIndexListener* listener : m_listeners) {
        listener->OnStateReplaced(core, *before);
    }
    return before;
}

void ElementStore::OnCategoryOrNameChanged(const ElementCore& core, const UniIdentity& beforeCategory,
                                           const std::wstring& beforeName)
{
    // Contains compares addresses, so another object with the same id does not count. Setting the
    // same values again is no change and is not reported.
    if (!Contains(core) || (beforeCategory == core.State().category && beforeName == core.State().name)) {
        return;
    }
    for (ElementIndexListener* listener : m_listeners) {
        listener->OnCategoryOrNameChanged(core, beforeCategory, beforeName);
    }
}

void ElementStore::OnShapeChanged(const ElementCore& core)
{
    // An element not in the store yet is indexed with its shape when it is attached.
    if (!Contains(core)) {
        return;
    }
    for (ElementIndexListener* listener : m_listeners) {
        listener->OnShapeChanged(core);
    }
}

void ElementStore::ReserveIdsBelow(std::int64_t nextId)
{
    // The counter never goes back: at 5, a request for 3 leaves 5 and one for 9 gives 9. MaxId + 1
    // is the largest value the type holds and makes HasIdsLeft false.
    m_nextId = std::clamp(nextId, m_nextId, MaxId + 1);
}

void ElementStore::AddIndexListener(ElementIndexListener* listener)
{
    m_listeners.push_back(listener);
}

void ElementStore::RemoveIndexListener(ElementIndexListener* listener)
{
    // Drops every registration of the listener, also when it was added twice; an unknown one
    // changes nothing.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

} // namespace rask::host
