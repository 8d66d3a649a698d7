#include "rask/testing/CategoryLibraryControl.h"

#include "category/CategoryLibrary.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

namespace rask::testing {

namespace {

// Well above any library file; a larger file is refused before it is read.
constexpr long long kMaxFileBytes = 4LL * 1024 * 1024;

} // namespace

bool CategoryLibraryControl::LoadFromFile(const std::wstring& path, std::wstring& error)
{
    const FileInfo info(path);
    if (!info.IsFile()) {
        error = L"no such file: " + path;
        return false;
    }
    if (info.Size() > kMaxFileBytes) {
        error = L"the file is larger than " + std::to_wstring(kMaxFileBytes) + L" bytes: " + path;
        return false;
    }
    std::string bytes;
    if (!FileUtility::ReadAll(path, bytes)) {
        error = L"cannot read " + path;
        return false;
    }
    if (!LoadFromText(bytes, error)) {
        error = path + L": " + error;
        return false;
    }
    return true;
}

bool CategoryLibraryControl::LoadFromText(const std::string& utf8, std::wstring& error)
{
    std::unique_ptr<host::category::CategoryLibrary> library =
        host::category::ReadCategoryLibrary(utf8, error);
    if (!library) {
        return false;
    }
    host::category::ReplaceCategoryLibrary(std::move(library));
    return true;
}

void CategoryLibraryControl::RemoveLibrary()
{
    host::category::ReplaceCategoryLibrary(nullptr);
}

void CategoryLibraryControl::RestoreBuiltIn()
{
    host::category::RestoreBuiltInCategoryLibrary();
}

} // namespace rask::testing
