/*
 * Names the add-in library next to the host's executable and brings it in through the add-in
 * loader, initialising it once it is loaded.
 */
#include "HostSession.h"

#include "rask/HostSystem.h"
#include "rask/testing/AddinLoader.h"

namespace tolvhost {

std::wstring HostSession::DefaultAddinPath()
{
    const std::wstring exe = rask::HostSystem::GetExecutablePath();
    const std::size_t separator = exe.find_last_of(L'/');
    // /opt/app/host gives /opt/app/; a path without a slash gives ./ instead.
    const std::wstring dir =
        separator == std::wstring::npos ? std::wstring(L"./") : exe.substr(0, separator + 1);
    return dir + L"libTolvTestInteraction.so";
}

bool HostSession::LoadAddin(const std::wstring& path, std::wstring& error)
{
    m_handle = rask::testing::AddinLoader::Load(path, error);
    if (!m_handle) {
        return false;
    }
    return rask::testing::AddinLoader::Initialize(m_handle, error);
}

} // namespace tolvhost
