#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "tolv/ITolvCategoryInfo.h"

#include <map>
#include <string>

namespace tolv {

// The product's category library. Pointers it hands out stay valid while the library is current.
class RASK_EXPORT ITolvCategoryInfoUtils
{
public:
    virtual ~ITolvCategoryInfoUtils();

    // Fills the disciplines by their key (entries may be null); false when the library has none.
    virtual bool GetDisciplines(std::map<std::wstring, const ITolvDisciplineInfo*>& disciplines) const = 0;
    // A copy of the category of a GUID text ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", any case, braces
    // optional), with its subtree; category stays empty for a GUID the library does not know.
    virtual void GetCategoryInfo(const std::wstring& guid,
                                 rask::OwnerPtr<ITolvCategoryInfo>& category) const = 0;
};

// Which categories are leaves: a category without children is a leaf; it is listed under its code when the
// code is not empty. Children are walked in key order, parents before children, and a code met again keeps
// the first leaf. Null entries are skipped.
class RASK_EXPORT TolvCategoryLeafUtils
{
public:
    using CategoryMap = std::map<std::wstring, const ITolvCategoryInfo*>;
    // The leaves of the category's subtree (the category itself when it is one); empty for null.
    static CategoryMap GetLeafCategories(const ITolvCategoryInfo* category);
    // The leaves of the discipline's categories, in their key order; empty for null.
    static CategoryMap GetLeafCategories(const ITolvDisciplineInfo* discipline);
    // The leaf of the code in the current library: the one listed for it by the first discipline, in key
    // order, that lists it; null when none does or the host has no library. Kept from when the library was
    // built.
    static const ITolvCategoryInfo* GetFirstLeafOfCode(const std::wstring& code);
};

class RASK_EXPORT TolvCategoryInfoUtilsHandler
{
public:
    static TolvCategoryInfoUtilsHandler* Get();

    // The current category library; null when the host has none.
    ITolvCategoryInfoUtils* GetUtils() const;

private:
    TolvCategoryInfoUtilsHandler() = default;
};

} // namespace tolv
