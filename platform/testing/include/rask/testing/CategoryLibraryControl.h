#pragma once

#include "rask/testing/TestingExport.h"

#include <string>

namespace rask::testing {

// Replaces the host's category library (what TolvCategoryInfoUtilsHandler hands out) for tests and tools.
// A replaced library is freed by the next replacement or by RestoreBuiltIn.
class RASK_TESTING_EXPORT CategoryLibraryControl
{
public:
    // A category-library file (UTF-8 JSON, see the host's reader). False with error set, and the library
    // left as it was, when the file cannot be read or is not one.
    static bool LoadFromFile(const std::wstring& path, std::wstring& error);
    static bool LoadFromText(const std::string& utf8, std::wstring& error);
    // The host then has no category library: GetUtils gives null.
    static void RemoveLibrary();
    static void RestoreBuiltIn();
};

} // namespace rask::testing
