#include "rask/testing/HostTestApi.h"

#include "foundation/HostPaths.h"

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

} // namespace rask::testing
