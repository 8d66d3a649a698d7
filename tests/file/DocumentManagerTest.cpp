/*
 * Checks how the document manager opens, closes, saves and identifies files, and how that shows in
 * the list of main documents and in the current view. The tests use real files in the temporary
 * folder: SavedFile writes one and closes its document, so a test starts from a file on disk that
 * is not open. Opening comes after that close because the manager refuses a file that is already
 * open. CurrentDocument gives the view side of the same state.
 */
#include "FileTestSupport.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/testing/SceneBuilder.h"

#include <gtest/gtest.h>

using namespace filetest;
using rask::IDocumentManager;

namespace {

class DocumentManagerTest : public HostTest
{
protected:
    // Tests dereference the result directly, so a manager must exist while a test body runs.
    static IDocumentManager& Manager() { return *IDocumentManager::Get(); }

    // A saved document with one level, closed again.
    std::wstring SavedFile(const std::wstring& name)
    {
        rask::testing::SceneBuilder scene(L"存档");
        scene.AddLevel(L"一层", 0.0);
        const std::wstring path = TempFile(name);
        std::wstring error;
        // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot be used in a
        // function that returns a path.
        EXPECT_TRUE(Manager().SaveDocument(scene.GetDocument(), path, error)) << Utf8(error);
        // Without this close the scene's document would stay in the open list, and tests that
        // count open documents or reopen the path would fail.
        EXPECT_TRUE(Manager().CloseDocument(scene.GetDocument()));
        return path;
    }
};

// Returns null when there is no current UI document, so a test can compare the result without a
// null check of its own.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

} // namespace

TEST_F(DocumentManagerTest, OpenedFileIsACurrentMainDocumentWithAViewUntilClosed)
{
    const std::wstring path = SavedFile(L"项目.vem");
    // Stays open throughout, so that closing the file under test leaves a document to become
    // current again.
    rask::testing::SceneBuilder other(L"另一个");
    std::wstring error;
    rask::IDocument* document = Manager().OpenDocument(path, error);
    ASSERT_NE(document, nullptr) << Utf8(error);

    EXPECT_EQ(CurrentDocument(), document);
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument()->GetAllUiViews().size(), 1u);
    // The order matters here: the documents are listed as they were opened, the scene's first.
    EXPECT_EQ(Manager().GetOpenMainDocuments(),
              (std::vector<rask::IDocument*>{other.GetDocument(), document}));
    EXPECT_EQ(document->GetFilePath(), path);
    EXPECT_EQ(vem::LevelUtils::GetLevels(document).size(), 1u);

    EXPECT_TRUE(Manager().CloseDocument(document));
    EXPECT_FALSE(Manager().CloseDocument(document));
    EXPECT_EQ(Manager().GetOpenMainDocuments(), std::vector<rask::IDocument*>{other.GetDocument()});
    EXPECT_EQ(CurrentDocument(), other.GetDocument());
    EXPECT_FALSE(Manager().CloseDocument(nullptr));
}

TEST_F(DocumentManagerTest, IsOpenAsMainDocumentComparesCanonicalPaths)
{
    const std::wstring path = SavedFile(L"项目.vem");
    const std::wstring other = SavedFile(L"其他.vem");
    // The folder must exist for "sub/../" to be a real route to the file.
    std::filesystem::create_directories(TempPath() / "sub");
    std::filesystem::create_symlink(FsPath(path), TempPath() / "link.vem");
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(path));

    std::wstring error;
    rask::IDocument* document = Manager().OpenDocument(path, error);
    ASSERT_NE(document, nullptr) << Utf8(error);
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(path));
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(TempFile(L"sub/../项目.vem")));
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(TempFile(L"link.vem")));
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(TempFile(L"./项目.vem")));
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(other));
    // A leading part of the open path must not match, so the comparison covers the whole name.
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(TempFile(L"项目.ve")));
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(std::wstring()));

    // The same file, by another name, is not opened twice.
    EXPECT_EQ(Manager().OpenDocument(TempFile(L"link.vem"), error), nullptr);
    EXPECT_NE(error.find(L"already open"), std::wstring::npos) << Utf8(error);
    EXPECT_EQ(Manager().GetOpenMainDocuments().size(), 1u);

    // Saved under another name, the document is open as that file and no longer as the first.
    const std::wstring renamed = TempFile(L"改名.vem");
    ASSERT_TRUE(Manager().SaveDocument(document, renamed, error)) << Utf8(error);
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(renamed));
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(path));

    ASSERT_TRUE(Manager().CloseDocument(document));
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(renamed));
}

TEST_F(DocumentManagerTest, NonAsciiFileAndFolderNamesAreUtf8OnDisk)
{
    std::filesystem::create_directories(FsPath(TempFile(L"项目 文件夹 ÄÖ")));
    const std::wstring path = TempFile(L"项目 文件夹 ÄÖ/管道 ñ 日本.vem");
    rask::testing::SceneBuilder scene(L"名称 ÄÖ");
    scene.AddElement(L"元素", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    std::wstring error;
    ASSERT_TRUE(Manager().SaveDocument(scene.GetDocument(), path, error)) << Utf8(error);
    ASSERT_TRUE(Manager().CloseDocument(scene.GetDocument()));

    // The bytes of the name are the UTF-8 of the text.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(TempPath() /
                                         "\xe9\xa1\xb9\xe7\x9b\xae \xe6\x96\x87\xe4\xbb\xb6\xe5\xa4\xb9 "
                                         "\xc3\x84\xc3\x96" /
                                         "\xe7\xae\xa1\xe9\x81\x93 \xc3\xb1 \xe6\x97\xa5\xe6\x9c\xac.vem"));
    rask::IDocument* document = Manager().OpenDocument(path, error);
    ASSERT_NE(document, nullptr) << Utf8(error);
    EXPECT_EQ(document->GetName(), L"名称 ÄÖ");
    EXPECT_EQ(document->GetFilePath(), path);
    EXPECT_TRUE(Manager().IsOpenAsMainDocument(path));
    // This overload takes no path and writes to the file the document was opened from, which the
    // next check reads back.
    ASSERT_TRUE(Manager().SaveDocument(document, error)) << Utf8(error);
    EXPECT_NE(ReadBytes(path).find("\"\xe5\x85\x83\xe7\xb4\xa0\""), std::string::npos)
        << "names are raw UTF-8";
}

TEST_F(DocumentManagerTest, ReadDocumentFileOpensNothing)
{
    const std::wstring path = SavedFile(L"链接.vem");
    std::wstring error;
    // The caller owns this document, so it goes away with the pointer and is not passed to
    // CloseDocument.
    rask::OwnerPtr<rask::IDocument> document = IDocumentManager::ReadDocumentFile(path, error);
    ASSERT_NE(document, nullptr) << Utf8(error);
    EXPECT_EQ(document->GetFilePath(), path);
    EXPECT_EQ(vem::LevelUtils::GetLevels(document.get()).size(), 1u);
    EXPECT_TRUE(Manager().GetOpenMainDocuments().empty());
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(path));
    EXPECT_EQ(CurrentDocument(), nullptr);
}
