#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The ids that a registration appended to the command manager's list; a mark "<reordered>" when the
// earlier ids did not stay in front, in their order.
inline std::vector<std::wstring> AddedIds(const std::vector<std::wstring>& before,
                                          const std::vector<std::wstring>& after)
{
    if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin())) {
        return {L"<reordered>"};
    }
    return std::vector<std::wstring>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
}
