/*
 * Opens an add-in's shared library with dlopen, finds its exported functions by name and calls its
 * start and end entry points. Load gives the handle that the lookup and the entry points need;
 * LoadAndInitialize chains the two first steps for callers that need no handle. A failure comes
 * back as text.
 */
#include "rask/testing/AddinLoader.h"

#include "rask/StringUtil.h"

#include <dlfcn.h>

namespace rask::testing {

namespace {

std::wstring LastDlError(const wchar_t* fallback)
{
    // dlerror forgets the message once it has returned it, so it is read a single time here; a
    // second call would give null.
    const char* text = dlerror();
    return text ? StringUtil::ToWString(text) : std::wstring(fallback);
}

using EntryPoint = void (*)();

bool CallEntryPoint(void* handle, const char* name, std::wstring& error)
{
    void* symbol = AddinLoader::FindSymbol(handle, name, error);
    if (!symbol) {
        return false;
    }
    // The entry point must take no arguments and return nothing: dlsym gives a bare address, so
    // nothing checks the cast.
    reinterpret_cast<EntryPoint>(symbol)();
    return true;
}

} // namespace

void* AddinLoader::Load(const std::wstring& path, std::wstring& error)
{
    if (path.empty()) {
        error = L"No add-in path given";
        return nullptr;
    }
    dlerror();
    // RTLD_NODELETE: the host keeps the add-in's objects (its commands) after any dlclose.
    void* handle = dlopen(StringUtil::ToString(path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        error = L"Cannot load add-in '" + path + L"': " + LastDlError(L"unknown error");
    }
    return handle;
}

void* AddinLoader::FindSymbol(void* handle, const char* name, std::wstring& error)
{
    const std::wstring wideName = StringUtil::ToWString(name ? name : "");
    if (!handle || !name) {
        error = L"Cannot look up '" + wideName + L"': no add-in loaded";
        return nullptr;
    }
    // Clears an older error, so that a message found after dlsym belongs to this lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    const char* failure = dlerror();
    if (failure || !symbol) {
        error = L"The add-in has no symbol '" + wideName + L"'" +
                (failure ? L": " + StringUtil::ToWString(failure) : std::wstring());
        return nullptr;
    }
    return symbol;
}

bool AddinLoader::Initialize(void* handle, std::wstring& error)
{
    return CallEntryPoint(handle, "InitializeAddin", error);
}

bool AddinLoader::UnInitialize(void* handle, std::wstring& error)
{
    return CallEntryPoint(handle, "UnInitializeAddin", error);
}

std::wstring AddinLoader::LoadAndInitialize(const std::wstring& path)
{
    std::wstring error;
    void* handle = Load(path, error);
    if (!handle || !Initialize(handle, error)) {
        return error.empty() ? std::wstring(L"the add-in did not load") : error;
    }
    // Empty text means success, which is why the failure path replaces an empty error with a text.
    return std::wstring();
}

} // namespace rask::testing
