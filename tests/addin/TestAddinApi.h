#pragma once

#include <cstddef>

// What the test-only add-in TestAddinRegistration registers, and its extra entry points.
namespace testaddin {

constexpr const wchar_t* CommandA = L"testAddinCommandA";
constexpr const wchar_t* CommandB = L"testAddinCommandB";
// Registered under "tolvtestinteraction" and "OtherModule": never handed to the host.
constexpr const wchar_t* OtherCaseCommand = L"testAddinOtherCaseCommand";
constexpr const wchar_t* OtherModuleCommand = L"testAddinOtherModuleCommand";

// extern "C" entry points, looked up with dlsym.
using CommandListSizeFn = std::size_t (*)(const wchar_t* moduleName);
using CommandListAddressFn = const void* (*)(const wchar_t* moduleName);
constexpr const char* CommandListSizeSymbol = "TestAddin_CommandListSize";
constexpr const char* CommandListAddressSymbol = "TestAddin_CommandListAddress";

} // namespace testaddin
