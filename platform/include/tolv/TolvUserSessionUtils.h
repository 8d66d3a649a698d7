#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolv {

// The signed-in user, who is the user of the service settings (services.json in the host's configuration
// folder, read afresh on each call): there is no sign-in.
class RASK_EXPORT TolvUserSessionUtils
{
public:
    // "user"."token" of the settings, as written. Empty without settings.
    static std::wstring GetUserToken();
    // "user"."id" of the settings. Empty without settings.
    static std::wstring GetUserId();
};

} // namespace tolv
