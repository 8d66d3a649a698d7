#pragma once

#include "model/ElementIndexListener.h"
#include "rask/ElementId.h"
#include "rask/UniIdentity.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace rask::host {

class ElementStore;

// The elements of the store by category and, for the categories someone looks up by name, by name. A
// category's name index is built on its first lookup and kept from then on, so that renaming elements of
// a category nobody looks up by name costs nothing.
class CategoryIndex final : public ElementIndexListener
{
public:
    // Listens to the store for its lifetime.
    explicit CategoryIndex(ElementStore& store);
    ~CategoryIndex() override;
    CategoryIndex(const CategoryIndex&) = delete;
    CategoryIndex& operator=(const CategoryIndex&) = delete;

    // In id order.
    std::vector<ElementId> GetIds(const UniIdentity& category) const;
    std::vector<ElementId> GetIds(const UniIdentity& category, const std::wstring& name) const;

    void OnAttached(const ElementCore& core) override;
    void OnDetaching(const ElementCore& core) override;
    void OnCategoryOrNameChanged(const ElementCore& core, const UniIdentity& beforeCategory,
                                 const std::wstring& beforeName) override;
    void OnShapeChanged(const ElementCore&) override {}
    void OnStateReplaced(const ElementCore& core, const ElementState& before) override;

private:
    using Names = std::unordered_map<std::wstring, std::set<ElementId>>;
    struct Category
    {
        std::set<ElementId> ids;
        // Built on the first lookup by name.
        std::unique_ptr<Names> byName;
    };
    void Add(const ElementId& id, const UniIdentity& category, const std::wstring& name);
    void Remove(const ElementId& id, const UniIdentity& category, const std::wstring& name);
    void Move(const ElementCore& core, const UniIdentity& beforeCategory, const std::wstring& beforeName);

    ElementStore& m_store;
    mutable std::unordered_map<UniIdentity, Category> m_categories;
};

} // namespace rask::host
