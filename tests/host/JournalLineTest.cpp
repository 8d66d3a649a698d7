/*
 * Checks how tolvhost::SplitJournalLine cuts one journal line into words, without running a step.
 * A table of lines covers blanks, quotes, escapes, comments and unclosed quotes, and one line with
 * unusual spaces is split again under several process locales. That same line is built back with
 * JournalRecorder::JoinWords, which ties the recording side to the reading side.
 */
#include "JournalLine.h"
#include "rask/StringUtil.h"
#include "rask/host/JournalRecorder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

struct SplitCase
{
    const char* name;
    std::wstring line;
    bool ok;
    // Compared when ok is true; the failing rows leave it empty.
    std::vector<std::wstring> words;
};

// C++ escapes come first: in the row about other backslashes the splitter sees echo "C:\dir\x",
// and as \d and \x are no journal escapes, their backslashes stay.
const SplitCase kCases[] = {
    {"empty line", L"", true, {}},
    {"only blanks", L"  \t  ", true, {}},
    {"blanks and tabs separate", L"  element\tadd   墙体1 \t", true, {L"element", L"add", L"墙体1"}},
    {"quotes group a word", L"document new \"演示 项目\"", true, {L"document", L"new", L"演示 项目"}},
    {"escaped quote and backslash in quotes", L"echo \"a\\\"b\\\\c\"", true, {L"echo", L"a\"b\\c"}},
    {"other backslashes in quotes are kept", L"echo \"C:\\dir\\x\"", true, {L"echo", L"C:\\dir\\x"}},
    {"line breaks escaped in quotes", L"echo \"a\\nb\\rc\\\\n\"", true, {L"echo", L"a\nb\rc\\n"}},
    {"no line-break escapes outside quotes", L"echo a\\nb", true, {L"echo", L"a\\nb"}},
    {"backslashes outside quotes are plain",
     L"answer open C:\\x\\y",
     true,
     {L"answer", L"open", L"C:\\x\\y"}},
    {"empty quoted word", L"echo \"\" x", true, {L"echo", L"", L"x"}},
    {"quotes join the text around them", L"k=\"a b\"c d", true, {L"k=a bc", L"d"}},
    {"comment line", L"# a comment \"unclosed", true, {}},
    {"comment after words", L"undo   # then redo", true, {L"undo"}},
    {"comment right after a quoted word", L"echo \"x\" #c", true, {L"echo", L"x"}},
    {"hash inside quotes", L"echo \"#1 ok\"", true, {L"echo", L"#1 ok"}},
    {"hash inside a word", L"echo C#", true, {L"echo", L"C#"}},
    {"unterminated quote", L"document new \"演示", false, {}},
    {"escaped closing quote leaves it open", L"echo \"abc\\\"", false, {}},
    {"backslash at the end inside quotes", L"echo \"abc\\", false, {}},
};

// Sets the process locale while it lives.
class LocaleScope
{
public:
    // Calling setlocale with a null name asks for the current locale without changing it. The
    // answer is copied because the next setlocale call may overwrite the buffer it points to.
    explicit LocaleScope(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        // Null means the locale could not be set; the process locale then stays as it was.
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

} // namespace

TEST(JournalLineTest, OnlySpaceAndTabSeparateWordsWhateverTheLocale)
{
    // An ideographic space, a no-break space, a vertical tab and a form feed are part of a word.
    const std::wstring line = L"echo 甲\u3000乙 a\u00a0b c\vd\fe";
    const std::vector<std::wstring> expected = {L"echo", L"甲\u3000乙", L"a\u00a0b", L"c\vd\fe"};
    int localesSet = 0;
    for (const char* name : {"C", "C.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        LocaleScope locale(name);
        if (!locale.IsSet()) {
            continue;
        }
        ++localesSet;
        std::vector<std::wstring> words;
        std::wstring error;
        ASSERT_TRUE(tolvhost::SplitJournalLine(line, words, error));
        EXPECT_EQ(words, expected);
        // Recorded as they are, they read back the same.
        EXPECT_EQ(rask::host::JournalRecorder::JoinWords(expected), line);
    }
    // The C locale always exists, so a count above 1 proves that a UTF-8 one took part; with C
    // alone the test would say little about locales.
    EXPECT_GT(localesSet, 1) << "no UTF-8 locale is installed";
}

TEST(JournalLineTest, SplitsWordsQuotesEscapesAndComments)
{
    for (const SplitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A leftover word shows that the splitter empties its output before filling it, even for
        // an empty line.
        std::vector<std::wstring> words{L"left over"};
        std::wstring error;
        const bool ok = tolvhost::SplitJournalLine(c.line, words, error);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(words, c.words);
            EXPECT_EQ(error, L"");
        } else {
            EXPECT_NE(error, L"");
        }
    }
}
