#pragma once

#include <cstddef>
#include <string>

namespace rask::host {

// Appends the code point in UTF-8; a surrogate or a value above U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
// The length of the UTF-8 character that starts at the byte at: 1 to 4, or 0 when the bytes there are not
// one (a stray or cut sequence, an overlong form, a surrogate, a code point above U+10FFFF).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);

} // namespace rask::host
