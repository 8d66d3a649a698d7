/*
 * Reads a command parameter as an int, a 64-bit integer or text, whichever of these it holds.
 * AsInt goes through AsInt64, which parses text with ParseInt64. A value that cannot be converted
 * gives 0, the same as a real zero.
 */
#include "rask/CommandParameters.h"

#include <limits>

namespace rask {

namespace {

// A whole decimal number with an optional sign, nothing around it.
bool ParseInt64(const std::wstring& text, std::int64_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    // Accumulated as a negative number, whose range includes the minimum.
    std::int64_t result = 0;
    const std::int64_t minimum = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') {
            return false;
        }
        const int digit = text[i] - L'0';
        // Tests before multiplying, as signed overflow is undefined. The division rounds towards
        // zero: at -922337203685477580 the digit 8 passes and gives exactly the minimum, while for
        // 9 the bound is -922337203685477579 and the number is refused.
        if (result < (minimum + digit) / 10) {
            return false;
        }
        result = result * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // refused.
        if (result == minimum) {
            return false;
        }
        result = -result;
    }
    value = result;
    return true;
}

} // namespace

int CommandParameterValue::AsInt() const
{
    // Out of range gives 0 and is not clamped: 3000000000 becomes 0.
    const std::int64_t v = AsInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(v);
}

std::int64_t CommandParameterValue::AsInt64() const
{
    switch (GetKind()) {
    case Kind::Int:
        return std::get<int>(m_value);
    case Kind::Int64:
        return std::get<std::int64_t>(m_value);
    case Kind::WString: {
        std::int64_t v = 0;
        return ParseInt64(std::get<std::wstring>(m_value), v) ? v : 0;
    }
    }
    return 0;
}

std::wstring CommandParameterValue::AsWString() const
{
    switch (GetKind()) {
    case Kind::Int:
        return std::to_wstring(std::get<int>(m_value));
    case Kind::Int64:
        return std::to_wstring(std::get<std::int64_t>(m_value));
    case Kind::WString:
        return std::get<std::wstring>(m_value);
    }
    return std::wstring();
}

} // namespace rask
