#include "HostTest.h"
#include "TestFiles.h"

#include "rask/FileSystem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

using rask::AtomicFileStream;
namespace fs = std::filesystem;

namespace {

class AtomicFileStreamTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_target = TempFile(L"out/plan.json");
        fs::create_directories(TempPath() / "out");
    }

    // Every name in the target's folder but the target.
    std::vector<std::string> Others() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(TempPath() / "out")) {
            if (entry.path().filename() != "plan.json") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    static mode_t ModeOf(const std::wstring& path)
    {
        struct stat st
        {};
        stat(testfiles::Utf8(path).c_str(), &st);
        return st.st_mode & 07777;
    }

    std::wstring m_target;
};

TEST_F(AtomicFileStreamTest, ACommitReplacesTheTargetAndKeepsItsMode)
{
    testfiles::WriteBytes(m_target, "earlier");
    ASSERT_EQ(chmod(testfiles::Utf8(m_target).c_str(), 0640), 0);
    {
        AtomicFileStream out(m_target);
        ASSERT_TRUE(out.IsOpen()) << testfiles::Utf8(out.GetError());
        out.Stream() << "[\n" << std::string(200000, 'x') << "]\n";
        EXPECT_EQ(testfiles::ReadBytes(m_target), "earlier") << "replaced before the commit";
        EXPECT_EQ(Others().size(), 1u);
        EXPECT_TRUE(out.Commit()) << testfiles::Utf8(out.GetError());
        EXPECT_FALSE(out.Commit()) << "committed twice";
    }
    EXPECT_EQ(testfiles::ReadBytes(m_target), "[\n" + std::string(200000, 'x') + "]\n");
    EXPECT_EQ(ModeOf(m_target), 0640u);
    EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFileStreamTest, ANewFileGetsTheModeOfTheUmask)
{
    const mode_t previous = umask(027);
    {
        AtomicFileStream out(m_target);
        out.Stream() << "new";
        EXPECT_TRUE(out.Commit());
    }
    umask(previous);
    EXPECT_EQ(testfiles::ReadBytes(m_target), "new");
    EXPECT_EQ(ModeOf(m_target), 0640u);
}

TEST_F(AtomicFileStreamTest, AFailureAbandonOrDestructionLeavesTheEarlierFileAndNoTemporaryOne)
{
    const struct
    {
        const char* name;
        std::function<bool(AtomicFileStream&, const std::wstring& target)> end;
    } cases[] = {
        {"a failed write",
         [](AtomicFileStream& out, const std::wstring&) {
             out.Stream().setstate(std::ios::badbit);
             return out.Commit();
         }},
        {"a rename that fails",
         [](AtomicFileStream& out, const std::wstring& target) {
             fs::remove(testfiles::FsPath(target));
             fs::create_directories(testfiles::FsPath(target) / "kept");
             return out.Commit();
         }},
        {"abandon",
         [](AtomicFileStream& out, const std::wstring&) {
             out.Abandon();
             return out.Commit();
         }},
        {"destruction", [](AtomicFileStream&, const std::wstring&) { return false; }},
    };
    for (const auto& c : cases) {
        fs::remove_all(testfiles::FsPath(m_target));
        testfiles::WriteBytes(m_target, "earlier");
        {
            AtomicFileStream out(m_target);
            ASSERT_TRUE(out.IsOpen()) << c.name;
            out.Stream() << "new bytes";
            EXPECT_FALSE(c.end(out, m_target)) << c.name;
        }
        if (fs::is_directory(testfiles::FsPath(m_target))) {
            EXPECT_TRUE(fs::is_directory(testfiles::FsPath(m_target) / "kept")) << c.name;
        } else {
            EXPECT_EQ(testfiles::ReadBytes(m_target), "earlier") << c.name;
        }
        EXPECT_TRUE(Others().empty()) << c.name;
    }
}

TEST_F(AtomicFileStreamTest, FollowsTheSaveRulesOfTheAtomicWriter)
{
    // A stale temporary file of the same target is removed; a read-only target and a folder are refused.
    const std::string stale = testfiles::Utf8(rask::FileUtility::TempSaveName(L"plan.json")) + "Ab12Cd";
    testfiles::WriteBytes(TempFile(L"out/") + rask::StringUtil::ToWString(stale), "left by a killed save");
    {
        AtomicFileStream out(m_target);
        EXPECT_TRUE(out.IsOpen());
        EXPECT_EQ(Others().size(), 1u);
        EXPECT_NE(Others().front(), stale);
    }
    testfiles::WriteBytes(m_target, "read-only");
    ASSERT_EQ(chmod(testfiles::Utf8(m_target).c_str(), 0444), 0);
    EXPECT_FALSE(AtomicFileStream(m_target).IsOpen());
    EXPECT_FALSE(AtomicFileStream(TempFile(L"out")).IsOpen());
    EXPECT_EQ(testfiles::ReadBytes(m_target), "read-only");

    // A symbolic link is saved into its target and stays a link.
    const std::wstring real = TempFile(L"out/real.json");
    const std::wstring link = TempFile(L"out/link.json");
    testfiles::WriteBytes(real, "old");
    fs::create_symlink(testfiles::FsPath(real), testfiles::FsPath(link));
    AtomicFileStream out(link);
    out.Stream() << "through the link";
    EXPECT_TRUE(out.Commit());
    EXPECT_TRUE(fs::is_symlink(testfiles::FsPath(link)));
    EXPECT_EQ(testfiles::ReadBytes(real), "through the link");
}

} // namespace
