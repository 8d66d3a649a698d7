// Numbers in outside text (StringUtil::ToDouble, ToInt): the same answer whatever the process locale (a
// comma-decimal one here), and an accepted decimal text is the number the C library reads from it in the C
// locale.
#include "FuzzSupport.h"

#include "rask/StringUtil.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>

#include <locale.h>

namespace {

// Shared by both entry points: LLVMFuzzerInitialize sets it to the first German locale name the
// system accepts. If it stays null, the second reading in LLVMFuzzerTestOneInput is left out. It
// points at a string literal, so nothing frees it.
const char* s_commaLocale = nullptr;

struct Answer
{
    bool isDouble = false;
    double number = 0.0;
    bool isInt = false;
    int integer = 0;

    // The doubles are compared by their bytes: -0.0 differs from 0.0, and a NaN equals one with
    // the same bits. The numbers count after a refusal too, so whatever a refused reading leaves
    // there must also agree.
    bool operator==(const Answer& other) const
    {
        return isDouble == other.isDouble && isInt == other.isInt && integer == other.integer &&
               std::memcmp(&number, &other.number, sizeof number) == 0;
    }
};

Answer Read(const std::wstring& text)
{
    Answer answer;
    answer.isDouble = rask::StringUtil::ToDouble(text, answer.number);
    answer.isInt = rask::StringUtil::ToInt(text, answer.integer);
    return answer;
}

// Sets the C locale and the C++ global one together. std::locale throws on an unknown name, so
// pass only names that setlocale has accepted.
void SetProcessLocale(const char* name)
{
    std::setlocale(LC_ALL, name);
    std::locale::global(std::locale(name));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            s_commaLocale = name;
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    if (!s_commaLocale) {
        std::fprintf(stderr,
                     "no comma-decimal locale (de_DE.UTF-8) is installed: only the C locale is read\n");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tolvfuzz::Check;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::wstring text = rask::StringUtil::ToWString(bytes);
    const Answer inC = Read(text);
    if (s_commaLocale) {
        SetProcessLocale(s_commaLocale);
        const Answer inComma = Read(text);
        // Back to C before the checks, as the next input's first reading counts on it.
        SetProcessLocale("C");
        Check(inComma == inC, "a number reads the same under a comma-decimal locale", text);
    }
    if (inC.isDouble) {
        // Only ASCII decimal text is accepted, so the bytes are the text.
        const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        char* end = nullptr;
        const double expected = strtod_l(bytes.c_str(), &end, cLocale);
        freelocale(cLocale);
        // strtod_l stops at the first character it cannot use: for "1.5x", end would point at the
        // x and the check would fail.
        Check(end == bytes.c_str() + bytes.size() &&
                  std::memcmp(&expected, &inC.number, sizeof expected) == 0,
              "an accepted number is the C library's reading of the text", text);
    }
    if (inC.isInt) {
        Check(inC.isDouble && inC.number == static_cast<double>(inC.integer),
              "an accepted integer reads as the same number", text);
    }
    return 0;
}
