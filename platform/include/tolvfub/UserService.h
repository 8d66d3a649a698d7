#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolvfub {

// The product's user as the service settings name it. There is no sign-in: the user and the tokens come
// from services.json in the host's configuration folder, which is read afresh on each call.
class RASK_EXPORT UserService
{
public:
    // Never null; the object lives as long as the process.
    static UserService* Get();

    // The "qaToken" of the settings, the token of the QA environment without its "bearer " prefix. Empty
    // without settings.
    std::wstring GetTokenInQa() const;

private:
    UserService() = default;
};

} // namespace tolvfub
