/*
 * Checks that the host's directory is the executable path cut after its last '/' or '\', with that
 * separator kept. One test feeds a table of overridden paths, and the other drops the override and
 * compares with the program that is really running. The second reads /proc, so it needs Linux.
 */
#include "HostExecutableDirectory.h"
#include "HostTest.h"
#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct DirectoryCase
{
    const char* name;
    std::wstring executablePath;
    std::wstring directory;
};

// 1 + 150 + 1 + 150 + 1 = 303 characters, which the test checks to be above 260 before it relies
// on this case.
const std::wstring kLongDirectory = L"/" + std::wstring(150, L'a') + L"/" + std::wstring(150, L'b') + L"/";

const DirectoryCase kCases[] = {
    {"unix path", L"/opt/app/bin/tolvhost", L"/opt/app/bin/"},
    {"windows path", L"C:\\App\\bin\\host.exe", L"C:\\App\\bin\\"},
    {"mixed separators, the last one wins", L"C:/App\\bin/host.exe", L"C:/App\\bin/"},
    {"backslash after the last slash", L"/opt/app\\bin\\host", L"/opt/app\\bin\\"},
    {"executable at the root", L"/tolvhost", L"/"},
    {"unicode folder", L"/opt/应用/宿主", L"/opt/应用/"},
    {"no separator", L"tolvhost", L""},
    {"longer than 260 characters", kLongDirectory + L"tolvhost", kLongDirectory},
};

} // namespace

class HostExecutableDirectoryTest : public HostTest
{};

TEST_F(HostExecutableDirectoryTest, IsTheReportedPathUpToItsLastSeparator)
{
    ASSERT_GT(kLongDirectory.size(), 260u);
    for (const DirectoryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        rask::testing::HostTestApi::SetExecutablePath(c.executablePath);
        EXPECT_EQ(rask::StringUtil::ToString(tolv::GetHostExecutableDirectory()),
                  rask::StringUtil::ToString(c.directory));
    }
}

TEST_F(HostExecutableDirectoryTest, WithoutAnOverrideIsTheFolderOfTheRunningProgram)
{
    // The override may still be set from the table test, so it is cleared first.
    rask::testing::HostTestApi::SetExecutablePath(std::wstring());
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // parent_path drops the final separator, so it is added back for the comparison.
    EXPECT_EQ(tolv::GetHostExecutableDirectory(), self.parent_path().wstring() + L"/");
}
