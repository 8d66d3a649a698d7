#pragma once

#include "rask/UniIdentity.h"
#include "rask/testing/TestingExport.h"

#include <string>
#include <vector>

namespace rask::testing {

// A built-in category identity by its name ("BICU_PIPE_CURVE"); the empty identity when unknown.
RASK_TESTING_EXPORT UniIdentity FindCategoryByName(const std::wstring& name);
// The name of a built-in category identity; empty when unknown.
RASK_TESTING_EXPORT std::wstring GetCategoryName(const UniIdentity& category);
// Every built-in category identity, in the order of the host's table.
RASK_TESTING_EXPORT std::vector<UniIdentity> AllCategoryIdentities();

} // namespace rask::testing
