/*
 * Runs the file functions against real files in the fixture's temporary folder: choosing the temp
 * directory, replacing files atomically, reading with a size limit, copying, removing and testing
 * whether a path lies inside a folder. Expected states are set up and verified with
 * std::filesystem and POSIX calls, not with the functions under test. Several tests depend on
 * permissions, FIFOs and symbolic links, so they need a POSIX system.
 */
#include "FoundationTest.h"

#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace rask;
namespace fs = std::filesystem;

using FileSystemTest = FoundationTest;

namespace {

// Follows links, so it reports the mode of the target.
mode_t ModeOf(const fs::path& path)
{
    // Zeroed, so a failed stat gives mode 0 and not leftover stack contents.
    struct stat st
    {};
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    return st.st_mode & 07777;
}

} // namespace

TEST_F(FileSystemTest, TempDirFollowsOverrideThenTmpdir)
{
    const std::wstring redirected = TempFile(L"elsewhere");
    rask::testing::HostTestApi::SetTempDir(redirected);
    EXPECT_EQ(redirected + L"/", FileSystem::GetTempDirPath());

    // An empty path clears the override. It has to go first, because it would win over TMPDIR.
    rask::testing::HostTestApi::SetTempDir(std::wstring());
    const std::string tmpdir = (TempPath() / "envtmp").string();
    // Needs a name: a temporary would be destroyed at the end of this statement, before the
    // variable is read.
    const ScopedEnv env("TMPDIR", tmpdir.c_str());
    EXPECT_EQ(StringUtil::ToWString(tmpdir) + L"/", FileSystem::GetTempDirPath());
}

TEST_F(FileSystemTest, DefaultTempDirIsPrivateToTheUser)
{
    rask::testing::HostTestApi::SetTempDir(std::wstring());
    // The default is reached only with neither an override nor TMPDIR present.
    const ScopedEnv env("TMPDIR", nullptr);
    const std::wstring dir = FileSystem::GetTempDirPath();
    const std::wstring expectedStart = L"/tmp/tolvhost-" + std::to_wstring(getuid());
    // rfind from position 0 is a prefix test; what may follow the user id is left open.
    ASSERT_EQ(0u, dir.rfind(expectedStart, 0)) << StringUtil::ToString(dir);
    ASSERT_EQ(L'/', dir.back());

    // The path ends in a slash, so parent_path() below yields the same folder without it. That
    // matters for lstat, which would follow a link if the slash were still there.
    const fs::path path(StringUtil::ToString(dir));
    struct stat st
    {};
    // lstat: the folder itself must not be a link.
    ASSERT_EQ(0, lstat(path.parent_path().c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(getuid(), st.st_uid);
    EXPECT_EQ(0700u, st.st_mode & 07777);

    // Opened up by someone: closed again before it is handed out.
    chmod(StringUtil::ToString(dir).c_str(), 0755);
    // The same folder must be repaired and returned, not swapped for another one.
    EXPECT_EQ(dir, FileSystem::GetTempDirPath());
    EXPECT_EQ(0700u, ModeOf(path));
}

TEST_F(FileSystemTest, WriteAllAtomicallyReplacesTheWholeFile)
{
    // The explicit length of 17 carries the bytes past the NUL. CR LF and 0xff would show up any
    // text translation or re-encoding.
    const std::string bytes("line 1\r\n\0binary\xff\n", 17);
    const std::wstring file = TempFile(L"模型.json");
    // Longer than the second content, so an overwrite without truncation would leave a visible
    // tail.
    ASSERT_TRUE(FileUtility::WriteAllAtomically(file, "old content that is longer than the new one"));
    ASSERT_TRUE(FileUtility::WriteAllAtomically(file, bytes));

    // The name on disk is UTF-8 whatever the process locale.
    EXPECT_EQ(bytes, ReadFileBytes(TempPath() / "\xe6\xa8\xa1\xe5\x9e\x8b.json"));
    std::string read;
    // The limit equals the size and is still enough.
    ASSERT_TRUE(FileUtility::ReadAll(file, read, bytes.size()));
    EXPECT_EQ(bytes, read);

    // Nothing of the temporary file is left next to it.
    int entries = 0;
    // Only regular files count, as the fixture keeps a "tmp" folder here as well.
    for (const auto& entry : fs::directory_iterator(TempPath())) {
        entries += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(1, entries);
}

TEST_F(FileSystemTest, WriteAllAtomicallyKeepsPermissionsAndFailsCleanly)
{
    const fs::path file = TempPath() / "settings.cfg";
    WriteFileBytes(file, "a");
    // 0640 differs from what common umasks give a new file, so the mode must have been carried
    // over from the replaced one.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(FileUtility::WriteAllAtomically(TempFile(L"settings.cfg"), "b"));
    EXPECT_EQ(0640u, ModeOf(file));
    EXPECT_EQ("b", ReadFileBytes(file));

    // Writing does not create missing parent folders.
    EXPECT_FALSE(FileUtility::WriteAllAtomically(TempFile(L"missing/file.txt"), "x"));
    EXPECT_FALSE(fs::exists(TempPath() / "missing"));
    // A path that ends in a slash has no file name to write to.
    EXPECT_FALSE(FileUtility::WriteAllAtomically(TempFile(L"dir/"), "x"));
}

// Every refusal says why and leaves the bytes alone; a FIFO in the file's place is refused at once
// instead of waiting for a writer.
TEST_F(FileSystemTest, ReadAllRefusesWhatIsNoFileOrTooLargeAndSaysWhy)
{
    WriteFileBytes(TempPath() / "five.txt", "12345");
    WriteFileBytes(TempPath() / "large.bin", "");
    // Sets the size to one byte over 2 MiB, 2097153, without building that much data.
    fs::resize_file(TempPath() / "large.bin", 2 * 1024 * 1024 + 1);
    ASSERT_EQ(0, mkfifo((TempPath() / "fifo").c_str(), 0600));
    // The refusal has to look at the link's target, since the link itself is not the FIFO.
    fs::create_symlink(TempPath() / "fifo", TempPath() / "link-to-fifo");
    fs::create_directory(TempPath() / "folder");
    struct Case
    {
        const wchar_t* name;
        std::uintmax_t maxBytes;
        const wchar_t* error;
    };
    // The actual size is given in plain bytes and the limit in the unit that suits it: 4 bytes, 4
    // KiB for 4096, 2 MiB.
    const Case cases[] = {
        {L"absent", 100, L"no such file"},
        {L"folder", 100, L"is not a file"},
        {L"fifo", 100, L"is not a file"},
        {L"link-to-fifo", 100, L"is not a file"},
        {L"five.txt", 4, L"is 5 bytes, more than the 4 bytes it may have"},
        {L"large.bin", 2 * 1024 * 1024, L"is 2097153 bytes, more than the 2 MiB it may have"},
        {L"large.bin", 4096, L"is 2097153 bytes, more than the 4 KiB it may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringUtil::ToString(c.name));
        // A marker that shows whether a refused read touched the output.
        std::string bytes = "unchanged";
        std::wstring error;
        EXPECT_FALSE(FileUtility::ReadAll(TempFile(c.name), bytes, error, c.maxBytes));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ("unchanged", bytes);
    }
    std::string bytes;
    std::wstring error;
    // Five bytes with a limit of 5: the limit is inclusive.
    EXPECT_TRUE(FileUtility::ReadAll(TempFile(L"five.txt"), bytes, error, 5));
    EXPECT_EQ("12345", bytes);
}

TEST_F(FileSystemTest, ReadCopyAndRemove)
{
    std::string bytes = "unchanged";
    EXPECT_FALSE(FileUtility::ReadAll(TempFile(L"absent"), bytes, 100));
    EXPECT_FALSE(FileUtility::ReadAll(TempFile(L"tmp"), bytes, 100)) << "a folder is not a file";
    WriteFileBytes(TempPath() / "five.txt", "12345");
    EXPECT_FALSE(FileUtility::ReadAll(TempFile(L"five.txt"), bytes, 4)) << "over the limit";
    EXPECT_EQ("unchanged", bytes);
    EXPECT_TRUE(FileUtility::ReadAll(TempFile(L"five.txt"), bytes, 5));
    EXPECT_EQ("12345", bytes);

    // failIfExists: an existing target is kept and the copy fails; without it the target is replaced.
    struct CopyCase
    {
        bool targetExists;
        bool failIfExists;
        bool copied;
        const char* target;
    };
    // All four combinations; only an existing target together with failIfExists stops the copy.
    // The last field is the target's content afterwards.
    for (const CopyCase& copy : {CopyCase{true, true, false, "old"}, CopyCase{true, false, true, "new"},
                                 CopyCase{false, true, true, "new"}, CopyCase{false, false, true, "new"}}) {
        SCOPED_TRACE(std::to_string(copy.targetExists) + " " + std::to_string(copy.failIfExists));
        WriteFileBytes(TempPath() / "from.txt", "new");
        // Clears what the previous row left. fs::remove just returns false when there is nothing,
        // as in the first row.
        fs::remove(TempPath() / "to.txt");
        if (copy.targetExists) {
            WriteFileBytes(TempPath() / "to.txt", "old");
        }
        EXPECT_EQ(FileUtility::CopyFileW(TempFile(L"from.txt"), TempFile(L"to.txt"), copy.failIfExists),
                  copy.copied);
        EXPECT_EQ(copy.target, ReadFileBytes(TempPath() / "to.txt"));
        // A missing source fails whatever the flag says.
        EXPECT_FALSE(FileUtility::CopyFileW(TempFile(L"absent"), TempFile(L"copy.txt"), copy.failIfExists));
    }

    EXPECT_TRUE(FileSystem::RemoveFile(TempFile(L"to.txt")));
    // The second removal finds nothing, and that counts as failure.
    EXPECT_FALSE(FileSystem::RemoveFile(TempFile(L"to.txt")));
    // RemoveFile must leave folders alone; the next line confirms that this one survived.
    EXPECT_FALSE(FileSystem::RemoveFile(TempFile(L"tmp")));
    EXPECT_TRUE(fs::is_directory(TempPath() / "tmp"));
}

TEST_F(FileSystemTest, FileInfoAndDirectories)
{
    WriteFileBytes(TempPath() / "five.bin", "12345");
    const FileInfo file(TempFile(L"five.bin"));
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_EQ(5, file.Size());

    const FileInfo missing(TempFile(L"none"));
    EXPECT_FALSE(missing.Exists());
    // -1 keeps a missing file apart from an empty one.
    EXPECT_EQ(-1, missing.Size());

    EXPECT_TRUE(FileUtility::CreateDirectories(TempFile(L"a/b/c")));
    EXPECT_TRUE(FileUtility::CreateDirectories(TempFile(L"a/b/c"))) << "an existing folder is fine";
    EXPECT_TRUE(FileSystem::IsDirectory(TempFile(L"a/b/c")));
    EXPECT_TRUE(FileInfo(TempFile(L"a/b")).IsDirectory());
    // A regular file stands where a parent folder would be needed.
    EXPECT_FALSE(FileUtility::CreateDirectories(TempFile(L"five.bin/sub")));

    const std::wstring cwd = FileSystem::GetWorkingDirPath();
    EXPECT_EQ(L'/', cwd.back());
    // Compares the folders themselves, because the two spellings may differ, at least by the
    // trailing slash.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), fs::path(StringUtil::ToString(cwd))));
}

TEST_F(FileSystemTest, IsWithinFolderResolvesLinksOfTheExistingPart)
{
    const fs::path root = TempPath() / "root";
    fs::create_directories(root / "sub");
    fs::create_directories(TempPath() / "outside");
    // Shares its first letters with "root", so a bare text prefix test would wrongly accept paths
    // in it.
    fs::create_directories(TempPath() / "rootx");
    fs::create_symlink(TempPath() / "outside", root / "out-link");
    // The opposite case: spelled outside the folder, but leading into it.
    fs::create_symlink(root / "sub", TempPath() / "in-link");
    WriteFileBytes(TempPath() / "outside" / "f.kef", "x");
    fs::create_symlink(TempPath() / "outside" / "f.kef", root / "file-link.kef");
    // Links whose targets do not exist (yet): writing through them would create the target outside.
    fs::create_symlink(TempPath() / "outside" / "new.kef", root / "dangling.kef");
    fs::create_symlink(TempPath() / "outside" / "newdir", root / "dangling-dir");
    const std::wstring folder = FilePath::FromFsPath(root);
    struct Case
    {
        std::wstring path;
        bool within;
    };
    // The folder is not within itself, with or without a slash. Parts that do not exist yet are
    // fine, as in "new/deeper/x.kef". In "sub/../../outside" the first ".." returns to root and
    // the second leaves it.
    const Case cases[] = {
        {folder + L"/sub/x.kef", true},
        {folder + L"/new/deeper/x.kef", true},
        {folder + L"/sub", true},
        {folder, false},
        {folder + L"/", false},
        {folder + L"/sub/../../outside/x.kef", false},
        {folder + L"/out-link/x.kef", false},
        {folder + L"/file-link.kef", false},
        {folder + L"/dangling.kef", false},
        {folder + L"/dangling-dir/x.kef", false},
        {FilePath::FromFsPath(TempPath() / "rootx" / "x.kef"), false},
        {FilePath::FromFsPath(TempPath() / "in-link" / "x.kef"), true},
        {L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtility::IsWithinFolder(c.path, folder), c.within) << StringUtil::ToString(c.path);
    }
    // A trailing slash on the folder changes nothing, and an empty folder contains nothing.
    EXPECT_TRUE(FileUtility::IsWithinFolder(folder + L"/sub/x.kef", folder + L"/"));
    EXPECT_FALSE(FileUtility::IsWithinFolder(folder + L"/sub/x.kef", L""));
}
