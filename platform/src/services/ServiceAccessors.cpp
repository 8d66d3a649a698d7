#include "services/ServiceSettings.h"
#include "tolv/TolvUserSessionUtils.h"
#include "tolvfub/EnvService.h"
#include "tolvfub/UserService.h"

namespace {

// Each question reads the file afresh, so a command run always sees the file as it is.
template <typename Field>
std::wstring SettingsText(Field field)
{
    const std::optional<rask::services::ServiceSettings> settings = rask::services::ReadServiceSettings();
    return settings ? (*settings).*field : std::wstring();
}

} // namespace

namespace tolvfub {

std::wstring EnvService::GetHoxCurrentEnv()
{
    return SettingsText(&rask::services::ServiceSettings::environment);
}

UserService* UserService::Get()
{
    static UserService service;
    return &service;
}

std::wstring UserService::GetTokenInQa() const
{
    return SettingsText(&rask::services::ServiceSettings::qaToken);
}

} // namespace tolvfub

namespace tolv {

std::wstring TolvUserSessionUtils::GetUserToken()
{
    return SettingsText(&rask::services::ServiceSettings::userToken);
}

std::wstring TolvUserSessionUtils::GetUserId()
{
    return SettingsText(&rask::services::ServiceSettings::userId);
}

} // namespace tolv
