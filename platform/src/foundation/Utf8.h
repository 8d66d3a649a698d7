#pragma once

#include <string>

namespace rask::host {

// Appends the code point in UTF-8; a surrogate or a value above U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

} // namespace rask::host
