#pragma once

#include <functional>
#include <string>

namespace rask::host {

// Runs module code: an exception is caught and reported as a debug warning, and the transactions it
// opened and left open are abandoned. False when the code threw.
bool RunBehindBarrier(const std::wstring& what, const std::function<void()>& code);

} // namespace rask::host
