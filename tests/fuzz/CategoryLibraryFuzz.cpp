// Category-library files: a refused file leaves the host's library as it was; an accepted one is UTF-8 and
// becomes the library, which written out as a file again reads as the same library, and finds each of its
// categories by its GUID (in any case, with or without braces) as the first category of that GUID, with its
// subtree.
#include "CategoryLibraryText.h"
#include "FuzzSupport.h"

#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/testing/CategoryLibraryControl.h"

#include <map>
#include <string>

namespace {

using rask::testing::CategoryLibraryControl;
using tolvfuzz::CategoryLibraryText;
using tolvfuzz::Check;

const tolv::ITolvCategoryInfoUtils* Current()
{
    return tolv::TolvCategoryInfoUtilsHandler::Get()->GetUtils();
}

// The first category met for each identity: disciplines and categories in key order, parents first.
void CollectFirst(const tolv::ITolvCategoryInfo* category,
                  std::map<std::wstring, const tolv::ITolvCategoryInfo*>& first)
{
    if (!category) {
        return;
    }
    if (category->GetUniIdentity().IsValid()) {
        first.emplace(rask::StringUtil::ToUpper(category->GetUniIdentity().GetGuidString()), category);
    }
    for (const auto& [key, child] : category->GetChildren()) {
        CollectFirst(child, first);
    }
}

void CheckIndex(const tolv::ITolvCategoryInfoUtils* library)
{
    std::map<std::wstring, const tolv::ITolvDisciplineInfo*> disciplines;
    library->GetDisciplines(disciplines);
    std::map<std::wstring, const tolv::ITolvCategoryInfo*> first;
    for (const auto& [key, discipline] : disciplines) {
        if (!discipline) {
            continue;
        }
        std::map<std::wstring, const tolv::ITolvCategoryInfo*> categories;
        discipline->GetCategories(categories);
        for (const auto& [categoryKey, category] : categories) {
            CollectFirst(category, first);
        }
    }
    for (const auto& [guid, category] : first) {
        const std::string expected = CategoryLibraryText::Category(category);
        for (const std::wstring& asked : {guid, L"{" + rask::StringUtil::ToLower(guid) + L"}"}) {
            rask::OwnerPtr<tolv::ITolvCategoryInfo> found;
            library->GetCategoryInfo(asked, found);
            Check(found && CategoryLibraryText::Category(found.get()) == expected,
                  "the library finds the first category of a GUID, with its subtree", asked);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CategoryLibraryControl::RestoreBuiltIn();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tolv::ITolvCategoryInfoUtils* before = Current();
    std::wstring error;
    if (!CategoryLibraryControl::LoadFromText(tolvfuzz::Bytes(data, size), error)) {
        Check(!error.empty(), "a refused library comes with an error");
        Check(Current() == before, "a refused library leaves the library as it was");
        return 0;
    }
    Check(tolvfuzz::IsValidUtf8(tolvfuzz::Bytes(data, size)), "an accepted library is UTF-8");
    const tolv::ITolvCategoryInfoUtils* loaded = Current();
    Check(loaded != nullptr && loaded != before, "an accepted library becomes the host's library");
    CheckIndex(loaded);

    const std::string text = CategoryLibraryText::Of(loaded);
    Check(CategoryLibraryControl::LoadFromText(text, error), "the library written out reads again", error);
    Check(CategoryLibraryText::Of(Current()) == text, "the library written out reads as the same library",
          rask::StringUtil::ToWString(text));
    // Every input starts from the built-in library, and a run keeps no memory of the inputs before.
    CategoryLibraryControl::RestoreBuiltIn();
    return 0;
}
