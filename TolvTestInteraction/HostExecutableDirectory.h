#pragma once

#include "rask/HostSystem.h"

#include <string>

namespace tolv {

// The directory of the host executable (not of this module), with its trailing separator; empty when the
// path is unknown or holds no separator.
inline std::wstring GetHostExecutableDirectory()
{
    const std::wstring path = rask::HostSystem::GetExecutablePath();
    const std::size_t separator = path.find_last_of(L"/\\");
    if (separator == std::wstring::npos) {
        return std::wstring();
    }
    return path.substr(0, separator + 1);
}

} // namespace tolv
