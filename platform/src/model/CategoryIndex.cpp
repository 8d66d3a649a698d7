/*
 * Keeps element ids grouped by category, and by name where asked, in step with an ElementStore. It
 * fills itself from the elements present at construction and then follows the store's
 * notifications. Renames, category changes and replaced states all end in Move, which compares the
 * values from before with the current state. Lookups may build a name index, which is why the map
 * is mutable.
 */
#include "model/CategoryIndex.h"

#include "model/ElementStore.h"

namespace rask::host {

CategoryIndex::CategoryIndex(ElementStore& store) : m_store(store)
{
    // Elements already in the store are added by hand, since the listener is registered
    // afterwards.
    for (const ElementCore* core : store.GetAll()) {
        OnAttached(*core);
    }
    store.AddIndexListener(this);
}

CategoryIndex::~CategoryIndex()
{
    m_store.RemoveIndexListener(this);
}

std::vector<ElementId> CategoryIndex::GetIds(const UniIdentity& category) const
{
    auto found = m_categories.find(category);
    if (found == m_categories.end()) {
        return {};
    }
    // The caller gets a copy, so creating or deleting elements while walking it does not disturb
    // the walk.
    return std::vector<ElementId>(found->second.ids.begin(), found->second.ids.end());
}

std::vector<ElementId> CategoryIndex::GetIds(const UniIdentity& category, const std::wstring& name) const
{
    auto found = m_categories.find(category);
    if (found == m_categories.end()) {
        return {};
    }
    Category& entry = found->second;
    if (!entry.byName) {
        entry.byName = std::make_unique<Names>();
        // The result of Find is dereferenced untested, so an id listed here must still be in the
        // store. OnDetaching keeps that rule by removing ids as elements leave.
        for (const ElementId& id : entry.ids) {
            (*entry.byName)[m_store.Find(id)->State().name].insert(id);
        }
    }
    auto named = entry.byName->find(name);
    if (named == entry.byName->end()) {
        return {};
    }
    return std::vector<ElementId>(named->second.begin(), named->second.end());
}

void CategoryIndex::Add(const ElementId& id, const UniIdentity& category, const std::wstring& name)
{
    Category& entry = m_categories[category];
    entry.ids.insert(id);
    // Without a name index nothing is lost: the first lookup by name builds it from ids.
    if (entry.byName) {
        (*entry.byName)[name].insert(id);
    }
}

void CategoryIndex::Remove(const ElementId& id, const UniIdentity& category, const std::wstring& name)
{
    auto found = m_categories.find(category);
    if (found == m_categories.end()) {
        return;
    }
    Category& entry = found->second;
    entry.ids.erase(id);
    if (entry.byName) {
        auto named = entry.byName->find(name);
        if (named != entry.byName->end()) {
            named->second.erase(id);
            if (named->second.empty()) {
                entry.byName->erase(named);
            }
        }
    }
    // This comes last because entry refers into the map node being erased. The name index goes
    // with it and is rebuilt on demand if the category fills again.
    if (entry.ids.empty()) {
        m_categories.erase(found);
    }
}

void CategoryIndex::Move(const ElementCore& core, const UniIdentity& beforeCategory,
                         const std::wstring& beforeName)
{
    const ElementState& state = core.State();
    // The state already holds the new values, so the old entry can be found through the before
    // arguments alone. Both indexes change here, whereas a rename from "A" to "B" within a
    // category leaves ids alone and moves the id between two name sets.
    if (beforeCategory != state.category) {
        Remove(core.GetId(), beforeCategory, beforeName);
        Add(core.GetId(), state.category, state.name);
        return;
    }
    if (beforeName == state.name) {
        return;
    }
    // Same category: only its name index, when it has one, follows.
    auto found = m_categories.find(state.category);
    if (found == m_categories.end() || !found->second.byName) {
        return;
    }
    Names& names = *found->second.byName;
    auto named = names.find(beforeName);
    if (named != names.end()) {
        named->second.erase(core.GetId());
        if (named->second.empty()) {
            names.erase(named);
        }
    }
    names[state.name].insert(core.GetId());
}

void CategoryIndex::OnAttached(const ElementCore& core)
{
    Add(core.GetId(), core.State().category, core.State().name);
}

void CategoryIndex::OnDetaching(const ElementCore& core)
{
    // The state at this moment must still hold the category and name the element was indexed
    // under, or its old entry would stay behind.
    Remove(core.GetId(), core.State().category, core.State().name);
}

void CategoryIndex::OnCategoryOrNameChanged(const ElementCore& core, const UniIdentity& beforeCategory,
                                            const std::wstring& beforeName)
{
    Move(core, beforeCategory, beforeName);
}

void CategoryIndex::OnStateReplaced(const ElementCore& core, const ElementState& before)
{
    Move(core, before.category, before.name);
}

} // namespace rask::host
