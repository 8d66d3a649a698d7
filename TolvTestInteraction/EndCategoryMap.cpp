/*
 * Flattens the category library into plain containers. GetTopLevelCategories gathers the
 * categories of every discipline into one list, and GetEndCategoryMap expands that list into
 * leaves keyed by code. Null categories are passed on to the leaf lookup unfiltered.
 */
#include "EndCategoryMap.h"

#include "rask/DebugMessageMgr.h"
#include "tolv/ITolvCategoryInfoUtils.h"

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-05-20";

} // namespace

std::vector<const ITolvCategoryInfo*> GetTopLevelCategories()
{
    std::vector<const ITolvCategoryInfo*> topLevel;
    ITolvCategoryInfoUtils* pUtil = TolvCategoryInfoUtilsHandler::Get()->GetUtils();
    if (!pUtil) {
        DBG_WARN(L"pUtil为空", kAuthor, kDate);
        return topLevel;
    }
    std::map<std::wstring, const ITolvDisciplineInfo*> disciplines;
    // A failed query gives the same empty result as a missing library, but without a warning.
    if (!pUtil->GetDisciplines(disciplines)) {
        return topLevel;
    }
    for (const auto& entry : disciplines) {
        const ITolvDisciplineInfo* pDiscip = entry.second;
        if (!pDiscip) {
            DBG_WARN(L"pDiscip为空", kAuthor, kDate);
            continue;
        }
        // Starts empty for each discipline, so a key that two disciplines share yields two entries
        // in the list.
        EndCategoryMap categories;
        pDiscip->GetCategories(categories);
        for (const auto& category : categories) {
            topLevel.push_back(category.second);
        }
    }
    return topLevel;
}

EndCategoryMap GetEndCategoryMap()
{
    EndCategoryMap leaves;
    for (const ITolvCategoryInfo* category : GetTopLevelCategories()) {
        // insert keeps the leaf already there.
        const EndCategoryMap categoryLeaves = TolvCategoryLeafUtils::GetLeafCategories(category);
        leaves.insert(categoryLeaves.begin(), categoryLeaves.end());
    }
    return leaves;
}

} // namespace tolv
