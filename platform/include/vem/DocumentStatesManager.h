#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask::host {
template <typename T>
class NeverDestroyed;
} // namespace rask::host

namespace vem {

// What the host runs as, for captions that name it.
class RASK_EXPORT DocumentStatesManager
{
public:
    // Never null.
    static DocumentStatesManager* Get();
    // "VEM" unless the host was set to run as another type.
    std::wstring GetApplicationType() const;

private:
    template <typename T>
    friend class rask::host::NeverDestroyed;
    DocumentStatesManager() = default;
};

} // namespace vem
