/*
 * Swaps the category library the host uses for one read from a file or a text, takes it away, or
 * brings the built-in one back. LoadFromFile reads the bytes within a size bound and leaves the
 * rest to LoadFromText.
 */
#include "rask/testing/CategoryLibraryControl.h"

#include "category/CategoryLibrary.h"
#include "file/StrictJson.h"
#include "rask/StringUtil.h"

namespace rask::testing {

bool CategoryLibraryControl::LoadFromFile(const std::wstring& path, std::wstring& error)
{
    std::string bytes;
    try {
        bytes = host::file::ReadBoundedFile(path, host::category::MaxCategoryLibraryBytes);
    } catch (const host::file::FormatError& e) {
        error = path + L": " + e.text;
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
    // Reached only once the whole text has been read, so a refused text leaves the current library
    // in place.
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
