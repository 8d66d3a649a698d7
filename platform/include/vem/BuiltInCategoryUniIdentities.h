#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <vector>

namespace vem {

// Built-in category identities; the GUIDs are fixed in one table of the host.
struct RASK_EXPORT BuiltInCategoryUniIdentities
{
    static const rask::UniIdentity BICU_NEW_ELEVATION;
};

} // namespace vem
