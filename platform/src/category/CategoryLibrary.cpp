/*
 * Keeps the trees of disciplines, categories and properties and hands out one library as the
 * current one. A library is filled through the Set methods; BuildIndex then derives two lookup
 * maps from the finished tree, one by identity and one by leaf code, both holding raw pointers to
 * nodes the tree owns. The tolv handler and rask::ICategoryLibrary::Get both end in
 * CurrentCategoryLibrary, which chooses under a mutex between the built-in library and a
 * replacement. Listing methods give out raw pointers that live no longer than the library, while
 * GetCategoryInfo gives the caller a copy.
 */
#include "category/CategoryLibrary.h"

#include "foundation/HostSingleton.h"

#include <mutex>

namespace tolv {

ITolvPropertyInfo::~ITolvPropertyInfo() = default;
ITolvCategoryInfo::~ITolvCategoryInfo() = default;
ITolvDisciplineInfo::~ITolvDisciplineInfo() = default;
ITolvCategoryInfoUtils::~ITolvCategoryInfoUtils() = default;

TolvCategoryInfoUtilsHandler* TolvCategoryInfoUtilsHandler::Get()
{
    static TolvCategoryInfoUtilsHandler handler;
    return &handler;
}

ITolvCategoryInfoUtils* TolvCategoryInfoUtilsHandler::GetUtils() const
{
    // Asked afresh on each call, so after a replacement the next caller gets the new library
    // without the handler being told.
    return rask::host::category::CurrentCategoryLibrary();
}

namespace {

// emplace keeps a code already listed, so the first leaf met wins.
void CollectLeaves(const ITolvCategoryInfo* category, TolvCategoryLeafUtils::CategoryMap& leaves)
{
    // Child and category maps may hold null entries; they add no leaf.
    if (!category) {
        return;
    }
    const TolvCategoryLeafUtils::CategoryMap children = category->GetChildren();
    // The test is on the map, not on what it holds: a category whose children are all null entries
    // is no leaf, and its code is not listed.
    if (children.empty()) {
        // Leaves are keyed by their own code, not by the key under which the parent lists them. A
        // leaf without a code is left out.
        std::wstring code = category->GetCode();
        if (!code.empty()) {
            leaves.emplace(std::move(code), category);
        }
        return;
    }
    for (const auto& child : children) {
        CollectLeaves(child.second, leaves);
    }
}

} // namespace

TolvCategoryLeafUtils::CategoryMap TolvCategoryLeafUtils::GetLeafCategories(const ITolvCategoryInfo* category)
{
    CategoryMap leaves;
    CollectLeaves(category, leaves);
    return leaves;
}

TolvCategoryLeafUtils::CategoryMap
TolvCategoryLeafUtils::GetLeafCategories(const ITolvDisciplineInfo* discipline)
{
    CategoryMap leaves;
    if (!discipline) {
        return leaves;
    }
    // DisciplineInfo::GetCategories clears the map it is given, so the top categories need a map
    // apart from the leaves.
    CategoryMap categories;
    discipline->GetCategories(categories);
    for (const auto& category : categories) {
        CollectLeaves(category.second, leaves);
    }
    return leaves;
}

const ITolvCategoryInfo* TolvCategoryLeafUtils::GetFirstLeafOfCode(const std::wstring& code)
{
    // Every library the host makes current is a CategoryLibrary.
    const auto* library = static_cast<const rask::host::category::CategoryLibrary*>(
        rask::host::category::CurrentCategoryLibrary());
    // Null also when the host has been left without a library.
    return library ? library->FindFirstLeaf(code) : nullptr;
}

} // namespace tolv

namespace rask {

ICategory::~ICategory() = default;
ICategoryLibrary::~ICategoryLibrary() = default;

ICategoryLibrary* ICategoryLibrary::Get(const IDocument* document)
{
    // The document only has to exist: whichever one is passed, the same current library comes
    // back.
    if (!document) {
        return nullptr;
    }
    // Every library the host makes current is a CategoryLibrary.
    return static_cast<host::category::CategoryLibrary*>(host::category::CurrentCategoryLibrary());
}

} // namespace rask

namespace rask::host::category {

CategoryInfo::CategoryInfo(const UniIdentity& identity, std::wstring code, std::wstring name,
                           std::wstring tableName, std::wstring secondaryText)
    : m_identity(identity), m_code(std::move(code)), m_name(std::move(name)),
      m_tableName(std::move(tableName)), m_secondaryText(std::move(secondaryText))
{}

// The pointers are borrowed from this category. Null children stay in the result under their keys,
// so callers must check each value.
std::map<std::wstring, const tolv::ITolvCategoryInfo*> CategoryInfo::GetChildren() const
{
    std::map<std::wstring, const tolv::ITolvCategoryInfo*> children;
    for (const auto& [key, child] : m_children) {
        children.emplace(key, child.get());
    }
    return children;
}

void CategoryInfo::GetProperties(std::map<std::wstring, const tolv::ITolvPropertyInfo*>& properties) const
{
    properties.clear();
    for (const auto& [key, property] : m_properties) {
        properties.emplace(key, property.get());
    }
}

void CategoryInfo::SetProperty(const std::wstring& key, std::unique_ptr<PropertyInfo> property)
{
    // Assigning through the key frees an earlier property stored there, where emplace would have
    // kept it.
    m_properties[key] = std::move(property);
}

void CategoryInfo::SetChild(const std::wstring& key, std::unique_ptr<CategoryInfo> child)
{
    // Replacing a child frees its whole subtree. An index built before would keep pointers into
    // it, so BuildIndex has to run after the last change.
    m_children[key] = std::move(child);
}

std::unique_ptr<CategoryInfo> CategoryInfo::Clone() const
{
    auto copy = std::make_unique<CategoryInfo>(m_identity, m_code, m_name, m_tableName, m_secondaryText);
    for (const auto& [key, property] : m_properties) {
        // Null entries are copied as null, so the copy lists the same keys as the original.
        copy->SetProperty(key, property ? std::make_unique<PropertyInfo>(property->Definition()) : nullptr);
    }
    for (const auto& [key, child] : m_children) {
        copy->SetChild(key, child ? child->Clone() : nullptr);
    }
    return copy;
}

void DisciplineInfo::GetCategories(std::map<std::wstring, const tolv::ITolvCategoryInfo*>& categories) const
{
    categories.clear();
    for (const auto& [key, category] : m_categories) {
        categories.emplace(key, category.get());
    }
}

void DisciplineInfo::SetCategory(const std::wstring& key, std::unique_ptr<CategoryInfo> category)
{
    m_categories[key] = std::move(category);
}

bool CategoryLibrary::GetDisciplines(
    std::map<std::wstring, const tolv::ITolvDisciplineInfo*>& disciplines) const
{
    disciplines.clear();
    for (const auto& [key, discipline] : m_disciplines) {
        disciplines.emplace(key, discipline.get());
    }
    // A null discipline counts as an entry: a library holding just one of those still returns
    // true.
    return !disciplines.empty();
}

void CategoryLibrary::GetCategoryInfo(const std::wstring& guid,
                                      rask::OwnerPtr<tolv::ITolvCategoryInfo>& category) const
{
    // Emptied first, so that an invalid guid or an unknown identity leaves the caller with nothing
    // rather than an earlier result.
    category.Reset();
    const UniIdentity identity = UniIdentity::Create(guid);
    if (!identity.IsValid()) {
        return;
    }
    if (const CategoryInfo* found = FindCategory(identity)) {
        // The copy belongs to the caller and stays valid after this library is replaced and freed.
        category = rask::OwnerPtr<CategoryInfo>(found->Clone().release());
    }
}

void CategoryLibrary::SetDiscipline(const std::wstring& key, std::unique_ptr<DisciplineInfo> discipline)
{
    m_disciplines[key] = std::move(discipline);
}

void CategoryLibrary::BuildIndex()
{
    // Both maps are rebuilt from nothing, so a second call leaves no pointers from an earlier
    // state of the tree.
    m_index.clear();
    m_firstLeaves.clear();
    for (const auto& entry : m_disciplines) {
        if (!entry.second) {
            continue;
        }
        // A code listed by an earlier discipline keeps its leaf.
        const tolv::TolvCategoryLeafUtils::CategoryMap leaves =
            tolv::TolvCategoryLeafUtils::GetLeafCategories(entry.second.get());
        // Map insert skips keys already present. If disciplines "A" and "B" both have a leaf of
        // code "10", the one under "A" is kept, since m_disciplines is walked in key order.
        m_firstLeaves.insert(leaves.begin(), leaves.end());
        for (const auto& category : entry.second->Categories()) {
            if (category.second) {
                IndexSubtree(*category.second);
            }
        }
    }
}

void CategoryLibrary::IndexSubtree(const CategoryInfo& category)
{
    // A category without a valid identity cannot be found by one, but its children are still
    // visited and indexed.
    if (category.GetUniIdentity().IsValid()) {
        m_index.emplace(category.GetUniIdentity(), &category);
    }
    for (const auto& child : category.Children()) {
        if (child.second) {
            IndexSubtree(*child.second);
        }
    }
}

const CategoryInfo* CategoryLibrary::FindCategory(const UniIdentity& identity) const
{
    auto found = m_index.find(identity);
    return found == m_index.end() ? nullptr : found->second;
}

const tolv::ITolvCategoryInfo* CategoryLibrary::FindFirstLeaf(const std::wstring& code) const
{
    // An empty code finds nothing, because CollectLeaves lists no leaf without a code.
    auto found = m_firstLeaves.find(code);
    return found == m_firstLeaves.end() ? nullptr : found->second;
}

namespace {

// Kept apart from the replacement pointer because a null replacement is a legal state: the pointer
// alone could not tell "replaced by nothing" from "not replaced".
enum class Source
{
    BuiltIn,
    Replaced
};

// The mutex guards the other members; the functions below hold it for their whole access.
struct LibraryState
{
    std::mutex mutex;
    Source source = Source::BuiltIn;
    // Kept once built, so that restoring it leaves earlier pointers into it valid.
    std::unique_ptr<CategoryLibrary> builtIn;
    std::unique_ptr<CategoryLibrary> replacement;
};

LibraryState& State()
{
    // Add-ins may ask for categories during their own static destruction.
    static NeverDestroyed<LibraryState> state;
    return state.get();
}

} // namespace

tolv::ITolvCategoryInfoUtils* CurrentCategoryLibrary()
{
    LibraryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // May return null, when the replacement itself is null; the built-in library does not step in
    // for it.
    if (state.source == Source::Replaced) {
        return state.replacement.get();
    }
    // Built on first need and under the lock, so two threads cannot build it twice. The mutex is
    // not recursive, so the builder must not call back into CurrentCategoryLibrary.
    if (!state.builtIn) {
        state.builtIn = BuildBuiltInCategoryLibrary();
    }
    return state.builtIn.get();
}

void ReplaceCategoryLibrary(std::unique_ptr<CategoryLibrary> library)
{
    LibraryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.source = Source::Replaced;
    // Frees the previous replacement, and with it the target of any pointer handed out from it.
    // The built-in library is left alone.
    state.replacement = std::move(library);
}

void RestoreBuiltInCategoryLibrary()
{
    LibraryState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.source = Source::BuiltIn;
    state.replacement.reset();
}

} // namespace rask::host::category
