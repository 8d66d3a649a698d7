#pragma once

#include "rask/testing/TestingExport.h"

#include <string>

namespace rask::testing {

// Loads an add-in shared library so that it is never unmapped (its commands stay with the host).
class RASK_TESTING_EXPORT AddinLoader
{
public:
    // Null with error filled when the library cannot be loaded.
    static void* Load(const std::wstring& path, std::wstring& error);
    // Null with error filled when the library has no such symbol.
    static void* FindSymbol(void* handle, const char* name, std::wstring& error);
    // Calls the add-in's "InitializeAddin"; false with error when it is missing.
    static bool Initialize(void* handle, std::wstring& error);
    static bool UnInitialize(void* handle, std::wstring& error);
    // Load, then Initialize: empty when both succeeded, else why not.
    static std::wstring LoadAndInitialize(const std::wstring& path);
};

} // namespace rask::testing
