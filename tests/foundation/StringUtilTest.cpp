/*
 * Checks StringUtil's text work: printf-style formatting into wide strings, number conversion both
 * ways, case-insensitive comparison, UTF-8 conversion, and trimming, splitting and replacing. Most
 * tests run a table of inputs with expected results, narrowed to UTF-8 for failure messages. The
 * locale test switches the whole process to a decimal comma for its duration, to show that number
 * text does not depend on it.
 */
#include "rask/StringUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace rask;

namespace {

std::string Narrow(const std::wstring& text)
{
    return StringUtil::ToString(text);
}

// Switches the process to the first installed locale with a decimal comma, and back at the end.
class CommaLocale
{
public:
    // A null name only queries the locale. The result is copied into a string because later
    // setlocale calls may overwrite the returned text.
    CommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                                    "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "de_DE",      "fr_FR"};
        for (const char* name : candidates) {
            if (std::setlocale(LC_ALL, name)) {
                char buffer[16];
                // An accepted name does not prove that the locale uses a comma, so the C library
                // prints 1.5 and the text is checked.
                std::snprintf(buffer, sizeof(buffer), "%.1f", 1.5);
                if (std::string(buffer) == "1,5") {
                    m_active = true;
                    return;
                }
            }
        }
        // A candidate may have been accepted and then failed the comma check, so the old locale
        // has to be put back here too.
        std::setlocale(LC_ALL, m_previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    // Must be checked before relying on the comma, since construction also succeeds when no
    // candidate fits.
    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

} // namespace

TEST(StringUtilTest, FormatWStringConversions)
{
    struct Case
    {
        std::wstring actual;
        std::wstring expected;
    };
    // %s takes wide text and %hs narrow UTF-8. %hhd keeps the low 8 bits, 300 - 256 = 44, and %hd
    // the low 16, 70000 - 65536 = 4464. Each * takes its width or precision from the arguments
    // before the value, so 4, 7 prints 7 in four columns. An unknown conversion or a lone % at the
    // end is copied as it stands.
    const Case cases[] = {
        {StringUtil::FormatWString(L"%s=%d", L"长度", 15), L"长度=15"},
        {StringUtil::FormatWString(L"%ls|%hs", L"宽", "\xe7\xaa\x84"), L"宽|窄"},
        {StringUtil::FormatWString(L"[%5s][%-5s][%.2s]", L"ab", L"ab", L"abcdef"), L"[   ab][ab   ][ab]"},
        {StringUtil::FormatWString(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {StringUtil::FormatWString(L"%05d|%+d|% d|%-4d|", 42, 42, 42, 42), L"00042|+42| 42|42  |"},
        {StringUtil::FormatWString(L"%x %X %#x %o", 255, 255, 255, 8), L"ff FF 0xff 10"},
        {StringUtil::FormatWString(L"%u", -1), L"4294967295"},
        {StringUtil::FormatWString(L"%ld %lld %zu", -5L, 9000000000LL, std::size_t(7)), L"-5 9000000000 7"},
        {StringUtil::FormatWString(L"%hhd %hd", 300, 70000), L"44 4464"},
        {StringUtil::FormatWString(L"%*d|%-*d|%.*f", 4, 7, 3, 7, 2, 3.14159), L"   7|7  |3.14"},
        {StringUtil::FormatWString(L"%c%lc%c", L'中', L'文', 'x'), L"中文x"},
        {StringUtil::FormatWString(L"%f mm", 15.0), L"15.000000 mm"},
        {StringUtil::FormatWString(L"%.3f|%10.2f|%-8.1f|", -2.0004, 3.14159, 2.26),
         L"-2.000|      3.14|2.3     |"},
        {StringUtil::FormatWString(L"%e|%E", 12345.678, 0.5), L"1.234568e+04|5.000000E-01"},
        {StringUtil::FormatWString(L"%g|%g|%G", 0.0001, 1e20, 1e-10), L"0.0001|1e+20|1E-10"},
        {StringUtil::FormatWString(L"100%% %s", L"done"), L"100% done"},
        {StringUtil::FormatWString(L"%q and %"), L"%q and %"},
        {StringUtil::FormatWString(L"no arguments"), L"no arguments"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.actual) << Narrow(c.expected);
    }
}

TEST(StringUtilTest, NumbersIgnoreACommaDecimalLocale)
{
    // Stays in scope for the whole test, so its destructor restores the locale on the skip path as
    // well.
    const CommaLocale locale;
    if (!locale.IsActive()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(L"1.500000|2.5e+00|0.25", StringUtil::FormatWString(L"%f|%.1e|%g", 1.5, 2.5, 0.25));
    EXPECT_EQ(L"15.000", StringUtil::ToWString(15.0, 3));
    double value = 0.0;
    EXPECT_TRUE(StringUtil::ToDouble(L"1.25", value));
    EXPECT_EQ(1.25, value);
    // The comma is refused even though the current locale uses it.
    EXPECT_FALSE(StringUtil::ToDouble(L"1,25", value));
}

TEST(StringUtilTest, DoubleToText)
{
    struct Case
    {
        double value;
        int precision;
        const wchar_t* expected;
    };
    // A negative value that rounds to zero loses its sign, so -0.0000001 at 3 places is 0.000. 0.1
    // at 20 places shows the digits of the nearest double, and 1e21 is written out without an
    // exponent.
    const Case cases[] = {
        {15.0, 6, L"15.000000"},
        {1234.5678, 2, L"1234.57"},
        {-3.76, 1, L"-3.8"},
        {-0.0000001, 3, L"0.000"},
        {-0.0, 2, L"0.00"},
        {1e21, 0, L"1000000000000000000000"},
        {0.1, 20, L"0.10000000000000000555"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, StringUtil::ToWString(c.value, c.precision));
    }
    EXPECT_EQ(L"2.500000", StringUtil::ToWString(2.5));
}

TEST(StringUtilTest, TextToNumberIsStrict)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        double value;
    };
    // The whole text must be a plain decimal number, so blanks at either end, leftovers as in
    // "1.5x", hex, nan, inf and full-width digits are refused. 1e999 is well formed but exceeds
    // the range of double.
    const Case cases[] = {
        {L"1.5", true, 1.5},    {L"-2", true, -2.0},    {L"+3.25", true, 3.25}, {L".5", true, 0.5},
        {L"1e3", true, 1000.0}, {L"1E-3", true, 0.001}, {L"", false, 0},        {L" 1", false, 0},
        {L"1 ", false, 0},      {L"1,5", false, 0},     {L"1.5x", false, 0},    {L"nan", false, 0},
        {L"inf", false, 0},     {L"0x10", false, 0},    {L"1e", false, 0},      {L"--1", false, 0},
        {L"+-1", false, 0},     {L"+", false, 0},       {L"１", false, 0},      {L"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // A marker value: a failed conversion must leave the caller's variable untouched.
        double value = 42.0;
        EXPECT_EQ(c.ok, StringUtil::ToDouble(c.text, value)) << Narrow(c.text);
        EXPECT_EQ(c.ok ? c.value : 42.0, value) << Narrow(c.text);
    }

    struct IntCase
    {
        const wchar_t* text;
        bool ok;
        int value;
    };
    // Both limits of a 32-bit int are accepted, and one above the maximum is refused rather than
    // wrapped. The minimum is written as -2147483647 - 1 because 2147483648 alone does not fit an
    // int.
    const IntCase intCases[] = {
        {L"42", true, 42},
        {L"-42", true, -42},
        {L"+7", true, 7},
        {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"2147483648", false, 0},
        {L"4.0", false, 0},
        {L"", false, 0},
        {L"0x1", false, 0},
        {L" 1", false, 0},
    };
    for (const IntCase& c : intCases) {
        int value = -1;
        EXPECT_EQ(c.ok, StringUtil::ToInt(c.text, value)) << Narrow(c.text);
        EXPECT_EQ(c.ok ? c.value : -1, value) << Narrow(c.text);
    }
}

TEST(StringUtilTest, CaseInsensitiveComparison)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // Folding has to reach accented and non-Latin-1 letters as well as ASCII. "Pipe1" and "PIPE2"
    // match up to the digit, which decides the order.
    const Case cases[] = {
        {L"abc", L"ABC", 0}, {L"Äpfel", L"äPFEL", 0}, {L"ŁÓDŹ", L"łódź", 0},    {L"ÉCOLE", L"école", 0},
        {L"a", L"b", -1},    {L"B", L"a", 1},         {L"abc", L"ab", 1},       {L"", L"", 0},
        {L"", L"a", -1},     {L"管道", L"管道", 0},   {L"Pipe1", L"PIPE2", -1},
    };
    // Only the sign of the comparison counts, so any size is reduced to -1, 0 or 1: for 5 it is 1
    // - 0, for -5 it is 0 - 1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sign, sign(StrICmp(c.a, c.b))) << Narrow(c.a) << " / " << Narrow(c.b);
        EXPECT_EQ(c.sign, sign(StrICmp(std::wstring(c.a), std::wstring(c.b)))) << Narrow(c.a);
    }
    // A null pointer compares like an empty string.
    EXPECT_EQ(0, StrICmp(static_cast<const wchar_t*>(nullptr), L""));
    EXPECT_EQ(L"äpfel és жук", StringUtil::ToLower(L"ÄPFEL És ЖУК"));
}

TEST(StringUtilTest, Utf8RoundTrip)
{
    const std::wstring text = L"管道系统 – Größe 15 mm 😀";
    const std::string utf8 = StringUtil::ToString(text);
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows, and \x9fe would be read as one escape.
    EXPECT_EQ("\xe7\xae\xa1\xe9\x81\x93\xe7\xb3\xbb\xe7\xbb\x9f \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
              "e 15 mm \xf0\x9f\x98\x80",
              utf8);
    EXPECT_EQ(text, StringUtil::ToWString(utf8));
}

TEST(StringUtilTest, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        std::wstring expected;
    };
    // A sequence that begins well and breaks off gives one U+FFFD for the part read, so e4 b8
    // before x gives one and the x survives. Bytes that fit no sequence give one each, hence three
    // for the surrogate. The last row passes its lengths, as the zero byte would otherwise end the
    // text.
    const Case cases[] = {
        {"\xff", L"\xfffd"},
        {"a\xc3", L"a\xfffd"},
        {"\xe4\xb8x", L"\xfffdx"},
        // Overlong '/' : neither byte can start a sequence.
        {"\xc0\xaf", L"\xfffd\xfffd"},
        // An encoded surrogate.
        {"\xed\xa0\x80", L"\xfffd\xfffd\xfffd"},
        // Above U+10FFFF.
        {"\xf4\x90\x80\x80", L"\xfffd\xfffd\xfffd\xfffd"},
        {"\x80\x80ok", L"\xfffd\xfffdok"},
        {"\xf0\x9f\x98", L"\xfffd"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, StringUtil::ToWString(c.bytes)) << Narrow(c.expected);
    }
    // Half of a surrogate pair has no UTF-8 form of its own, so it is written as U+FFFD, bytes ef
    // bf bd.
    const std::wstring loneSurrogate(1, static_cast<wchar_t>(0xD800));
    EXPECT_EQ("\xef\xbf\xbd", StringUtil::ToString(loneSurrogate));
}

TEST(StringUtilTest, TrimSplitAndReplace)
{
    // U+3000 is the ideographic space, trimmed at the ends like the ASCII blanks, while the inner
    // space stays.
    EXPECT_EQ(L"a b", StringUtil::TrimSpace(L" \t\r\n\u3000a b \u3000"));
    EXPECT_EQ(L"", StringUtil::TrimSpace(L"  \n"));

    // Empty fields are kept, even after the last comma, but an empty text gives no field at all.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"", L"b", L""}), StringUtil::SplitString(L"a,,b,", L','));
    EXPECT_EQ((std::vector<std::wstring>{L"whole"}), StringUtil::SplitString(L"whole", L','));
    EXPECT_TRUE(StringUtil::SplitString(L"", L',').empty());

    EXPECT_EQ(L"x-x-x", StringUtil::ReplaceAll(L"a-a-a", L"a", L"x"));
    // Two matches of one letter grow to two letters each, four in all.
    EXPECT_EQ(L"aaaa", StringUtil::ReplaceAll(L"aa", L"a", L"aa")) << "replacements are not scanned again";
    // An empty search text matches nothing, so the input comes back as it was.
    EXPECT_EQ(L"abc", StringUtil::ReplaceAll(L"abc", L"", L"x"));

    EXPECT_TRUE(StringUtil::StartWith(L"管道A", L"管道"));
    // Here and in the last check the text is shorter than the part looked for, which must give
    // false.
    EXPECT_FALSE(StringUtil::StartWith(L"管", L"管道"));
    EXPECT_TRUE(StringUtil::EndWith(L"file.kef", L".kef"));
    EXPECT_FALSE(StringUtil::EndWith(L"kef", L".kef"));
}
