/*
 * Holds one application type string for the whole process: SetApplicationType replaces it and
 * GetApplicationType returns a copy. It starts as the default.
 */
#include "vem/DocumentStatesManager.h"

#include "foundation/ApplicationType.h"
#include "foundation/HostSingleton.h"

namespace {

const wchar_t* const kDefaultApplicationType = L"VEM";

std::wstring& ApplicationType()
{
    static rask::host::NeverDestroyed<std::wstring> type(kDefaultApplicationType);
    return type.get();
}

} // namespace

namespace vem {

DocumentStatesManager* DocumentStatesManager::Get()
{
    static rask::host::NeverDestroyed<DocumentStatesManager> manager;
    return &manager.get();
}

std::wstring DocumentStatesManager::GetApplicationType() const
{
    return ApplicationType();
}

} // namespace vem

namespace rask::host {

void SetApplicationType(const std::wstring& type)
{
    // An empty type brings the default back, so callers can reset without knowing its value.
    ApplicationType() = type.empty() ? std::wstring(kDefaultApplicationType) : type;
}

} // namespace rask::host
