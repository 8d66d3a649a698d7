// The recursive collector of component files over real folders: the order, the filters and the links that
// would lead out of the chosen folder or round in a loop.
#include "FamilyFileCollector.h"

#include "HostTest.h"
#include "TestFiles.h"

#include "rask/StringUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The match ignores case: c.KEF is expected in the listing below.
const QStringList kKefFilter = {QStringLiteral("*.kef")};

} // namespace

class FamilyFileCollectorTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The name holds a space and a non-ASCII character, so each test also takes such a path
        // through the conversions between fs::path, QString and std::wstring.
        m_root = TempPath() / "族 库";
        m_outside = TempPath() / "外面";
        fs::create_directories(m_root);
        fs::create_directories(m_outside);
        // Lies beside the root, so it can turn up in a listing only if the walk follows a link out
        // of the chosen folder.
        Touch(m_outside / "哨兵.kef");
    }

    static void Touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        testfiles::WriteBytes(rask::StringUtil::ToWString(file.string()), "{}");
    }

    std::wstring Under(const std::string& relative) const
    {
        return rask::StringUtil::ToWString((m_root / relative).string());
    }

    std::vector<std::wstring> Collect() const
    {
        return tolv::CollectFilesRecursively(QDir(QString::fromStdString(m_root.string())), kKefFilter);
    }

    fs::path m_root;
    fs::path m_outside;
};

TEST_F(FamilyFileCollectorTest, ListsOwnFilesInNameOrderThenEachSubfolderAtAnyDepth)
{
    // Files of a folder come before those of its subfolders, so z/3.kef precedes z/y/2.kef. Hidden
    // files, hidden folders, other extensions and empty folders add nothing.
    for (const char* name : {"b.kef", "A.kef", "c.KEF", "note.txt", ".hidden.kef", "z/3.kef", "z/y/2.kef",
                             "Y/1.kef", "Y/x/deep/0.kef", ".secret/h.kef", "empty/"}) {
        const std::string relative = name;
        // A trailing slash marks an entry to be made as an empty folder instead of a file.
        if (relative.back() == '/') {
            fs::create_directories(m_root / relative);
        } else {
            Touch(m_root / relative);
        }
    }
    const std::vector<std::wstring> expected = {Under("A.kef"),    Under("b.kef"),          Under("c.KEF"),
                                                Under("Y/1.kef"),  Under("Y/x/deep/0.kef"), Under("z/3.kef"),
                                                Under("z/y/2.kef")};
    EXPECT_EQ(Collect(), expected);
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(FamilyFileCollectorTest, ALinkToAnAncestorEndsTheWalkWithEachFileOnce)
{
    Touch(m_root / "a.kef");
    Touch(m_root / "sub/b.kef");
    Touch(m_root / "sub/deeper/c.kef");
    // The first two links point back up the tree and would loop without end if followed blindly.
    // The third, zz, points to a sibling that has already been listed, so following it would give
    // its files twice.
    fs::create_directory_symlink(m_root, m_root / "sub/root");
    fs::create_directory_symlink(m_root / "sub", m_root / "sub/deeper/up");
    fs::create_directory_symlink(m_root / "sub", m_root / "zz");
    EXPECT_EQ(Collect(),
              (std::vector<std::wstring>{Under("a.kef"), Under("sub/b.kef"), Under("sub/deeper/c.kef")}));
}

TEST_F(FamilyFileCollectorTest, AFolderIsListedUnderItsOwnPathAndNotUnderALinkThatSortsBefore)
{
    Touch(m_root / "TA/x.kef");
    Touch(m_root / ".hidden/h.kef");
    fs::create_directory_symlink(m_root / "TA", m_root / "AA");
    // HH/h.kef is expected after TA/x.kef although HH sorts before TA: the real folder is listed
    // ahead of the linked ones.
    fs::create_directory_symlink(m_root / ".hidden", m_root / "HH");
    // A hidden folder is reached only through its link.
    EXPECT_EQ(Collect(), (std::vector<std::wstring>{Under("TA/x.kef"), Under("HH/h.kef")}));
}

TEST_F(FamilyFileCollectorTest, LinksLeadingOutsideAreSkippedWithAWarning)
{
    Touch(m_root / "a.kef");
    Touch(m_root / "inner/b.kef");
    fs::create_directory_symlink(m_outside, m_root / "out");
    fs::create_symlink(m_outside / "哨兵.kef", m_root / "escape.kef");
    // This link stays inside the root, so alias.kef is listed under its own name next to the b.kef
    // it points to.
    fs::create_symlink(m_root / "inner/b.kef", m_root / "inner/alias.kef");

    // A link to a file inside is a file of the folder like any other.
    EXPECT_EQ(Collect(),
              (std::vector<std::wstring>{Under("a.kef"), Under("inner/alias.kef"), Under("inner/b.kef")}));
    const std::vector<std::wstring> warnings = m_warnings->Texts();
    // One warning for each link that leads out, the file link before the folder link, and each
    // names the path of the link inside the root.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(Under("escape.kef")), std::wstring::npos);
    EXPECT_NE(warnings[1].find(Under("out")), std::wstring::npos);
}

TEST_F(FamilyFileCollectorTest, AMissingFolderGivesNothing)
{
    // The folder was never created; the collector answers with an empty list.
    EXPECT_TRUE(
        tolv::CollectFilesRecursively(QDir(QString::fromStdString((m_root / "无").string())), kKefFilter)
            .empty());
}
