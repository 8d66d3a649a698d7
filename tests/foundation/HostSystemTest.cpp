/*
 * Runs real system programs through HostSystem and checks exit codes, captured output, time-outs,
 * start failures and detached starts. Tests of RunProcess fill a ProcessOptions through the
 * Options helper, adjust it, run it and often read the output files back. TempFile supplies the
 * wide-string paths that the options take, and TempPath reaches the same files as filesystem
 * paths.
 */
#include "FoundationTest.h"

#include "rask/HostSystem.h"
#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"

#include <QTest>

using namespace rask;
namespace fs = std::filesystem;

using HostSystemTest = FoundationTest;

namespace {

// Ten seconds is ample for the short commands here, yet bounds the wait for a child that hangs.
// The time-out test lowers it.
HostSystem::ProcessOptions Options(const std::wstring& program, std::vector<std::wstring> arguments)
{
    HostSystem::ProcessOptions options;
    options.program = program;
    options.arguments = std::move(arguments);
    options.timeoutMs = 10000;
    return options;
}

} // namespace

TEST_F(HostSystemTest, ExecutablePathIsTheOverrideOrTheRealOne)
{
    // The override is already in place when the body starts, so this check needs no setup. The
    // real path is asked for only after the next call has changed it.
    EXPECT_EQ(TempFile(L"host/tolvhost"), HostSystem::GetExecutablePath());
    rask::testing::HostTestApi::SetExecutablePath(std::wstring());
    const std::wstring real = HostSystem::GetExecutablePath();
    // /proc/self/exe is a link to the running binary, and canonical follows it to the actual path.
    EXPECT_EQ(fs::canonical("/proc/self/exe"), fs::path(StringUtil::ToString(real)));
    EXPECT_TRUE(StringUtil::EndWith(real, L"/foundation_tests")) << StringUtil::ToString(real);
}

TEST_F(HostSystemTest, TickCountIsMonotonicMilliseconds)
{
    const std::uint64_t first = HostSystem::GetTickCount();
    QTest::qWait(30);
    const std::uint64_t second = HostSystem::GetTickCount();
    // The lower bound sits below the 30 ms waited to allow for timer rounding. The upper one is
    // wide enough for a loaded machine but still catches a wrong unit, as 30 ms counted in
    // microseconds would be about 30000.
    EXPECT_GE(second - first, 25u);
    EXPECT_LT(second - first, 5000u);
}

TEST_F(HostSystemTest, ArgumentsReachTheProgramVerbatim)
{
    // A shell would expand $HOME and *, and start cat after the bar. echo joins its arguments with
    // single spaces, so the expected line shows that the special characters arrived unexpanded and
    // the wide text arrived as UTF-8.
    HostSystem::ProcessOptions options =
        Options(L"/bin/echo", {L"two words", L"$HOME;ls|cat", L"*", L"管道"});
    options.stdoutFile = TempFile(L"out.txt");
    options.stderrFile = TempFile(L"err.txt");
    const HostSystem::ProcessResult result = HostSystem::RunProcess(options);
    EXPECT_TRUE(result.started) << StringUtil::ToString(result.error);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ("two words $HOME;ls|cat * \xe7\xae\xa1\xe9\x81\x93\n", ReadFileBytes(TempPath() / "out.txt"));
    EXPECT_EQ("", ReadFileBytes(TempPath() / "err.txt"));
}

TEST_F(HostSystemTest, ExitCodesAndStandardError)
{
    HostSystem::ProcessOptions failing = Options(L"/bin/false", {});
    const HostSystem::ProcessResult falseResult = HostSystem::RunProcess(failing);
    EXPECT_TRUE(falseResult.started);
    EXPECT_EQ(1, falseResult.exitCode);

    // Found through PATH, like any program named without a folder.
    HostSystem::ProcessOptions listing = Options(L"ls", {L"/nonexistent-tolv-path"});
    listing.stdoutFile = TempFile(L"out.txt");
    listing.stderrFile = TempFile(L"err.txt");
    // ls reports the missing path on standard error and prints nothing to standard output, so an
    // empty file afterwards proves that the old bytes were removed.
    WriteFileBytes(TempPath() / "out.txt", "stale content");
    const HostSystem::ProcessResult result = HostSystem::RunProcess(listing);
    EXPECT_TRUE(result.started);
    EXPECT_NE(0, result.exitCode);
    EXPECT_EQ("", ReadFileBytes(TempPath() / "out.txt")) << "the output file is truncated";
    EXPECT_NE(std::string::npos, ReadFileBytes(TempPath() / "err.txt").find("nonexistent-tolv-path"));
}

TEST_F(HostSystemTest, OneFileTakesBothStreams)
{
    WriteFileBytes(TempPath() / "listed", "");
    // One missing and one existing name make ls write to both streams. If each stream wrote to the
    // shared file from its own offset, one could overwrite the other.
    HostSystem::ProcessOptions options = Options(L"/bin/ls", {L"/nonexistent-tolv-path", L"listed"});
    // The relative name "listed" is found only if the child starts in the temporary folder.
    options.workingDirectory = m_tempDir->path().toStdWString();
    options.stdoutFile = TempFile(L"both.txt");
    options.stderrFile = TempFile(L"both.txt");
    const HostSystem::ProcessResult result = HostSystem::RunProcess(options);
    EXPECT_TRUE(result.started);
    const std::string both = ReadFileBytes(TempPath() / "both.txt");
    EXPECT_NE(std::string::npos, both.find("nonexistent-tolv-path")) << both;
    EXPECT_NE(std::string::npos, both.find("listed\n")) << both;
}

TEST_F(HostSystemTest, WorkingDirectory)
{
    fs::create_directories(TempPath() / "work dir");
    HostSystem::ProcessOptions options = Options(L"/bin/pwd", {});
    options.workingDirectory = TempFile(L"work dir");
    options.stdoutFile = TempFile(L"pwd.txt");
    ASSERT_TRUE(HostSystem::RunProcess(options).started);
    const std::string printed = ReadFileBytes(TempPath() / "pwd.txt");
    ASSERT_FALSE(printed.empty());
    // pwd ends its output with a newline, which substr drops. equivalent compares the directories
    // themselves, so a temporary folder reached through a symbolic link still matches.
    EXPECT_TRUE(fs::equivalent(TempPath() / "work dir", printed.substr(0, printed.size() - 1)));
}

TEST_F(HostSystemTest, ProgramBeyondItsTimeOutIsKilled)
{
    HostSystem::ProcessOptions options = Options(L"/bin/sleep", {L"30"});
    // The child would sleep for 30 s, so returning in under 5 s shows that RunProcess did not wait
    // for it to finish.
    options.timeoutMs = 200;
    const std::uint64_t start = HostSystem::GetTickCount();
    const HostSystem::ProcessResult result = HostSystem::RunProcess(options);
    const std::uint64_t elapsed = HostSystem::GetTickCount() - start;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    // A program that timed out did start but has no exit code to report, so the result holds -1
    // and an error text.
    EXPECT_EQ(-1, result.exitCode);
    EXPECT_FALSE(result.error.empty());
    EXPECT_GE(elapsed, 190u);
    EXPECT_LT(elapsed, 5000u);
}

TEST_F(HostSystemTest, ProgramsThatCannotStartAreReported)
{
    struct Case
    {
        HostSystem::ProcessOptions options;
        const wchar_t* errorPart;
    };
    // Each row must fail to start with an error that contains the given part. The last two are
    // spoiled below by index, so reordering the rows means changing those indices.
    Case cases[] = {
        {Options(L"/nonexistent/tolv-tool", {}), L"No such file"},
        {Options(L"tolv-tool-that-is-not-installed", {}), L"tolv-tool-that-is-not-installed"},
        {Options(L"", {}), L"program"},
        {Options(L"/bin/echo", {}), L"standard output"},
        {Options(L"/bin/echo", {}), L"working directory"},
    };
    // A newly written file has no execute permission, so this path exists and yet cannot be
    // started.
    WriteFileBytes(TempPath() / "not-executable", "#!/bin/sh\n");
    cases[3].options.stdoutFile = TempFile(L"missing/out.txt");
    cases[4].options.workingDirectory = TempFile(L"missing");
    for (const Case& c : cases) {
        const HostSystem::ProcessResult result = HostSystem::RunProcess(c.options);
        EXPECT_FALSE(result.started) << StringUtil::ToString(c.errorPart);
        EXPECT_FALSE(result.timedOut);
        EXPECT_NE(std::wstring::npos, result.error.find(c.errorPart)) << StringUtil::ToString(result.error);
    }
    HostSystem::ProcessOptions denied = Options(TempFile(L"not-executable"), {});
    const HostSystem::ProcessResult result = HostSystem::RunProcess(denied);
    EXPECT_FALSE(result.started);
    EXPECT_NE(std::wstring::npos, result.error.find(L"Permission denied"))
        << StringUtil::ToString(result.error);
}

TEST_F(HostSystemTest, DetachedProcessRunsOnItsOwn)
{
    const fs::path marker = TempPath() / "detached-marker";
    ASSERT_TRUE(HostSystem::StartDetachedProcess(L"/bin/touch", {StringUtil::ToWString(marker.string())}));
    // The call gives no result to wait on, so the marker file is the sign that the child ran.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 5000));
    EXPECT_FALSE(HostSystem::StartDetachedProcess(L"/nonexistent/tolv-tool", {}));
    EXPECT_FALSE(HostSystem::StartDetachedProcess(L"", {}));
}
