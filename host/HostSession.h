#pragma once

#include <string>

namespace tolvhost {

// The add-in tolvhost runs: loaded once, never unloaded, initialised once.
class HostSession
{
public:
    // The TolvTestInteraction library next to the host executable.
    static std::wstring DefaultAddinPath();
    // Loads the library and calls its InitializeAddin. False with error filled on failure.
    bool LoadAddin(const std::wstring& path, std::wstring& error);

private:
    void* m_handle = nullptr;
};

} // namespace tolvhost
