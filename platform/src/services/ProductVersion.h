#pragma once

#include "rask/host/HostExport.h"

#include <string>

namespace rask::services {

// Replaces the built version that TolvVersionUtils::GetProductVersion gives; empty gives it back.
RASK_HOST_EXPORT void SetProductVersionOverride(const std::wstring& version);

} // namespace rask::services
