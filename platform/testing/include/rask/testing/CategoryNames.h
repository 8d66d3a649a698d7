#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <string>

namespace rask::testing {

// A built-in category identity by its name ("BICU_PIPE_CURVE"); the empty identity when unknown.
RASK_EXPORT UniIdentity FindCategoryByName(const std::wstring& name);
// The name of a built-in category identity; empty when unknown.
RASK_EXPORT std::wstring GetCategoryName(const UniIdentity& category);

} // namespace rask::testing
