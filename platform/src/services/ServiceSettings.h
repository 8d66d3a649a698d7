#pragma once

#include "rask/host/HostExport.h"
#include "rask/host/ServiceSettings.h"

#include <optional>
#include <string>

namespace rask::services {

// The path of services.json in the host's current configuration folder.
RASK_HOST_EXPORT std::wstring ServiceSettingsPath();

// Reads services.json afresh. Empty when there is none, and when it is refused: a file that is not a
// regular file, not owned by the user, has any group or other permission bit, is over 64 KiB, is not
// strict JSON, or breaks a rule of a member is refused whole, with one debug warning naming the file, the
// member and the rule (never a value).
RASK_HOST_EXPORT std::optional<ServiceSettings> ReadServiceSettings();

} // namespace rask::services
