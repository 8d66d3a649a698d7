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
