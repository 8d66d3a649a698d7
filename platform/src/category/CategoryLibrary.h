#pragma once

#include "rask/ICategoryLibrary.h"
#include "rask/UniIdentity.h"
#include "rask/host/HostExport.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace rask::host::category {

struct PropertyDefinition
{
    std::wstring name;
    bool excluded = false;
    std::uint16_t valueType = 0;
    std::uint16_t inputKind = 0;
    std::map<int, std::wstring> valueList;
};

class PropertyInfo final : public tolv::ITolvPropertyInfo
{
public:
    explicit PropertyInfo(PropertyDefinition definition) : m_definition(std::move(definition)) {}

    std::wstring GetName() const override { return m_definition.name; }
    bool IsExcluded() const override { return m_definition.excluded; }
    std::uint16_t GetValueType() const override { return m_definition.valueType; }
    std::uint16_t GetInputKind() const override { return m_definition.inputKind; }
    std::map<int, std::wstring> GetValueList() const override { return m_definition.valueList; }

    const PropertyDefinition& Definition() const { return m_definition; }

private:
    PropertyDefinition m_definition;
};

// Also the category as documents see it (rask::ICategory).
class RASK_HOST_EXPORT CategoryInfo final : public tolv::ITolvCategoryInfo, public rask::ICategory
{
public:
    CategoryInfo(const UniIdentity& identity, std::wstring code, std::wstring name, std::wstring tableName,
                 std::wstring secondaryText = std::wstring());

    const UniIdentity& GetUniIdentity() const override { return m_identity; }
    std::wstring GetCode() const override { return m_code; }
    std::wstring GetName() const override { return m_name; }
    std::wstring GetSecondaryText() const override { return m_secondaryText; }
    std::wstring GetTableName() const override { return m_tableName; }
    std::map<std::wstring, const tolv::ITolvCategoryInfo*> GetChildren() const override;
    void GetProperties(std::map<std::wstring, const tolv::ITolvPropertyInfo*>& properties) const override;

    // A null entry stands for an entry the library lists but cannot describe. A key met again replaces
    // the earlier entry.
    void SetProperty(const std::wstring& key, std::unique_ptr<PropertyInfo> property);
    void SetChild(const std::wstring& key, std::unique_ptr<CategoryInfo> child);
    const std::map<std::wstring, std::unique_ptr<CategoryInfo>>& Children() const { return m_children; }

    // A deep copy, independent of the library it came from.
    std::unique_ptr<CategoryInfo> Clone() const;

private:
    UniIdentity m_identity;
    std::wstring m_code;
    std::wstring m_name;
    std::wstring m_tableName;
    std::wstring m_secondaryText;
    std::map<std::wstring, std::unique_ptr<PropertyInfo>> m_properties;
    std::map<std::wstring, std::unique_ptr<CategoryInfo>> m_children;
};

class RASK_HOST_EXPORT DisciplineInfo final : public tolv::ITolvDisciplineInfo
{
public:
    DisciplineInfo(std::wstring code, std::wstring name) : m_code(std::move(code)), m_name(std::move(name)) {}

    std::wstring GetCode() const override { return m_code; }
    std::wstring GetName() const override { return m_name; }
    void GetCategories(std::map<std::wstring, const tolv::ITolvCategoryInfo*>& categories) const override;

    void SetCategory(const std::wstring& key, std::unique_ptr<CategoryInfo> category);
    const std::map<std::wstring, std::unique_ptr<CategoryInfo>>& Categories() const { return m_categories; }

private:
    std::wstring m_code;
    std::wstring m_name;
    std::map<std::wstring, std::unique_ptr<CategoryInfo>> m_categories;
};

// A category library: disciplines, their category trees and an index of the categories by identity.
// Built whole, then only read.
class RASK_HOST_EXPORT CategoryLibrary final : public tolv::ITolvCategoryInfoUtils,
                                               public rask::ICategoryLibrary
{
public:
    const rask::ICategory* GetCategory(const UniIdentity& identity) const override
    {
        return FindCategory(identity);
    }

    bool GetDisciplines(std::map<std::wstring, const tolv::ITolvDisciplineInfo*>& disciplines) const override;
    void GetCategoryInfo(const std::wstring& guid,
                         rask::OwnerPtr<tolv::ITolvCategoryInfo>& category) const override;

    void SetDiscipline(const std::wstring& key, std::unique_ptr<DisciplineInfo> discipline);
    // After the last change: indexes every category with an identity (the first one met, disciplines and
    // categories in key order, parents before children, keeps an identity).
    void BuildIndex();
    const CategoryInfo* FindCategory(const UniIdentity& identity) const;
    // The leaf of the code that TolvCategoryLeafUtils lists first, walking the disciplines in key order
    // (the earlier discipline keeps a code); null when no leaf has it. Also built by BuildIndex.
    const tolv::ITolvCategoryInfo* FindFirstLeaf(const std::wstring& code) const;

private:
    void IndexSubtree(const CategoryInfo& category);

    std::map<std::wstring, std::unique_ptr<DisciplineInfo>> m_disciplines;
    std::unordered_map<UniIdentity, const CategoryInfo*> m_index;
    tolv::TolvCategoryLeafUtils::CategoryMap m_firstLeaves;
};

// The host's own library of the built-in category identities.
std::unique_ptr<CategoryLibrary> BuildBuiltInCategoryLibrary();

// A library from the text of a category-library file; null with error set when the text is not one.
// Well above any library file; a larger one is refused.
constexpr std::size_t MaxCategoryLibraryBytes = 4u * 1024u * 1024u;
RASK_HOST_EXPORT std::unique_ptr<CategoryLibrary> ReadCategoryLibrary(const std::string& bytes,
                                                                      std::wstring& error);

// The library that TolvCategoryInfoUtilsHandler hands out: the built-in one unless replaced.
tolv::ITolvCategoryInfoUtils* CurrentCategoryLibrary();
// Replaces the current library; null leaves the host without one. The library replaced before is freed.
RASK_HOST_EXPORT void ReplaceCategoryLibrary(std::unique_ptr<CategoryLibrary> library);
RASK_HOST_EXPORT void RestoreBuiltInCategoryLibrary();

} // namespace rask::host::category
