/*
 * Holds a 16-byte identity parsed from GUID text, with a debug string beside it. Create parses and
 * checks, GetGuidString prints the bytes back in the same order, and Hash covers the bytes alone,
 * so the debug string has no influence on it.
 */
#include "rask/UniIdentity.h"

#include "foundation/Fnv1a.h"

#include <cstring>

namespace rask {

namespace {

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

bool ParseGuid(const std::wstring& text, std::array<std::uint8_t, 16>& bytes)
{
    std::wstring body = text;
    if (!body.empty() && body.front() == L'{') {
        if (body.size() < 2 || body.back() != L'}') {
            return false;
        }
        body = body.substr(1, body.size() - 2);
    }
    if (body.size() != 36) {
        return false;
    }
    std::size_t byteIndex = 0;
    for (std::size_t i = 0; i < body.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != L'-') {
                return false;
            }
            ++i;
            continue;
        }
        const int high = HexValue(body[i]);
        // Reading i + 1 stays in range: the groups between dashes have even lengths, so pairs
        // start at 0 to 6, 9 and so on up to 34, and the last index read is 35.
        const int low = HexValue(body[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return byteIndex == bytes.size();
}

} // namespace

// Before the library's other static objects, which may hold identities.
UniIdentity UniIdentity::InvalidUid __attribute__((init_priority(200)));

UniIdentity UniIdentity::Create(const std::wstring& guid, const std::wstring& debugString)
{
    UniIdentity result;
    // A failed parse may have filled some of the bytes, so a new object is returned instead of
    // result. Well-formed text whose bytes are all zero is refused too.
    if (!ParseGuid(guid, result.m_bytes) || !result.IsValid()) {
        return UniIdentity();
    }
    result.m_debug = debugString;
    return result;
}

bool UniIdentity::IsValid() const noexcept
{
    for (std::uint8_t b : m_bytes) {
        if (b != 0) {
            return true;
        }
    }
    return false;
}

std::wstring UniIdentity::GetGuidString() const
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(36);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += L'-';
        }
        // High half first: byte 0xA5 prints as a5. Output is lower case without braces, whatever
        // form was parsed.
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0x0f];
    }
    return text;
}

std::size_t UniIdentity::Hash() const noexcept
{
    return static_cast<std::size_t>(host::Fnv1a(m_bytes.data(), m_bytes.size()));
}

} // namespace rask
