#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <cstdint>
#include <map>
#include <string>

namespace tolv {

// One property that components of a leaf category carry; it is a column of the product library
// database's attribute tables unless it is excluded.
class RASK_EXPORT ITolvPropertyInfo
{
public:
    virtual ~ITolvPropertyInfo();

    virtual std::wstring GetName() const = 0;
    // An excluded property gets no column in the product library database.
    virtual bool IsExcluded() const = 0;
    // 3 boolean, 4 integer, 5 double, 6 text; other codes are the library's own.
    virtual std::uint16_t GetValueType() const = 0;
    // 16: the value is chosen from the value list.
    virtual std::uint16_t GetInputKind() const = 0;
    // The choices by their key, in ascending key order.
    virtual std::map<int, std::wstring> GetValueList() const = 0;
};

// A category of the category tree: a leaf (no children) is a kind of component with its own folder of
// component files and its own table in the product library database.
class RASK_EXPORT ITolvCategoryInfo
{
public:
    virtual ~ITolvCategoryInfo();

    // The empty identity for a category the library knows by its code only.
    virtual const rask::UniIdentity& GetUniIdentity() const = 0;
    virtual std::wstring GetCode() const = 0;
    virtual std::wstring GetName() const = 0;
    // A second text the library gives the category (the built-in library: its identity's name,
    // "BICU_PLUMBING_PUMP"); empty when none.
    virtual std::wstring GetSecondaryText() const = 0;
    // The folder name of the category's component files and the name of its table in the product library
    // database.
    virtual std::wstring GetTableName() const = 0;
    // Empty for a leaf. Entries may be null.
    virtual std::map<std::wstring, const ITolvCategoryInfo*> GetChildren() const = 0;
    // Entries may be null.
    virtual void GetProperties(std::map<std::wstring, const ITolvPropertyInfo*>& properties) const = 0;
};

// A discipline (plumbing, HVAC, electrical, ...) with its top-level categories.
class RASK_EXPORT ITolvDisciplineInfo
{
public:
    virtual ~ITolvDisciplineInfo();

    virtual std::wstring GetCode() const = 0;
    virtual std::wstring GetName() const = 0;
    // Entries may be null.
    virtual void GetCategories(std::map<std::wstring, const ITolvCategoryInfo*>& categories) const = 0;
};

} // namespace tolv
