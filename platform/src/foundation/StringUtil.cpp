/*
 * Converts between wide text and UTF-8, formats and parses numbers, and offers splitting,
 * trimming, replacing and case-insensitive comparison of wide strings. Formatting parses the wide
 * format itself, rebuilds a narrow specification for each number and lets snprintf do the digits
 * under a thread-local "C" locale, while text is padded here. Parsing goes through ASCII and
 * from_chars, so it does not depend on the locale either. Both conversion directions rest on the
 * UTF-8 decoder and encoder at the end, which turn malformed input into U+FFFD instead of failing.
 */
#include "rask/StringUtil.h"

#include "foundation/Utf8.h"

#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <locale.h>

namespace rask {

namespace {

constexpr char32_t ReplacementChar = 0xFFFD;

void AppendCodePoint(std::wstring& out, char32_t cp)
{
    // A 16-bit wchar_t needs a surrogate pair above U+FFFF. U+1F600 less 0x10000 is 0xF600, whose
    // upper ten bits give 0xD83D and lower ten 0xDE00. A wider wchar_t takes the code point as one
    // unit.
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(cp);
}

bool IsSpace(wchar_t c)
{
    // A fixed list, so trimming does not vary with the locale. It adds the no-break space and the
    // ideographic space to the ASCII blanks.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f' || c == 0x00A0 ||
           c == 0x3000;
}

// The "C" locale for the calling thread while it lives, so that the C library formats numbers with '.'
// whatever setlocale or Qt chose for the process.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        // Created once and kept for the life of the process.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        // If the locale could not be created, m_previous stays null, the thread keeps its locale
        // and the destructor has nothing to restore.
        if (cLocale) {
            m_previous = uselocale(cLocale);
        }
    }
    ~CLocaleScope()
    {
        if (m_previous) {
            uselocale(m_previous);
        }
    }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

// The caller must make spec match the argument types, as snprintf cannot check them. The arguments
// are plain values, so a second call can read them again when the first buffer is too small.
template <typename... Args>
void AppendNarrowFormatted(std::wstring& out, const std::string& spec, Args... args)
{
    char buffer[128];
    const int needed = std::snprintf(buffer, sizeof(buffer), spec.c_str(), args...);
    if (needed < 0) {
        return;
    }
    // The count excludes the terminator: 127 characters still fit into the buffer, 128 do not.
    if (static_cast<std::size_t>(needed) < sizeof(buffer)) {
        out.append(buffer, buffer + needed);
        return;
    }
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(large.data(), large.size(), spec.c_str(), args...);
    out.append(large.begin(), large.begin() + needed);
}

// A width or precision of -1 means that none was given. This differs from precision 0, which
// "%.0f" asks for.
struct FormatSpec
{
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    bool leftAlign = false;

    // The length modifier comes from the caller, not from the length field, because integers have
    // been widened by then: "%-5hd" becomes "%-5lld".
    std::string NarrowSpec(const char* lengthModifier, char conversion) const
    {
        std::string spec = "%" + flags;
        if (width >= 0) {
            spec += std::to_string(width);
        }
        if (precision >= 0) {
            spec += "." + std::to_string(precision);
        }
        return spec + lengthModifier + conversion;
    }
};

// Precision cuts before width pads, both counted in wchar_t units: "abc" under "%-5.2s" becomes
// "ab" and three blanks. A '0' flag has no effect here, the padding is always blanks.
void AppendPadded(std::wstring& out, const std::wstring& text, const FormatSpec& spec)
{
    std::wstring body = text;
    if (spec.precision >= 0 && body.size() > static_cast<std::size_t>(spec.precision)) {
        body.resize(static_cast<std::size_t>(spec.precision));
    }
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t padding = body.size() < width ? width - body.size() : 0;
    if (spec.leftAlign) {
        out += body;
        out.append(padding, L' ');
    } else {
        out.append(padding, L' ');
        out += body;
    }
}

// Variadic calls promote char and short to int, so these are read as int and then narrowed: 300
// under "%hhd" gives 44. The list is passed by reference so that the caller continues behind the
// value just read.
long long ReadSigned(const std::string& length, va_list& args)
{
    if (length == "hh") {
        return static_cast<signed char>(va_arg(args, int));
    }
    if (length == "h") {
        return static_cast<short>(va_arg(args, int));
    }
    if (length == "l") {
        return va_arg(args, long);
    }
    if (length == "ll" || length == "j") {
        return va_arg(args, long long);
    }
    if (length == "z" || length == "t") {
        return static_cast<long long>(va_arg(args, std::ptrdiff_t));
    }
    return va_arg(args, int);
}

// Mirrors ReadSigned for unsigned types: 65537 under "%hu" gives 1.
unsigned long long ReadUnsigned(const std::string& length, va_list& args)
{
    if (length == "hh") {
        return static_cast<unsigned char>(va_arg(args, unsigned int));
    }
    if (length == "h") {
        return static_cast<unsigned short>(va_arg(args, unsigned int));
    }
    if (length == "l") {
        return va_arg(args, unsigned long);
    }
    if (length == "ll" || length == "j") {
        return va_arg(args, unsigned long long);
    }
    if (length == "z" || length == "t") {
        return va_arg(args, std::size_t);
    }
    return va_arg(args, unsigned int);
}

int ReadNumber(const wchar_t*& p)
{
    int value = 0;
    while (*p >= L'0' && *p <= L'9') {
        // Stops the growth before int can overflow, with 999999 as the largest result. Further
        // digits are still skipped, since the parser would otherwise take them for the conversion
        // letter: "1234567" yields 123456.
        if (value < 100000) {
            value = value * 10 + (*p - L'0');
        }
        ++p;
    }
    // Without any digit this is 0, so "%.f" means precision 0, as in printf.
    return value;
}

// Each conversion must take exactly the arguments it stands for, otherwise all later ones read the
// wrong values. The caller owns va_start and va_end.
void FormatInto(std::wstring& out, const wchar_t* format, va_list& args)
{
    const CLocaleScope cLocale;
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') {
            out += *p;
            continue;
        }
        // Kept so that an unknown or cut-off conversion can be copied to the output as written.
        const wchar_t* specStart = p;
        ++p;
        if (*p == L'%') {
            out += L'%';
            continue;
        }
        FormatSpec spec;
        // A leading '0' is taken here as a flag, before the width is read: "%05d" gives flag "0"
        // and width 5.
        for (; *p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0'; ++p) {
            spec.flags += static_cast<char>(*p);
            spec.leftAlign = spec.leftAlign || *p == L'-';
        }
        if (*p == L'*') {
            spec.width = va_arg(args, int);
            // As in printf, a negative width argument means left alignment with the positive
            // width.
            if (spec.width < 0) {
                spec.width = -spec.width;
                spec.flags += '-';
                spec.leftAlign = true;
            }
            ++p;
        } else if (*p >= L'0' && *p <= L'9') {
            spec.width = ReadNumber(p);
        }
        if (*p == L'.') {
            ++p;
            if (*p == L'*') {
                spec.precision = va_arg(args, int);
                // A negative precision argument counts as no precision at all.
                if (spec.precision < 0) {
                    spec.precision = -1;
                }
                ++p;
            } else {
                spec.precision = ReadNumber(p);
            }
        }
        for (; *p == L'h' || *p == L'l' || *p == L'L' || *p == L'z' || *p == L'j' || *p == L't'; ++p) {
            spec.length += static_cast<char>(*p);
        }
        switch (*p) {
        case L'd':
        case L'i':
            // The value is widened to long long whatever its length modifier, so one "ll"
            // specification serves all integer sizes.
            AppendNarrowFormatted(out, spec.NarrowSpec("ll", 'd'), ReadSigned(spec.length, args));
            break;
        case L'u':
        case L'o':
        case L'x':
        case L'X':
            AppendNarrowFormatted(out, spec.NarrowSpec("ll", static_cast<char>(*p)),
                                  ReadUnsigned(spec.length, args));
            break;
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        case L'a':
        case L'A':
            // A long double must be read as its own type. With any other modifier, as in "%lf",
            // the argument is a double.
            if (spec.length == "L") {
                AppendNarrowFormatted(out, spec.NarrowSpec("L", static_cast<char>(*p)),
                                      va_arg(args, long double));
            } else {
                AppendNarrowFormatted(out, spec.NarrowSpec("", static_cast<char>(*p)), va_arg(args, double));
            }
            break;
        case L'c': {
            const wchar_t c = static_cast<wchar_t>(va_arg(args, int));
            FormatSpec charSpec = spec;
            // Precision applies to text only; a precision of 0 would otherwise cut the character
            // away.
            charSpec.precision = -1;
            AppendPadded(out, std::wstring(1, c), charSpec);
            break;
        }
        case L's':
        case L'S':
            // Plain "%s" expects wide text, and so do "%ls" and "%S". Only "%hs" takes a narrow
            // string, which is decoded as UTF-8. A null pointer prints as "(null)", subject to
            // width and precision as well.
            if (spec.length == "h") {
                const char* text = va_arg(args, const char*);
                AppendPadded(out, text ? StringUtil::ToWString(text) : L"(null)", spec);
            } else {
                const wchar_t* text = va_arg(args, const wchar_t*);
                AppendPadded(out, text ? std::wstring(text) : L"(null)", spec);
            }
            break;
        case L'p':
            AppendNarrowFormatted(out, spec.NarrowSpec("", 'p'), va_arg(args, void*));
            break;
        // The argument is still taken, so that the conversions after it read their own.
        case L'n':
            // Never written: a format text must not be able to write to memory.
            va_arg(args, void*);
            break;
        case L'\0':
            // A lone '%' at the end stays as it is.
            out.append(specStart, p);
            // Must leave the function: p is at the terminator, and the increment of the loop would
            // step past it.
            return;
        default:
            // An unknown conversion is copied whole, as "%5y" is, and takes no value argument.
            out.append(specStart, p + 1);
            break;
        }
    }
}

// The text as ASCII, or false when it has any other character.
bool ToAscii(const std::wstring& text, std::string& ascii)
{
    ascii.clear();
    ascii.reserve(text.size());
    for (wchar_t c : text) {
        // Also refuses an embedded null and, where wchar_t is signed, negative units. On false,
        // ascii may hold the part before that character.
        if (c <= 0 || c >= 0x80) {
            return false;
        }
        ascii += static_cast<char>(c);
    }
    return true;
}

} // namespace

std::string StringUtil::ToString(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Joins the two halves of a pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
                    // 0x200, which is U+1F600. A half without its partner goes on alone and
                    // AppendUtf8 writes U+FFFD for it.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        host::AppendUtf8(out, cp);
    }
    return out;
}

std::wstring StringUtil::ToWString(const std::string& utf8)
{
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const host::Utf8Sequence sequence = host::Utf8SequenceAt(utf8, i);
        if (sequence.valid) {
            AppendCodePoint(out, sequence.codePoint);
        } else {
            out += static_cast<wchar_t>(ReplacementChar);
        }
        // The decoder reports a length of at least 1 even for invalid bytes, so the loop always
        // moves on.
        i += sequence.length;
    }
    return out;
}

std::string StringUtil::WithoutByteOrderMark(const std::string& utf8)
{
    // Text shorter than three bytes compares unequal and is returned whole. Only one mark is
    // removed.
    return utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? utf8.substr(3) : utf8;
}

std::wstring StringUtil::TrimSpace(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The check against end comes first, so text made only of spaces ends with begin == end and
    // gives an empty result.
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Empty parts are kept: "a,,b" gives three parts and "a," gives "a" and "". Empty text is the
// exception and gives no part at all.
std::vector<std::wstring> StringUtil::SplitString(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    if (text.empty()) {
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::wstring::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool StringUtil::StartWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool StringUtil::EndWith(const std::wstring& text, const std::wstring& suffix)
{
    // The size test must come first, since the subtraction would wrap around for a longer suffix.
    // An empty suffix matches any text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring StringUtil::ReplaceAll(const std::wstring& text, const std::wstring& from,
                                    const std::wstring& to)
{
    // An empty search text is found at every position without advancing start, so the loop would
    // never end.
    if (from.empty()) {
        return text;
    }
    std::wstring out;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(from, start);
        if (pos == std::wstring::npos) {
            out.append(text, start, std::wstring::npos);
            return out;
        }
        out.append(text, start, pos - start);
        out += to;
        // Continues behind the match and never looks at inserted text, so replacing "a" by "aa"
        // ends, and "aaa" with "aa" replaced by "b" gives "ba".
        start = pos + from.size();
    }
}

std::wstring StringUtil::ToLower(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) {
        // Maps one unit to one unit under the current C locale, so the length never changes.
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return out;
}

std::wstring StringUtil::ToUpper(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return out;
}

std::wstring StringUtil::FormatWString(const wchar_t* format, ...)
{
    std::wstring out;
    // Returns before va_start, so no va_end is owed. A null format gives empty text.
    if (!format) {
        return out;
    }
    va_list args;
    va_start(args, format);
    FormatInto(out, format, args);
    va_end(args);
    return out;
}

std::wstring StringUtil::ToWString(double value, int precision)
{
    // A negative precision selects 6, the printf default, and more than 60 decimals are cut to 60.
    if (precision < 0) {
        precision = 6;
    }
    if (precision > 60) {
        precision = 60;
    }
    std::wstring text;
    {
        // The inner block ends the locale change as soon as the number is formatted.
        const CLocaleScope cLocale;
        AppendNarrowFormatted(text, "%.*f", precision, value);
    }
    // A tiny negative value rounds to "-0.000"; a table shows it as zero.
    if (!text.empty() && text[0] == L'-' && text.find_first_not_of(L"0.", 1) == std::wstring::npos) {
        // -0.0004 with precision 3 arrives as "-0.000" and leaves as "0.000", while "-0.5" holds
        // another digit and keeps its sign.
        text.erase(0, 1);
    }
    return text;
}

namespace {

// from_chars takes no leading '+': skip one, but not one followed by another sign or by nothing.
bool SkipPlusSign(const char*& begin, const char* end)
{
    // Reads the first character unchecked, so callers must rule out empty text before.
    if (*begin != '+') {
        return true;
    }
    ++begin;
    // Without the sign test, "+-5" would be accepted as -5.
    return begin != end && *begin != '-' && *begin != '+';
}

} // namespace

// On failure value keeps what it held, so a caller can set a default beforehand.
bool StringUtil::ToDouble(const std::wstring& text, double& value)
{
    std::string ascii;
    if (!ToAscii(text, ascii) || ascii.empty()) {
        return false;
    }
    // Decimal notation only: no "inf", "nan" or hexadecimal, no surrounding space.
    if (ascii.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return false;
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    if (!SkipPlusSign(begin, end)) {
        return false;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // The whole text must be used up: "1-2" passes the character test, but parsing stops after the
    // 1. Numbers outside the range of double, such as "1e999", fail through ec.
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = parsed;
    return true;
}

bool StringUtil::ToInt(const std::wstring& text, int& value)
{
    std::string ascii;
    if (!ToAscii(text, ascii) || ascii.empty()) {
        return false;
    }
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    if (!SkipPlusSign(begin, end)) {
        return false;
    }
    int parsed = 0;
    const auto result = std::from_chars(begin, end, parsed, 10);
    // Refuses "12.5", where parsing stops at the point, and 2147483648, which is too large for a
    // 32-bit int.
    if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    value = parsed;
    return true;
}

// Null counts as empty text. The order follows the lowercased character codes, not the rules of a
// language.
int StrICmp(const wchar_t* a, const wchar_t* b)
{
    if (!a) {
        a = L"";
    }
    if (!b) {
        b = L"";
    }
    while (true) {
        const wint_t ca = std::towlower(static_cast<wint_t>(*a));
        const wint_t cb = std::towlower(static_cast<wint_t>(*b));
        // Tested before the end check, so a shorter string differs at its terminator, sorts first
        // and is never read beyond it.
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
        ++a;
        ++b;
    }
}

// Goes by size instead of a terminator, so characters behind an embedded null count too. When one
// text is the beginning of the other, the shorter sorts first: "ab" against "ABC" gives -1.
int StrICmp(const std::wstring& a, const std::wstring& b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const wint_t ca = std::towlower(static_cast<wint_t>(a[i]));
        const wint_t cb = std::towlower(static_cast<wint_t>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

} // namespace rask

namespace rask::host {

// The position must lie inside the text. The length returned is the number of bytes to skip, for
// invalid input as well.
Utf8Sequence Utf8SequenceAt(const std::string& text, std::size_t pos)
{
    const std::size_t n = text.size();
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // Length and the allowed range of the second byte, which excludes overlong forms, surrogates and code
    // points above U+10FFFF.
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte without a lead, or a byte that can never be a lead, is skipped
        // alone.
        return {ReplacementChar, 1, false};
    }
    std::size_t j = pos + 1;
    for (int k = 1; k < length; ++k, ++j) {
        const unsigned char b = j < n ? static_cast<unsigned char>(text[j]) : 0;
        const unsigned char minimum = k == 1 ? low : 0x80;
        const unsigned char maximum = k == 1 ? high : 0xBF;
        if (j >= n || b < minimum || b > maximum) {
            // Counts only the bytes accepted so far. In E2 82 41 the length is 2, so the 41 is
            // decoded next as "A" and not swallowed.
            return {ReplacementChar, j - pos, false};
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, j - pos, true};
}

// For a broken or cut-off sequence this is the position of its first byte, not of the byte that
// broke it. Valid and empty text both give npos.
std::size_t FirstNonUtf8Byte(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = Utf8SequenceAt(text, i);
        if (!sequence.valid) {
            return i;
        }
        i += sequence.length;
    }
    return std::string::npos;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates and values above U+10FFFF have no UTF-8 form, so the output stays decodable by
    // Utf8SequenceAt.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        cp = ReplacementChar;
    }
    // Each limit picks the shortest form, as the decoder refuses longer ones. U+20AC takes three
    // bytes: 0xE0 | 0x2, 0x80 | 0x2 and 0x80 | 0x2C, which are E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace rask::host
