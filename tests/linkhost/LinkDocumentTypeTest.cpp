/*
 * Checks how a link type loads, reloads and unloads another document from disk, and how the copies
 * placed in the host document follow it. SetUp writes a model of two boxes and builds a scene as
 * the host; the tests then act on the link type inside user transactions and read back statuses,
 * stamps, boxes and undo steps. A link keeps a stamp of the file it loaded, and its update state
 * tells whether the bytes now on disk still match. A model file must be closed again before it can
 * be linked.
 */
#include "HostTest.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FilePath.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElementFilter.h"
#include "rask/IGenericElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"
#include "rask/MoveUtils.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using rask::ElementId;
using rask::ILinkDocumentElement;
using rask::ILinkDocumentType;
using rask::Vector3d;

namespace {

namespace fs = std::filesystem;

const rask::UniIdentity& Generic()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    // Binary on both the write and the read side, so the bytes on disk are exactly those of the
    // string; the update state depends on single bytes.
    std::ofstream out(rask::FilePath::ToFsPath(path), std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadText(const std::wstring& path)
{
    std::ifstream in(rask::FilePath::ToFsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// A host document and, on disk, a model with two boxes to link.
class LinkDocumentTypeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_modelPath = TempFile(L"链接模型.vem");
        // Together the boxes span (0, 0, 0) to (4000, 2000, 1000), the figures the tests expect
        // for a copy placed without an offset.
        WriteModel(m_modelPath, {{{0, 0, 0}, {1000, 1000, 1000}}, {{3000, 0, 0}, {4000, 2000, 500}}});
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"主项目");
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // A saved model of boxes, closed again.
    static void WriteModel(const std::wstring& path, const std::vector<std::pair<Vector3d, Vector3d>>& boxes)
    {
        rask::testing::SceneBuilder model(L"被链接");
        for (const auto& [minPoint, maxPoint] : boxes) {
            model.AddBoxElement(L"箱", Generic(), minPoint, maxPoint);
        }
        std::wstring error;
        // ASSERT needs a void function, and its failure returns from this helper alone; the
        // calling test goes on.
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(model.GetDocument(), path, error))
            << rask::StringUtil::ToString(error);
        // A file still open as a main document is refused by Load(), so the model has to be closed
        // before a test links it.
        rask::IDocumentManager::Get()->CloseDocument(model.GetDocument());
    }

    // A placed copy of the link, moved by offset, in its own committed transaction; the history is cleared.
    ElementId Place(const ElementId& linkId, const Vector3d& offset)
    {
        // Stays default-constructed when creating, moving or committing fails; callers get no
        // other sign of it.
        ElementId placedId;
        auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
        // The chain stops at the first failure, so an unmoved copy is not committed.
        if (placed && rask::MoveUtils::MoveElement(placed, offset, nullptr) && transaction->Commit()) {
            placedId = placed->GetElementId();
        }
        // Drops the placing step, so that a test counts just the steps it makes afterwards.
        m_scene->ClearUndoHistory();
        return placedId;
    }

    // Creates a link type for path and loads it in one transaction, committed only when loaded.
    int LinkAndLoad(const std::wstring& path)
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"链接");
        ILinkDocumentType* link = ILinkDocumentType::Create(Doc(), path, -1, L"", true);
        if (!link) {
            return -1;
        }
        const int status = link->Load();
        // On any other status the transaction goes out of scope uncommitted and takes the new link
        // type with it, which is what keeps LinkTypeCount() at 0 after a failed load.
        if (status == ILinkDocumentType::Loaded) {
            transaction->Commit();
        }
        return status;
    }

    std::size_t LinkTypeCount() const
    {
        return Doc()
            ->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)
            .size();
    }

    std::wstring m_modelPath;
    // Replaced or reset within the tests that loop over cases; Doc() dereferences it, so it must
    // not be called while this is null.
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};

TEST_F(LinkDocumentTypeTest, LoadStatusesComeFromTheFilesOnDisk)
{
    const std::wstring corrupt = TempFile(L"坏.vem");
    // The array and the object are left unclosed, so the text cannot be parsed.
    WriteText(corrupt, "{\"format\": \"tolv-document\", \"version\": 1, \"elements\": [");
    const std::wstring family = TempFile(L"族.kef");
    // Well-formed text whose kind marks it as a family, so it is refused for what it is and not
    // for a read error.
    WriteText(family,
              "{\"format\":\"tolv-document\",\"version\":1,\"kind\":\"family\",\"name\":\"阀\",\"nextId\":1,"
              "\"elements\":[]}");
    // A model that itself links the good model.
    const std::wstring nested = TempFile(L"嵌套.vem");
    {
        rask::testing::SceneBuilder other(L"嵌套");
        auto transaction = rask::IUserTransaction::Create(other.GetDocument(), L"链接");
        ILinkDocumentType::Create(other.GetDocument(), m_modelPath, -1, L"", true)->Load();
        transaction->Commit();
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(other.GetDocument(), nested, error))
            << rask::StringUtil::ToString(error);
        // Left open, this file would answer OpenAsMainDocument instead of FileHasLinks.
        rask::IDocumentManager::Get()->CloseDocument(other.GetDocument());
    }
    // The host document's own file.
    const std::wstring own = TempFile(L"主项目.vem");
    std::wstring error;
    // Doc() stays open after the save, so the path now names an open main document.
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), own, error));

    const struct
    {
        std::wstring path;
        int status;
    } cases[] = {
        {TempFile(L"不存在.vem"), ILinkDocumentType::FileMissing},
        {TempFile(L""), ILinkDocumentType::FileMissing},
        {corrupt, ILinkDocumentType::FileUnreadable},
        {own, ILinkDocumentType::OpenAsMainDocument},
        {nested, ILinkDocumentType::FileHasLinks},
        {family, ILinkDocumentType::FamilyFile},
    };
    // The host must hold no link while these run, since a count of 0 is the proof of the rollback;
    // the AlreadyLinked case therefore comes after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.path));
        EXPECT_EQ(LinkAndLoad(c.path), c.status);
        EXPECT_EQ(LinkTypeCount(), 0u) << "the transaction went with the failed load";
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    }

    ASSERT_NE(m_scene->AddLinkType(m_modelPath), nullptr);
    // Another spelling of the same file is linked already.
    EXPECT_EQ(LinkAndLoad(TempFile(L"./链接模型.vem")), ILinkDocumentType::AlreadyLinked);
    EXPECT_EQ(LinkTypeCount(), 1u);
}

TEST_F(LinkDocumentTypeTest, AFileOpenAsAnotherMainDocumentIsNotLinked)
{
    std::wstring error;
    // Stays open during the load: here a document other than the host has the file open, where the
    // previous test used the host's own file.
    ASSERT_TRUE(rask::IDocumentManager::Get()->OpenDocument(m_modelPath, error));
    auto transaction = rask::IUserTransaction::Create(Doc(), L"链接");
    ILinkDocumentType* link = ILinkDocumentType::Create(Doc(), m_modelPath, -1, L"", true);
    EXPECT_EQ(link->Load(), ILinkDocumentType::OpenAsMainDocument);
}

TEST_F(LinkDocumentTypeTest, LoadUnloadAndDeletionAreUndoneExactly)
{
    ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    const ElementId linkId = link->GetElementId();
    EXPECT_FALSE(link->GetLoadStamp().empty());
    EXPECT_EQ(link->GetLoadStamp(), link->ReadFileStamp());
    ASSERT_EQ(link->GetLinkedDocument()->GetAllElements().size(), 2u);
    EXPECT_FALSE(rask::IUserTransaction::Create(link->GetLinkedDocument(), L"改链接内容"))
        << "the linked content is read-only";

    ElementId placedId;
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        placedId = ILinkDocumentElement::Create(Doc(), linkId)->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }
    // This pointer is used again after the unload, the deletion and their undo, so the checks also
    // show that the object itself survives.
    auto* placed = ILinkDocumentElement::Cast(Doc()->GetElement(placedId));
    // No single box has this corner: x and y come from the second box and z from the first, 1000
    // against 500.
    EXPECT_TRUE(placed->GetBox().GetMaxPoint().IsEqual({4000, 2000, 1000}));
    EXPECT_EQ(placed->GetBasicInformation()->GetType(), link);

    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"卸载");
        std::wstring error;
        ASSERT_TRUE(link->Unload(error));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_FALSE(link->IsLoaded());
    EXPECT_TRUE(placed->GetBox().IsEmpty()) << "an unloaded link shows nothing";
    // Undoing the unload brings the content back without a new Load().
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(link->IsLoaded());
    EXPECT_FALSE(placed->GetBox().IsEmpty());

    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(linkId));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(Doc()->GetElement(placedId), nullptr) << "the link's elements go with it";
    ASSERT_TRUE(Doc()->Undo());
    // The same addresses as before the deletion: undo restores the original objects rather than
    // making new ones.
    EXPECT_EQ(Doc()->GetElement(placedId), placed);
    EXPECT_EQ(Doc()->GetElement(linkId), link);
    EXPECT_FALSE(placed->GetBox().IsEmpty());
}

TEST_F(LinkDocumentTypeTest, MovedLinkElementsCarryTheirContent)
{
    const ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    const ElementId linkId = link->GetElementId();
    auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
    ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
    ASSERT_TRUE(rask::MoveUtils::MoveElement(placed, {500, -200, 0}, nullptr));
    // Read before any commit, so a move shows in the box at once. The corner (4000, 2000, 1000)
    // moved by (500, -200, 0) gives (4500, 1800, 1000).
    EXPECT_TRUE(placed->GetBox().GetMinPoint().IsEqual({500, -200, 0}));
    EXPECT_TRUE(placed->GetBox().GetMaxPoint().IsEqual({4500, 1800, 1000}));
    // Takes back both the creation and the move; placed is not used after this.
    ASSERT_TRUE(transaction->Rollback());
    EXPECT_TRUE(Doc()
                    ->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_ELEMENT)
                    .empty());
}

TEST_F(LinkDocumentTypeTest, TheElementFilterCountsOnlyTheDocumentsOwnShapedElements)
{
    const ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    const ElementId linkId = link->GetElementId();
    rask::IGenericElement* boxed = m_scene->AddBoxElement(L"墙", Generic(), {0, 0, 0}, {10, 10, 10});
    rask::IGenericElement* bare = m_scene->AddElement(L"无形", Generic());
    // Left open to the end, so the filter is also asked about elements that are not committed yet.
    auto transaction = rask::IUserTransaction::Create(Doc(), L"放置");
    ILinkDocumentElement* placed = ILinkDocumentElement::Create(Doc(), linkId);
    rask::ILinkElementProxy* proxy =
        rask::ILinkElementProxy::Create(Doc(), placed->GetElementId(), ElementId(1));
    rask::IGenericElement* temporary =
        rask::IGenericElement::Create(Doc(), L"临时", Generic(), rask::ElementCreationOptions::Transient);
    ASSERT_TRUE(proxy && temporary);
    EXPECT_EQ(proxy->GetOwnerElement(), placed);

    const rask::IElementFilter* filter = rask::IDocumentManager::Get()->GetElementFilter();
    ASSERT_NE(filter, nullptr);
    // Just the box element passes. The others are an element without a shape, a link type, a
    // placed copy, a proxy and a transient element.
    EXPECT_TRUE(filter->IsElementIncluded(boxed));
    EXPECT_FALSE(filter->IsElementIncluded(bare));
    EXPECT_FALSE(filter->IsElementIncluded(Doc()->GetElement(linkId)));
    EXPECT_FALSE(filter->IsElementIncluded(placed));
    EXPECT_FALSE(filter->IsElementIncluded(proxy));
    EXPECT_FALSE(filter->IsElementIncluded(temporary));
}

TEST_F(LinkDocumentTypeTest, LinksSurviveSaveAndOpenLoadedWithTheirStamp)
{
    ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    const ElementId placedId = Place(link->GetElementId(), {100, 0, 0});
    const std::wstring saved = TempFile(L"带链接.vem");
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), saved, error))
        << rask::StringUtil::ToString(error);
    // A copy of the file, so that the original stays open beside it for the comparison.
    const std::wstring copy = TempFile(L"带链接副本.vem");
    std::filesystem::copy_file(rask::FilePath::ToFsPath(saved), rask::FilePath::ToFsPath(copy));

    rask::IDocument* reopened = rask::IDocumentManager::Get()->OpenDocument(copy, error);
    ASSERT_NE(reopened, nullptr) << rask::StringUtil::ToString(error);
    EXPECT_EQ(rask::testing::FirstDocumentDifference(Doc(), reopened), L"");
    // Element ids survive the save, so the original's ids find the counterparts in the copy.
    auto* reopenedLink = ILinkDocumentType::Cast(reopened->GetElement(link->GetElementId()));
    auto* placed = ILinkDocumentElement::Cast(reopened->GetElement(placedId));
    ASSERT_TRUE(reopenedLink && placed);
    EXPECT_TRUE(reopenedLink->IsLoaded());
    EXPECT_EQ(reopenedLink->GetLoadStamp(), link->GetLoadStamp());
    EXPECT_EQ(reopenedLink->GetUpdateState(), 0);
    EXPECT_TRUE(placed->GetBox().GetMinPoint().IsEqual({100, 0, 0}));
    // The link is loaded during the opening, yet that leaves no undo step and posts nothing.
    EXPECT_TRUE(reopened->GetUndoStepNames().empty());
    EXPECT_TRUE(m_notifications->Records().empty());
}

TEST_F(LinkDocumentTypeTest, UpdateStateFollowsTheBytesOfTheFileOnDisk)
{
    ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    // The zero offset leaves the copy at the model's own coordinates, so the x values below can be
    // read straight from the file.
    auto* placed = ILinkDocumentElement::Cast(Doc()->GetElement(Place(link->GetElementId(), {})));
    const fs::path file = rask::FilePath::ToFsPath(m_modelPath);
    EXPECT_EQ(link->GetUpdateState(), 0);

    // A touch keeps the bytes.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
    EXPECT_EQ(link->GetUpdateState(), 0);

    // One digit of a coordinate, the same length and the same file time.
    const fs::file_time_type time = fs::last_write_time(file);
    std::string bytes = ReadText(m_modelPath);
    const std::size_t at = bytes.find("4000");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 4, "4900");
    WriteText(m_modelPath, bytes);
    // With length and time restored, neither can give the change away; the state can turn to -1
    // only if the content is examined.
    fs::last_write_time(file, time);
    EXPECT_EQ(link->GetUpdateState(), -1);

    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"重载");
        // Load() on a loaded link reads the file again and takes the new stamp, which brings the
        // state back to 0.
        ASSERT_EQ(link->Load(), ILinkDocumentType::Loaded);
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(link->GetUpdateState(), 0);
    EXPECT_DOUBLE_EQ(placed->GetBox().GetMaxPoint().X(), 4900);
    ASSERT_TRUE(Doc()->Undo());
    // Undo brings back the old content together with its old stamp, and the file still holds 4900,
    // so the two differ again.
    EXPECT_EQ(link->GetUpdateState(), -1);
    EXPECT_DOUBLE_EQ(placed->GetBox().GetMaxPoint().X(), 4000) << "the old content is back";
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(link->GetUpdateState(), 0);
    EXPECT_DOUBLE_EQ(placed->GetBox().GetMaxPoint().X(), 4900);

    fs::remove(file);
    EXPECT_EQ(link->GetUpdateState(), -1) << "a missing file";
    fs::create_directory(file);
    EXPECT_EQ(link->GetUpdateState(), -1) << "a folder has no stamp";
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"卸载");
        std::wstring error;
        ASSERT_TRUE(link->Unload(error));
        ASSERT_TRUE(transaction->Commit());
    }
    // Being unloaded outranks the file check: the path is still the folder that gave -1 a moment
    // ago.
    EXPECT_EQ(link->GetUpdateState(), 1);
}

// A reload of a loaded link after its file changed on disk, in a transaction committed around it.
TEST_F(LinkDocumentTypeTest, ReloadReadsTheFileAgainAndKeepsWhatWasLoadedOnFailure)
{
    // What happens to the model file, or to the session around it, between the first load and the
    // reload.
    enum class Change
    {
        None,
        MoreBoxes,
        Removed,
        Corrupted,
        Family,
        HasLinks,
        OpenAsMain,
        LinkedTwice
    };
    const struct
    {
        const char* name;
        Change change;
        int status;
        // Whether the reload replaces the content. It is not the same as a Loaded status: an
        // unchanged file also reports Loaded but keeps the old document and adds no undo step.
        bool newContent;
    } cases[] = {
        {"unchanged", Change::None, ILinkDocumentType::Loaded, false},
        {"one more box", Change::MoreBoxes, ILinkDocumentType::Loaded, true},
        {"removed", Change::Removed, ILinkDocumentType::FileMissing, false},
        {"corrupted", Change::Corrupted, ILinkDocumentType::FileUnreadable, false},
        {"now a family file", Change::Family, ILinkDocumentType::FamilyFile, false},
        {"now holding links", Change::HasLinks, ILinkDocumentType::FileHasLinks, false},
        {"open as a main document", Change::OpenAsMain, ILinkDocumentType::OpenAsMainDocument, false},
        {"linked by a second link type", Change::LinkedTwice, ILinkDocumentType::AlreadyLinked, false},
    };
    const std::wstring other = TempFile(L"另一个.vem");
    // Linked by the model of the HasLinks case; a separate file, because that case overwrites
    // m_modelPath itself.
    WriteModel(other, {{{0, 0, 0}, {1, 1, 1}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new session, file and host, since the one before may have
        // removed, overwritten or opened the model.
        rask::testing::HostTestApi::ResetSession();
        WriteModel(m_modelPath, {{{0, 0, 0}, {1000, 1000, 1000}}, {{3000, 0, 0}, {4000, 2000, 500}}});
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"主项目");
        ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
        ASSERT_NE(link, nullptr);
        const ElementId placedId = Place(link->GetElementId(), {});
        auto* placed = ILinkDocumentElement::Cast(Doc()->GetElement(placedId));
        const rask::IDocument* content = link->GetLinkedDocument();
        const std::wstring stamp = link->GetLoadStamp();
        const rask::Box3d box = placed->GetBox();

        std::wstring error;
        switch (c.change) {
        case Change::None:
            break;
        case Change::MoreBoxes:
            // The third box reaches x = 6000, so the result can be told by the element count, 2 to
            // 3, and by the box, 4000 to 6000.
            WriteModel(m_modelPath, {{{0, 0, 0}, {1000, 1000, 1000}},
                                     {{3000, 0, 0}, {4000, 2000, 500}},
                                     {{0, 0, 0}, {6000, 100, 100}}});
            break;
        case Change::Removed:
            fs::remove(rask::FilePath::ToFsPath(m_modelPath));
            break;
        case Change::Corrupted:
            WriteText(m_modelPath, "{\"format\": \"tolv-document\", \"version\": 1, \"elements\": [");
            break;
        case Change::Family:
            WriteText(m_modelPath, "{\"format\":\"tolv-document\",\"version\":1,\"kind\":\"family\","
                                   "\"name\":\"阀\",\"nextId\":1,\"elements\":[]}");
            break;
        case Change::HasLinks: {
            rask::testing::SceneBuilder nested(L"嵌套");
            ASSERT_NE(nested.AddLinkType(other), nullptr);
            ASSERT_TRUE(
                rask::IDocumentManager::Get()->SaveDocument(nested.GetDocument(), m_modelPath, error));
            // Closed so that the reload meets a file with links and not one open as a main
            // document.
            rask::IDocumentManager::Get()->CloseDocument(nested.GetDocument());
            rask::IUiDocumentViewManager::Get()->SetCurrentUiView(m_scene->GetView());
            break;
        }
        case Change::OpenAsMain:
            ASSERT_NE(rask::IDocumentManager::Get()->OpenDocument(m_modelPath, error), nullptr);
            rask::IUiDocumentViewManager::Get()->SetCurrentUiView(m_scene->GetView());
            break;
        case Change::LinkedTwice:
            // The link under test is the first one and already loaded, but a second type on the
            // same file makes its reload answer AlreadyLinked.
            ASSERT_NE(m_scene->AddLinkType(m_modelPath, true, false), nullptr);
            break;
        }

        {
            auto transaction = rask::IUserTransaction::Create(Doc(), L"重载");
            EXPECT_EQ(link->Load(), c.status);
            // Commits after a failed Load() too: the transaction then holds no change and must
            // leave no undo step, which the count of 0 below checks.
            ASSERT_TRUE(transaction->Commit());
        }
        EXPECT_EQ(Doc()->GetUndoStepNames().size(), c.newContent ? 1u : 0u);
        EXPECT_EQ(Doc()->GetElement(placedId), placed) << "the placed copy keeps its object and id";
        if (c.newContent) {
            EXPECT_NE(link->GetLinkedDocument(), content);
            EXPECT_EQ(link->GetLinkedDocument()->GetAllElements().size(), 3u);
            EXPECT_NE(link->GetLoadStamp(), stamp);
            EXPECT_DOUBLE_EQ(placed->GetBox().GetMaxPoint().X(), 6000);
        } else {
            // An unchanged file and a failed reload look alike from here: same document, stamp and
            // box.
            EXPECT_EQ(link->GetLinkedDocument(), content);
            EXPECT_EQ(link->GetLoadStamp(), stamp);
            EXPECT_TRUE(placed->GetBox().GetMinPoint().IsEqual(box.GetMinPoint()));
            EXPECT_TRUE(placed->GetBox().GetMaxPoint().IsEqual(box.GetMaxPoint()));
        }
    }
}

TEST_F(LinkDocumentTypeTest, UnloadReleasesTheContentAndKeepsTheStampOrSaysWhyNot)
{
    ILinkDocumentType* link = m_scene->AddLinkType(m_modelPath);
    ASSERT_NE(link, nullptr);
    auto* placed = ILinkDocumentElement::Cast(Doc()->GetElement(Place(link->GetElementId(), {})));
    const std::wstring stamp = link->GetLoadStamp();
    // Old text, put in so that a later check shows whether Unload() wrote to error.
    std::wstring error = L"旧的";

    EXPECT_FALSE(link->Unload(error)) << "outside a transaction";
    EXPECT_EQ(error, L"在事务之外修改模型元素被拒绝");
    EXPECT_TRUE(link->IsLoaded());

    auto transaction = rask::IUserTransaction::Create(Doc(), L"卸载");
    for (const std::wstring& refusal : {std::wstring(L"链接正在使用"), std::wstring()}) {
        // Two refusals are armed and the inner loop uses up both, so each round starts fresh and
        // the unload after the loops, the fifth in this transaction, goes through.
        rask::testing::HostTestApi::RefuseNextUnloads(Doc(), 2, refusal);
        for (int i = 0; i < 2; ++i) {
            // Reset each time, so that the reason from the previous call cannot pass for this
            // one's.
            error = L"旧的";
            EXPECT_FALSE(link->Unload(error));
            EXPECT_EQ(error, refusal);
            EXPECT_TRUE(link->IsLoaded());
            EXPECT_FALSE(placed->GetBox().IsEmpty());
        }
    }
    ASSERT_TRUE(link->Unload(error)) << "the call after the count";
    EXPECT_EQ(error, L"");
    EXPECT_FALSE(link->IsLoaded());
    EXPECT_EQ(link->GetLinkedDocument(), nullptr);
    EXPECT_TRUE(placed->GetBox().IsEmpty());
    // The stamp outlives the content, so the link still records which bytes it last loaded.
    EXPECT_EQ(link->GetLoadStamp(), stamp);
    // Unloading an unloaded link succeeds and changes nothing.
    EXPECT_TRUE(link->Unload(error)) << "again";
    EXPECT_FALSE(link->IsLoaded());
    EXPECT_EQ(link->GetLoadStamp(), stamp);
    ASSERT_TRUE(transaction->Commit());
}

// Saved documents opened again: which links load, what the placed copies show, what is posted.
TEST_F(LinkDocumentTypeTest, LinksLoadWhenTheirDocumentOpens)
{
    // The step that sets a case apart. Unload is done before the save and goes into the file; the
    // other three changes are made between closing and reopening.
    enum class Before
    {
        Nothing,
        Unload,
        RemoveFile,
        OpenModel,
        DropLoadedField
    };
    const std::wstring tolvModel = TempFile(L"外部.tolv");
    WriteModel(tolvModel, {{{0, 0, 0}, {10, 10, 10}}});
    const struct
    {
        const char* name;
        std::wstring path;
        bool loadOnOpen;
        Before before;
        bool loaded;
        // When set, one warning with this text is expected. Links that were unloaded or are not
        // meant to load on open stay unloaded silently.
        std::wstring reason;
    } cases[] = {
        {"loads on open and was loaded", m_modelPath, true, Before::Nothing, true, L""},
        {"does not load on open", tolvModel, false, Before::Nothing, false, L""},
        {"was unloaded", m_modelPath, true, Before::Unload, false, L""},
        {"file missing", m_modelPath, true, Before::RemoveFile, false, L"文件不存在"},
        {"file open as a main document", m_modelPath, true, Before::OpenModel, false,
         L"文件已作为主文档打开"},
        {"written before the loaded field", m_modelPath, true, Before::DropLoadedField, true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rask::testing::HostTestApi::ResetSession();
        WriteModel(m_modelPath, {{{0, 0, 0}, {1000, 1000, 1000}}, {{3000, 0, 0}, {4000, 2000, 500}}});
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"主项目");
        ILinkDocumentType* link = m_scene->AddLinkType(c.path, c.loadOnOpen);
        ASSERT_NE(link, nullptr);
        const ElementId linkId = link->GetElementId();
        const ElementId placedId = Place(linkId, {});
        std::wstring error;
        if (c.before == Before::Unload) {
            auto transaction = rask::IUserTransaction::Create(Doc(), L"卸载");
            ASSERT_TRUE(link->Unload(error));
            ASSERT_TRUE(transaction->Commit());
        }
        const std::wstring saved = TempFile(L"带链接.vem");
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), saved, error));
        // Doc() goes through m_scene, so the document is closed before the scene is reset.
        rask::IDocumentManager::Get()->CloseDocument(Doc());
        m_scene.reset();
        if (c.before == Before::RemoveFile) {
            fs::remove(rask::FilePath::ToFsPath(m_modelPath));
        } else if (c.before == Before::OpenModel) {
            ASSERT_NE(rask::IDocumentManager::Get()->OpenDocument(m_modelPath, error), nullptr);
        } else if (c.before == Before::DropLoadedField) {
            std::string bytes = ReadText(saved);
            const std::size_t at = bytes.find(",\"loaded\":true");
            ASSERT_NE(at, std::string::npos);
            // Cuts out just the field and its leading comma, so the rest stays well-formed.
            // Without the field the link counts as loaded.
            WriteText(saved, bytes.erase(at, std::string(",\"loaded\":true").size()));
        }

        // A contrast to OpenDocument() below: reading alone leaves the link unloaded, so it is the
        // opening that loads it.
        const rask::OwnerPtr<rask::IDocument> read = rask::IDocumentManager::ReadDocumentFile(saved, error);
        ASSERT_TRUE(read) << rask::StringUtil::ToString(error);
        EXPECT_FALSE(ILinkDocumentType::Cast(read->GetElement(linkId))->IsLoaded())
            << "a read document loads no links";

        // Records may remain from earlier cases, so only those added past this count belong to the
        // reopening.
        const std::size_t postedBefore = m_notifications->Records().size();
        rask::IDocument* reopened = rask::IDocumentManager::Get()->OpenDocument(saved, error);
        ASSERT_NE(reopened, nullptr) << rask::StringUtil::ToString(error);
        const auto* reopenedLink = ILinkDocumentType::Cast(reopened->GetElement(linkId));
        const auto* placed = ILinkDocumentElement::Cast(reopened->GetElement(placedId));
        ASSERT_TRUE(reopenedLink && placed);
        EXPECT_EQ(reopenedLink->IsLoaded(), c.loaded);
        // A placed copy has an extent exactly when its link is loaded.
        EXPECT_EQ(placed->GetBox().IsEmpty(), !c.loaded);
        // Neither loading the link nor failing to load it leaves anything to undo or redo.
        EXPECT_TRUE(reopened->GetUndoStepNames().empty());
        EXPECT_TRUE(reopened->GetRedoStepNames().empty());
        const std::vector<rask::testing::NotificationRecord> posted(
            m_notifications->Records().begin() + static_cast<std::ptrdiff_t>(postedBefore),
            m_notifications->Records().end());
        if (c.reason.empty()) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].type, rask::NotificationType::Warning);
            EXPECT_EQ(posted[0].text, L"链接文件未能载入：" + c.path + L"（" + c.reason + L"）");
        }
    }
}
