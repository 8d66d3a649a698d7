/*
 * Sends lines through log writers and reads the files back as raw bytes split at CR LF, so that
 * stamps, types, encoding and line ends are checked as they stand on disk. A writer is shared:
 * asking again for the same name and folder gives the same pointer, which stays usable while its
 * file is emptied or its path moves with the configuration folder. The last tests let several
 * threads share one writer and let a listener hear the lines.
 */
#include "HostTest.h"
#include "TestFiles.h"

#include "rask/LogManager.h"
#include "rask/testing/HostTestApi.h"

#include <regex>
#include <string>
#include <thread>
#include <vector>

using rask::LogManager;

namespace {

class LogManagerTest : public HostTest
{
protected:
    std::string ReadLog(const std::wstring& path) const { return testfiles::ReadBytes(path); }
};

// "2026-12-27T05:01:02.345+01:00 6 text\r\n" lines.
std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stepping over both end characters puts start on the next line. "a\r\nb\r\n" gives "a" at 0
    // and "b" at 3, and leaves start at 6, the size of the text.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    // For "a\r\nb" start stays at 3 while the size is 4, so a tail without CR LF fails here
    // instead of being dropped silently.
    EXPECT_EQ(start, bytes.size()) << "the log ends inside a line";
    return lines;
}

const std::regex kStamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");

TEST_F(LogManagerTest, LinesAreStampedTypedAndEndWithCrLfInUtf8)
{
    LogManager* log = LogManager::CreateOrGetForWrite(L"", L"", false);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetFilePath(), TempFile(L"config/log/tolvhost.log"));
    EXPECT_TRUE(log->WriteLine(6, L"LoadFamily:Name=泵 CategoryCode=PLUMBING_PUMP", false));
    EXPECT_TRUE(log->WriteLine(0, L"two\nlines", false));
    const std::vector<std::string> lines = LinesOf(ReadLog(log->GetFilePath()));
    ASSERT_EQ(lines.size(), 2u);
    const struct
    {
        // The expected bytes are the UTF-8 form of the one non-ASCII character. The line feed in
        // the second text comes back as a blank, so one call still makes one line.
        std::string typeAndText;
    } expected[] = {{" 6 LoadFamily:Name=\xE6\xB3\xB5 CategoryCode=PLUMBING_PUMP"}, {" 0 two lines"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t blank = lines[i].find(' ');
        EXPECT_TRUE(std::regex_match(lines[i].substr(0, blank), kStamp)) << lines[i];
        EXPECT_EQ(lines[i].substr(blank), expected[i].typeAndText);
    }
}

TEST_F(LogManagerTest, OneWriterPerNameAndFolderAppendingUnlessTruncated)
{
    const std::wstring folder = TempFile(L"logs");
    LogManager* first = LogManager::CreateOrGetForWrite(L"preload", folder, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LogManager::CreateOrGetForWrite(L"preload", folder + L"/", false), first);
    EXPECT_NE(LogManager::CreateOrGetForWrite(L"other", folder, false), first);
    EXPECT_EQ(first->GetFilePath(), folder + L"/preload.log");

    // Put at the path after the writer was obtained, so the two lines below show that the next
    // write appends to what the file then holds.
    testfiles::WriteBytes(first->GetFilePath(), "earlier\r\n");
    first->WriteLine(1, L"a", false);
    EXPECT_EQ(LinesOf(ReadLog(first->GetFilePath())).size(), 2u);
    EXPECT_EQ(LinesOf(ReadLog(first->GetFilePath())).front(), "earlier");

    // Truncation empties the file during this call, not at the next write, and the pointer
    // obtained earlier stays valid.
    EXPECT_EQ(LogManager::CreateOrGetForWrite(L"preload", folder, true), first);
    EXPECT_EQ(ReadLog(first->GetFilePath()), "");
    first->WriteLine(1, L"b", false);
    EXPECT_EQ(LinesOf(ReadLog(first->GetFilePath())).size(), 1u);
}

TEST_F(LogManagerTest, NamesThatAreNoFileNameGetNoWriter)
{
    // The explicit length 3 keeps the embedded null; without it the text would end at "a", which
    // is an acceptable name.
    const std::wstring names[] = {L".", L"..", L"a/b", L"a\\b", std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : names) {
        EXPECT_EQ(LogManager::CreateOrGetForWrite(name, TempFile(L"logs"), false), nullptr);
    }
}

TEST_F(LogManagerTest, TheDefaultFolderFollowsTheConfigurationFolder)
{
    LogManager* log = LogManager::CreateOrGetForWrite(L"", L"", false);
    log->WriteLine(0, L"first", false);
    rask::testing::HostTestApi::SetConfigDir(TempFile(L"second/"));
    // The pointer was obtained before the folder changed, yet this line lands in the new folder:
    // the path is not fixed when the writer is created.
    log->WriteLine(0, L"second", false);
    EXPECT_EQ(log->GetFilePath(), TempFile(L"second/log/tolvhost.log"));
    const std::vector<std::string> firstLines = LinesOf(ReadLog(TempFile(L"config/log/tolvhost.log")));
    const std::vector<std::string> secondLines = LinesOf(ReadLog(TempFile(L"second/log/tolvhost.log")));
    ASSERT_EQ(firstLines.size(), 1u);
    ASSERT_EQ(secondLines.size(), 1u);
    EXPECT_NE(firstLines[0].find(" 0 first"), std::string::npos);
    EXPECT_NE(secondLines[0].find(" 0 second"), std::string::npos);
}

TEST_F(LogManagerTest, LinesFromSeveralThreadsNeverMix)
{
    LogManager* log = LogManager::CreateOrGetForWrite(L"threads", TempFile(L"logs"), false);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        writers.emplace_back([log, t]() {
            for (int i = 0; i < kLines; ++i) {
                log->WriteLine(t, std::wstring(100, static_cast<wchar_t>(L'a' + t)), false);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::vector<std::string> lines = LinesOf(ReadLog(log->GetFilePath()));
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    for (const std::string& line : lines) {
        // Thread 2 writes type 2 and a hundred times 'c', so the type tells which letters must
        // follow. Reading one digit works for at most ten threads.
        const int type = line[line.find(' ') + 1] - '0';
        EXPECT_EQ(line.substr(line.size() - 100), std::string(100, static_cast<char>('a' + type)));
    }
}

TEST_F(LogManagerTest, EchoReachesTheLineListeners)
{
    std::vector<std::pair<std::wstring, bool>> seen;
    const int token = LogManager::AddLineListener(
        [&](const std::wstring&, const std::wstring& line, bool echo) { seen.emplace_back(line, echo); });
    LogManager* log = LogManager::CreateOrGetForWrite(L"echo", TempFile(L"logs"), false);
    log->WriteLine(2, L"shown", true);
    log->WriteLine(2, L"kept", false);
    // The listener holds a reference to seen, so it must be removed before seen goes out of scope.
    LogManager::RemoveLineListener(token);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].second);
    EXPECT_FALSE(seen[1].second);
    EXPECT_NE(seen[0].first.find(L" 2 shown"), std::wstring::npos);
}

} // namespace
