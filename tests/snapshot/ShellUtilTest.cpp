/*
 * Runs small real programs through ShellUtil and judges the call by the files they leave behind.
 * One script writes its received arguments to a file, which shows how a parameter text was split
 * and that no shell interpreted it. Other runs check that the call returns only after the program
 * has ended, that a bare name is searched for on the PATH, and that a program which cannot be
 * found raises nothing. Scripts and results stay below the fixture's temporary folder.
 */
#include "SnapshotTestSupport.h"
#include "SnapshotValidator/ShellUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace snapshottest;

class ShellUtilTest : public HostTest
{
protected:
    // A program that writes each argument after the first, in brackets, one a line, to the file named by
    // the first.
    fs::path ArgumentWriter()
    {
        const fs::path program = TempPath() / "bin dir" / "write args";
        // The output file is emptied before the loop, so a call without further arguments leaves
        // an empty file, not a missing one. The brackets make empty arguments and inner blanks
        // visible.
        WriteScript(program, "out=\"$1\"; shift\n"
                             ": > \"$out\"\n"
                             "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n");
        return program;
    }
};

TEST_F(ShellUtilTest, ParametersSplitByTheDocumentedRule)
{
    struct Case
    {
        const char* name;
        std::wstring parameters;
        std::string arguments;
    };
    // Quotes group without ending a word, so a"b c"d is the single argument ab cd. A backslash is
    // dropped only before a quote or another backslash; in C:\dir it stays.
    const Case cases[] = {
        {"blanks separate", L"a b   c", "[a]\n[b]\n[c]\n"},
        {"tabs and line breaks separate", L"a\tb\nc\r\nd", "[a]\n[b]\n[c]\n[d]\n"},
        {"leading and trailing blanks", L"   a  ", "[a]\n"},
        {"quotes group", L"\"a b\" c", "[a b]\n[c]\n"},
        {"quotes inside a word", L"a\"b c\"d", "[ab cd]\n"},
        {"empty quotes give an empty argument", L"\"\" x", "[]\n[x]\n"},
        {"escaped quote", L"\\\"x\\\"", "[\"x\"]\n"},
        {"escaped quote inside quotes", L"\"say \\\"hi\\\"\"", "[say \"hi\"]\n"},
        {"escaped backslash", L"a\\\\b \"c\\\\\"", "[a\\b]\n[c\\]\n"},
        {"other backslashes stay", L"C:\\dir\\file \\n", "[C:\\dir\\file]\n[\\n]\n"},
        {"shell characters are plain text", L"$(touch canary) ; & | > out `touch canary` $HOME * 'q'",
         "[$(touch]\n[canary)]\n[;]\n[&]\n[|]\n[>]\n[out]\n[`touch]\n[canary`]\n[$HOME]\n[*]\n['q']\n"},
        {"unterminated quote runs to the end", L"\"a b", "[a b]\n"},
        {"non-ASCII", L"\"图纸 1\" é", "[图纸 1]\n[é]\n"},
        {"nothing", L"", ""},
    };
    const fs::path program = ArgumentWriter();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blank in both folder and file name means this path arrives whole only if its quotes
        // are honoured. The number gives each case a file of its own.
        const fs::path out = TempPath() / "out dir" / ("args " + std::to_string(++number) + ".txt");
        fs::create_directories(out.parent_path());
        tolv::ShellUtil::ExecuteShellCmd(Wide(program), L"\"" + Wide(out) + L"\" " + c.parameters);
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(ReadBytes(out), c.arguments);
    }
    // A shell would have created canary through touch and out through the redirection. The last
    // check covers the working directory, where relative names would land.
    EXPECT_TRUE(FilesNamed(TempPath(), "canary").empty());
    EXPECT_TRUE(FilesNamed(TempPath(), "out").empty());
    EXPECT_FALSE(fs::exists("canary"));
}

// It returns once the program has ended: its effect is there at once.
TEST_F(ShellUtilTest, RunsTheProgramAndWaitsForIt)
{
    const fs::path target = TempPath() / "a folder" / "new file; [1] @x $(y).txt";
    fs::create_directories(target.parent_path());
    tolv::ShellUtil::ExecuteShellCmd(L"/bin/touch", L"\"" + Wide(target) + L"\"");
    EXPECT_TRUE(fs::exists(target));

    // A name without a folder is looked up on the PATH.
    const fs::path second = TempPath() / "a folder" / "-second";
    // The double dash ends the options of touch and must arrive as an argument of its own.
    tolv::ShellUtil::ExecuteShellCmd(L"touch", L"-- \"" + Wide(second) + L"\"");
    EXPECT_TRUE(fs::exists(second));

    const fs::path slow = TempPath() / "bin" / "slow";
    // The file is written only after 20000 turns of the loop, so a call that returned early would
    // find it missing.
    WriteScript(slow, "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done; : > \"$1\"\n");
    const fs::path done = TempPath() / "done";
    tolv::ShellUtil::ExecuteShellCmd(Wide(slow), L"\"" + Wide(done) + L"\"");
    EXPECT_TRUE(fs::exists(done));
}

TEST_F(ShellUtilTest, MissingProgramReturnsQuietly)
{
    // Nothing is returned to check: the test passes if neither the missing path nor the empty name
    // throws.
    tolv::ShellUtil::ExecuteShellCmd(Wide(TempPath() / "no such program"), L"x");
    tolv::ShellUtil::ExecuteShellCmd(L"", L"x");
    tolv::ShellUtil utility;
    tolv::ShellUtil other;
    EXPECT_EQ(&(utility = other), &utility);
    EXPECT_EQ(&(utility = std::move(other)), &utility);
}
