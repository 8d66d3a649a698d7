// The product dataset file: an accepted file is UTF-8, what it lists keeps to the dataset's rules (component
// folders plain relative paths, file names without a folder, named types), is found by its category's GUID in
// any case and with braces, and written again by the dataset builder reads as the same dataset.
#include "FuzzSupport.h"

#include "rask/StringUtil.h"
#include "rask/testing/DatasetBuilder.h"
#include "rask/testing/ProductTestApi.h"
#include "tolv/ITolvDataset.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using rask::StringUtil;
using tolvfuzz::Check;

// Category key, then one line per component and type.
std::wstring Describe(const tolv::ITolvDataset& dataset, const std::vector<std::wstring>& keys)
{
    // Text, because the component pointers of two datasets cannot be compared with each other.
    // Components and types go in as the dataset gives them, so a changed order counts as a
    // difference.
    std::wstring text;
    for (const auto& [key, components] : dataset.GetComponentsByCategoryGuids(keys)) {
        text += L"category " + key + L"\n";
        for (const tolv::ITolvDatasetComponent* component : components) {
            text += L"  " + component->GetFolder() + L" | " + component->GetFileName() + L"\n";
            for (const tolv::ITolvDatasetTypeRecord* type : component->GetTypeRecords()) {
                text += L"    " + type->GetName() + L" | " + type->GetParameterText() + L"\n";
            }
        }
    }
    return text;
}

// Returns nothing, as a broken rule aborts inside Check. It runs on each component before the
// builder gets it.
void CheckComponent(const tolv::ITolvDatasetComponent& component)
{
    const std::wstring folder = component.GetFolder();
    // The empty test comes first, since front() needs a character. The last part refuses a drive
    // such as "C:x", which has no leading separator.
    Check(!folder.empty() && folder.front() != L'/' && folder.front() != L'\\' &&
              (folder.size() < 2 || folder[1] != L':'),
          "a component's folder is relative", folder);
    // Both separators are made one before the split, so "a\..\b" gives "a", ".." and "b" and is
    // caught like "a/../b".
    for (const std::wstring& part :
         StringUtil::SplitString(StringUtil::ReplaceAll(folder, L"\\", L"/"), L'/')) {
        Check(!part.empty() && part != L"." && part != L"..",
              "a component's folder stays in the product folder", folder);
    }
    const std::wstring file = component.GetFileName();
    // A name of blanks alone is refused as well as an empty one. A NUL is refused because C file
    // functions would end the name there.
    Check(!StringUtil::TrimSpace(file).empty() && file.find_first_of(L"/\\") == std::wstring::npos &&
              file.find(L'\0') == std::wstring::npos && file != L"." && file != L"..",
          "a component's file name names a file without a folder", file);
    for (const tolv::ITolvDatasetTypeRecord* type : component.GetTypeRecords()) {
        Check(!StringUtil::TrimSpace(type->GetName()).empty(), "a type has a name", file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring input = tolvfuzz::WriteWorkFile("ProductDataset.json", tolvfuzz::Bytes(data, size));
    std::vector<std::wstring> keys;
    std::wstring error;
    std::unique_ptr<tolv::ITolvDataset> dataset =
        rask::testing::ProductTestApi::ReadDatasetFile(input, keys, error);
    if (!dataset) {
        Check(!error.empty(), "a refused dataset comes with the reader's error");
        return 0;
    }
    // Holds one way only: a file can be good UTF-8 and still be refused for its content.
    Check(tolvfuzz::IsValidUtf8(tolvfuzz::Bytes(data, size)), "an accepted dataset file is UTF-8");
    const auto byCategory = dataset->GetComponentsByCategoryGuids(keys);
    Check(byCategory.size() == keys.size(), "every category the dataset lists is found by its key");

    rask::testing::DatasetBuilder builder;
    for (const auto& [key, components] : byCategory) {
        Check(StringUtil::ToUpper(key) == key && key.find_first_of(L"{}") == std::wstring::npos,
              "a category's key is its GUID in upper case without braces", key);
        // However the GUID was asked for, the answer must carry the listed key. The components are
        // compared as pointers, which works here because both answers come from the same living
        // dataset.
        const auto asked = dataset->GetComponentsByCategoryGuids({L"{" + StringUtil::ToLower(key) + L"}"});
        Check(asked.size() == 1 && asked.begin()->first == key && asked.begin()->second == components,
              "a category is found by its GUID in lower case with braces", key);
        // Named before its components, so that a category without any is written as well.
        // Otherwise its key would be lacking in the second reading and the comparison of keys
        // would fail.
        builder.Category(rask::UniIdentity::Create(key));
        for (const tolv::ITolvDatasetComponent* component : components) {
            CheckComponent(*component);
            rask::testing::DatasetBuilder::TypeRecords types;
            for (const tolv::ITolvDatasetTypeRecord* type : component->GetTypeRecords()) {
                types.emplace_back(type->GetName(), type->GetParameterText());
            }
            builder.Component(rask::UniIdentity::Create(key), component->GetFolder(),
                              component->GetFileName(), types);
        }
    }

    const std::wstring rewritten = tolvfuzz::WriteWorkFile("Rewritten.json", builder.Text());
    std::vector<std::wstring> againKeys;
    std::unique_ptr<tolv::ITolvDataset> again =
        rask::testing::ProductTestApi::ReadDatasetFile(rewritten, againKeys, error);
    // Must come before the next check, which dereferences the dataset.
    Check(static_cast<bool>(again), "the dataset written again is read", error);
    // The keys are compared as a list, so the categories must also come back in the same order.
    // Both datasets have to stay alive until here, since Describe walks their components.
    Check(againKeys == keys && Describe(*again, againKeys) == Describe(*dataset, keys),
          "the dataset written again lists the same", Describe(*dataset, keys));
    return 0;
}
