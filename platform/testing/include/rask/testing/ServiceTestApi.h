#pragma once

#include "rask/host/ServiceSettings.h"
#include "rask/testing/TestingExport.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace rask::testing {

// The members of services.json, the user's service settings.
using ServiceSettings = services::ServiceSettings;

// The service settings file of the current configuration folder (HostTestApi::SetConfigDir), and the
// product version.
class RASK_TESTING_EXPORT ServiceTestApi
{
public:
    // The path of services.json in the current configuration folder.
    static std::wstring SettingsPath();
    // Writes a file of these settings, with every member, mode 0600; false when it cannot be written.
    static bool WriteSettings(const ServiceSettings& settings);
    // Writes these bytes as services.json with this mode (for hostile files); false when it cannot.
    static bool WriteRawSettings(const std::string& bytes, mode_t mode);
    static void RemoveSettings();
    // The settings as the host reads them now: empty when there is no file or it is refused.
    static std::optional<ServiceSettings> ReadSettings();

    // Replaces the version that TolvVersionUtils::GetProductVersion gives; empty gives the built one again.
    static void SetProductVersion(const std::wstring& version);
};

} // namespace rask::testing
