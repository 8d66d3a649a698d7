#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolvfub {

// The service environment the product talks to.
class RASK_EXPORT EnvService
{
public:
    // The "environment" of the user's service settings (services.json in the host's configuration folder,
    // read afresh on each call): "prod", "qa" and the like. Empty without settings, or when the file is
    // refused.
    static std::wstring GetHoxCurrentEnv();
};

} // namespace tolvfub
