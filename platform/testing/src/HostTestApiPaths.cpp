#include "rask/testing/HostTestApi.h"

#include "foundation/HostPaths.h"

#include <utility>

namespace rask::testing {

void HostTestApi::SetExecutablePath(const std::wstring& path)
{
    host::SetExecutablePathOverride(path);
}

void HostTestApi::SetTempDir(const std::wstring& path)
{
    host::SetTempDirOverride(path);
}

void HostTestApi::SetConfigDir(const std::wstring& path)
{
    host::SetConfigDirOverride(path);
}

void HostTestApi::SetSaveTempFileHook(std::function<void(const std::wstring& tempPath)> hook)
{
    host::SetSaveTempFileHook(std::move(hook));
}

} // namespace rask::testing
