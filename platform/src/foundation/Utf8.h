#pragma once

#include <cstddef>
#include <string>

namespace rask::host {

struct Utf8Sequence
{
    char32_t codePoint; // U+FFFD when not valid
    // Bytes taken, at least 1: a broken sequence ends before the first byte that does not fit it.
    std::size_t length;
    bool valid;
};

// The UTF-8 sequence that starts at pos (< text.size()); overlong forms, surrogates and code points above
// U+10FFFF are not valid.
Utf8Sequence Utf8SequenceAt(const std::string& text, std::size_t pos);
// The offset of the first byte that is not part of valid UTF-8; npos when all of it is.
std::size_t FirstNonUtf8Byte(const std::string& text);

// Appends the code point in UTF-8; a surrogate or a value above U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

} // namespace rask::host
