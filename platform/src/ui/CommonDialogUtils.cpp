/*
 * Reads the number at the start of a text typed by a user and ignores what follows it, so "12.5
 * mm" gives 12.5. The extent is scanned by hand first, then handed to std::from_chars, which does
 * not depend on the locale. Text without a number gives 0, which callers cannot tell from a typed
 * zero.
 */
#include "tolv/CommonDialogUtils.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace tolv {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the digits from position.
std::size_t SkipDigits(const std::string& text, std::size_t position)
{
    while (position < text.size() && IsDigit(text[position])) {
        ++position;
    }
    return position;
}

} // namespace

double CommonDialogUtils::GetNumberFromInput(const QString& input)
{
    const std::string text = input.toStdString();
    std::size_t position = 0;
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t')) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        // The sign is kept apart because std::from_chars does not accept a leading plus.
        negative = text[position] == '-';
        ++position;
    }
    const std::size_t start = position;
    std::size_t end = SkipDigits(text, position);
    bool digits = end > start;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, end + 1);
        // Digits on one side of the point are enough: ".5" and "5." pass, while a lone "." gives
        // 0.
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits) {
        return 0.0;
    }
    // An exponent counts only with its digits: "5e" is 5.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    // A number outside the range of double, such as "1e999", ends here as 0.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

} // namespace tolv
