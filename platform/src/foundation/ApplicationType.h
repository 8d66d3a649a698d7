#pragma once

#include "rask/host/HostExport.h"

#include <string>

namespace rask::host {

// The type DocumentStatesManager reports; empty: the default again.
RASK_HOST_EXPORT void SetApplicationType(const std::wstring& type);

} // namespace rask::host
