#pragma once

#include "tolv/ITolvCategoryInfo.h"

#include <map>
#include <string>
#include <vector>

namespace tolv {

using EndCategoryMap = std::map<std::wstring, const ITolvCategoryInfo*>;

// The top-level categories of the current category library: every discipline's categories, disciplines and
// categories in key order, null categories included. Raises "pUtil为空" when the host has no library and
// "pDiscip为空" for every null discipline; empty when the library has no disciplines.
std::vector<const ITolvCategoryInfo*> GetTopLevelCategories();

// The leaf categories of the current library by code: the leaves of each top-level category in the order
// above (TolvCategoryLeafUtils's rule), the first leaf of a code winning. Raises the warnings above.
EndCategoryMap GetEndCategoryMap();

} // namespace tolv
