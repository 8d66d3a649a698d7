/*
 * Checks the path functions as pure text work, with tables of inputs and expected results and no
 * access to the disk. Both kinds of slash are accepted and results use forward ones. Joining and
 * splitting leave dot components alone, normalizing resolves them, and two predicates decide
 * whether a text may be used as a relative path or a single file name.
 */
#include "rask/FilePath.h"
#include "rask/StringUtil.h"

#include <gtest/gtest.h>

using namespace rask;

TEST(FilePathTest, Combine)
{
    struct Case
    {
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* expected;
    };
    // However many slashes meet at the joint, one remains, and a leading slash on the right side
    // does not make it replace the left. An empty side adds no slash. Dots stay: "../up" with
    // "./here" is "../up/./here".
    const Case cases[] = {
        {L"a", L"b", L"a/b"},
        {L"a/", L"b", L"a/b"},
        {L"a", L"/b", L"a/b"},
        {L"a//", L"//b", L"a/b"},
        {L"C:\\data\\", L"lib\\阀门.kef", L"C:/data/lib/阀门.kef"},
        {L"/home/user/", L"x.kef", L"/home/user/x.kef"},
        {L"", L"b\\c", L"b/c"},
        {L"a\\b", L"", L"a/b"},
        {L"../up", L"./here", L"../up/./here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, FilePath::Combine(c.left, c.right))
            << StringUtil::ToString(c.left) << " + " << StringUtil::ToString(c.right);
    }
}

TEST(FilePathTest, PartsOfAPath)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* fileName;
        const wchar_t* stem;
        const wchar_t* extension;
        const wchar_t* directory;
    };
    // The extension starts at the last dot, unless that dot begins or ends the name: ".bashrc" and
    // "name." have none. The directory loses its trailing slash except at a root, so "/file.txt"
    // gives "/" and "C:\file.kef" gives "C:/".
    const Case cases[] = {
        {L"C:\\dir\\file.kef", L"file.kef", L"file", L".kef", L"C:/dir"},
        {L"/a/b/archive.tar.gz", L"archive.tar.gz", L"archive.tar", L".gz", L"/a/b"},
        {L"/a/b.d/noext", L"noext", L"noext", L"", L"/a/b.d"},
        {L".bashrc", L".bashrc", L".bashrc", L"", L""},
        {L"name.", L"name.", L"name.", L"", L""},
        {L"/file.txt", L"file.txt", L"file", L".txt", L"/"},
        {L"dir/sub/", L"", L"", L"", L"dir/sub"},
        {L"dir//file.PNG", L"file.PNG", L"file", L".PNG", L"dir"},
        {L"C:\\file.kef", L"file.kef", L"file", L".kef", L"C:/"},
        {L"项目/模型.json", L"模型.json", L"模型", L".json", L"项目"},
    };
    for (const Case& c : cases) {
        const std::string label = StringUtil::ToString(c.path);
        EXPECT_EQ(c.fileName, FilePath::GetFileName(c.path)) << label;
        EXPECT_EQ(c.stem, FilePath::GetFileNameWithoutExtension(c.path)) << label;
        EXPECT_EQ(c.extension, FilePath::GetExtension(c.path)) << label;
        EXPECT_EQ(c.directory, FilePath::GetDirectoryName(c.path)) << label;
    }
}

TEST(FilePathTest, RelativeAndNormalized)
{
    struct Case
    {
        const wchar_t* path;
        bool relative;
        const wchar_t* normalized;
    };
    // ".." removes the component before it; with nothing to remove it stays in a relative path and
    // disappears at a root, so "../x/../y" is "../y" and "/../a" is "/a". A trailing slash is
    // kept, a path that cancels out becomes ".", and "~" is an ordinary name.
    const Case cases[] = {
        {L"a\\b\\..\\c", true, L"a/c"},
        {L"/a/./b//c/", false, L"/a/b/c/"},
        {L"../x/../y", true, L"../y"},
        {L"/../a", false, L"/a"},
        {L"a/..", true, L"."},
        {L"./", true, L"./"},
        {L"\\\\server\\share", false, L"/server/share"},
        {L"C:\\a\\..\\b", false, L"C:/b"},
        {L"C:/", false, L"C:/"},
        {L"~/x", true, L"~/x"},
        {L"", true, L""},
    };
    for (const Case& c : cases) {
        const std::string label = StringUtil::ToString(c.path);
        EXPECT_EQ(c.relative, FilePath::IsRelativePath(c.path)) << label;
        EXPECT_EQ(c.normalized, FilePath::Normalize(c.path)) << label;
    }
}

TEST(FilePathTest, CombineOfThreeParts)
{
    EXPECT_EQ(FilePath::Combine(L"/out/", L"PlumbingPump", L"sub\\水泵A.kef"),
              L"/out/PlumbingPump/sub/水泵A.kef");
    // An empty middle part must not leave a double slash.
    EXPECT_EQ(FilePath::Combine(L"a", L"", L"c"), L"a/c");
}

TEST(FilePathTest, PlainRelativePathsStayBelowWhereTheyAreJoined)
{
    // Two dots matter only as a whole component, so "a..b" passes.
    const std::wstring accepted[] = {L"x.kef", L"sub/x.kef", L"sub\\deeper\\x.kef", L"a..b/.x",
                                     L"泵/水泵A.kef"};
    for (const std::wstring& path : accepted) {
        EXPECT_TRUE(FilePath::IsPlainRelativePath(path)) << StringUtil::ToString(path);
    }
    // "c:x.kef" is refused although no slash follows the drive. The last entry needs its explicit
    // length, since a plain literal would end at the NUL and test just "a".
    const std::wstring refused[] = {
        L"",         L"/abs/x.kef",  L"\\x.kef",      L"C:\\x.kef", L"c:x.kef",
        L"../x.kef", L"sub/../../x", L"a/./b",        L"a//b",      L"a/",
        L".",        L"..",          L"..\\evil.kef", L"sub\\..",   std::wstring(L"a\0b", 3)};
    for (const std::wstring& path : refused) {
        EXPECT_FALSE(FilePath::IsPlainRelativePath(path)) << StringUtil::ToString(path);
    }
}

TEST(FilePathTest, PlainFileNamesAreOneNameInsideTheirFolder)
{
    // "C:x" passes as a file name, while the relative path check above refuses a drive prefix.
    const std::wstring accepted[] = {L"泵A", L"a..b", L".x", L"C:x", L"a b"};
    for (const std::wstring& name : accepted) {
        EXPECT_TRUE(FilePath::IsPlainFileName(name)) << StringUtil::ToString(name);
    }
    const std::wstring refused[] = {L"",     L".",    L"..", L"a/b",
                                    L"a\\b", L"../x", L"/",  std::wstring(L"a\0b", 3)};
    for (const std::wstring& name : refused) {
        EXPECT_FALSE(FilePath::IsPlainFileName(name)) << StringUtil::ToString(name);
    }
}
