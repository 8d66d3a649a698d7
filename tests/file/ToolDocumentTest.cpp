// Documents that tools open without a UI: opened with load options, saved with IDocument::Save, closed by
// runtime id; the family manager, the category-element query and the identity an element defines.
#include "FileTestSupport.h"
#include "rask/DocUtil.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/KefBuilder.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "wyrn/IFamilyManager.h"

#include <gtest/gtest.h>

using namespace filetest;
using rask::DocumentErrorRecord;
using rask::DocumentLoadOptions;
using rask::IDocumentManager;
using rask::testing::HostTestApi;
using Ids = tolv::TolvCategoryUniIdentities;

namespace {

// Shared by OpenTool and by the opens that must fail, so a refusal cannot come from a difference
// in the options.
const DocumentLoadOptions kToolOptions(false, false, true, false, false, false, 65535, L"", true);

class ToolDocumentTest : public HostTest
{
protected:
    void TearDown() override
    {
        // An armed fault belongs to the host and not to the fixture, so it could reach the next
        // test if this one ended early. Opens are counted from 1, so a count of 0 matches none.
        HostTestApi::FailToolDocument(rask::testing::ToolDocumentStep::Open, 0);
        HostTest::TearDown();
    }

    static IDocumentManager& Manager() { return *IDocumentManager::Get(); }

    // A component file of a pump with a category element.
    std::wstring PumpFile(const std::wstring& name)
    {
        const std::wstring path = TempFile(name);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void; after a failed
        // write the path is still returned. The vendorNote field lets the save test see whether a
        // field outside the known ones survives a load and a save.
        EXPECT_TRUE(rask::testing::KefBuilder(L"水泵A")
                        .Category(Ids::BICU_PLUMBING_PUMP)
                        .Type(L"DN50")
                        .CategoryElement(Ids::BICU_PLUMBING_PUMP, L"水泵")
                        .ExtraField("vendorNote", R"({"keep": [1, 2]})")
                        .Write(path));
        return path;
    }

    // Gives null after recording a failure, so callers assert on the result before using it. The
    // pointer does not own the document; a test that needs it gone calls CloseDocument with the
    // runtime id.
    rask::IDocument* OpenTool(const std::wstring& path)
    {
        DocumentErrorRecord record;
        rask::IDocument* document = Manager().OpenDocument(path, kToolOptions, record, nullptr, nullptr);
        EXPECT_NE(document, nullptr) << Utf8(record.message);
        return document;
    }
};

// Null when there is no current UI document.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

// Gives the element only when exactly one matches. None and several both give null, so a duplicate
// shows up as a failed check instead of being picked at random.
rask::IElement* CategoryElementOf(rask::IDocument* document)
{
    const std::vector<rask::IElement*> elements =
        rask::DocUtil::GetElementsByCategoryExceptFamilyAndType(document, Ids::BICU_CATEGORY_ELEMENT, true);
    return elements.size() == 1 ? elements.front() : nullptr;
}

} // namespace

TEST_F(ToolDocumentTest, OpenedToolDocumentLeavesTheUserSessionAloneAndIsFreedByItsRuntimeId)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    rask::testing::SceneBuilder user(L"用户");
    rask::IUiDocument* userUi = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    const std::size_t views = userUi->GetAllUiViews().size();
    // Taken once the user's scene exists, so the tool document is the only addition expected
    // below.
    const std::size_t live = HostTestApi::GetLiveDocumentCount();

    rask::IDocument* tool = OpenTool(path);
    ASSERT_NE(tool, nullptr);
    // The tool document counts as live, yet it must not become current, add a view or appear among
    // the main documents.
    EXPECT_EQ(HostTestApi::GetLiveDocumentCount(), live + 1);
    EXPECT_EQ(CurrentDocument(), user.GetDocument());
    EXPECT_EQ(userUi->GetAllUiViews().size(), views);
    EXPECT_EQ(Manager().GetOpenMainDocuments(), std::vector<rask::IDocument*>{user.GetDocument()});
    EXPECT_FALSE(Manager().IsOpenAsMainDocument(path));
    EXPECT_EQ(tool->GetFilePath(), path);

    // One file, one open document.
    DocumentErrorRecord again;
    // The file is held by a tool document only, as IsOpenAsMainDocument has just shown, so the
    // search for an open file must cover tool documents too.
    EXPECT_EQ(Manager().OpenDocument(path, kToolOptions, again, nullptr, nullptr), nullptr);
    EXPECT_NE(again.message.find(L"already open"), std::wstring::npos) << Utf8(again.message);

    // The document is freed by this call, so tool must not be used after it.
    EXPECT_TRUE(Manager().CloseDocument(tool->GetRuntimeId()));
    EXPECT_EQ(HostTestApi::GetLiveDocumentCount(), live);
    // An id that belongs to no document gives false and leaves the user's document current.
    EXPECT_FALSE(Manager().CloseDocument(-12345));
    EXPECT_EQ(CurrentDocument(), user.GetDocument());
}

TEST_F(ToolDocumentTest, RefusedOpensGiveNullWithTheReason)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    WriteBytes(TempFile(L"坏.kef"), "{\"format\": ");
    std::wstring error;
    // The overload without load options opens a main document, which then holds the file for the
    // first case below.
    rask::IDocument* main = Manager().OpenDocument(path, error);
    ASSERT_NE(main, nullptr) << Utf8(error);
    int reserved = 0;
    struct Case
    {
        std::wstring path;
        void* reserved;
    };
    const Case cases[] = {
        {path, nullptr},                // open as a main document
        {TempFile(L"坏.kef"), nullptr}, // unreadable
        {TempFile(L"无.kef"), nullptr}, // missing
        {TempFile(L"水泵A.kef"), &reserved},
    };
    // Taken after the main document is open. Each refusal must come back to this number, which
    // shows that no half-opened document stays behind.
    const std::size_t live = HostTestApi::GetLiveDocumentCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        // Made anew for each case, so a message from an earlier refusal cannot satisfy the check.
        DocumentErrorRecord record;
        EXPECT_EQ(Manager().OpenDocument(c.path, kToolOptions, record, c.reserved, nullptr), nullptr);
        EXPECT_FALSE(record.message.empty());
        EXPECT_EQ(HostTestApi::GetLiveDocumentCount(), live);
    }
}

TEST_F(ToolDocumentTest, SaveKeepsUnknownFieldsAndFollowsTheOverwriteFlag)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    const std::string before = ReadBytes(path);
    rask::IDocument* tool = OpenTool(path);
    ASSERT_NE(tool, nullptr);

    const std::wstring copy = TempFile(L"副本.kef");
    // The target must exist beforehand, or the overwrite flag would have nothing to decide.
    WriteBytes(copy, "old");
    // Save takes the flag by address, so the values need variables. Null is a third choice: the
    // last save below passes it and also replaces an existing file.
    const bool no = false;
    const bool yes = true;
    DocumentErrorRecord record;
    EXPECT_FALSE(tool->Save(copy, &no, record));
    EXPECT_EQ(ReadBytes(copy), "old");
    EXPECT_FALSE(record.message.empty());
    // A refused save leaves the document bound to its old file; the successful one below moves it
    // to the copy.
    EXPECT_EQ(tool->GetFilePath(), path);

    EXPECT_TRUE(tool->Save(copy, &yes, record)) << Utf8(record.message);
    EXPECT_EQ(tool->GetFilePath(), copy);
    // Compared as parsed JSON, so differences in blanks do not count, while a lost vendorNote
    // would.
    EXPECT_EQ(ParseJson(ReadBytes(copy)), ParseJson(before));
    // The document now belongs to the copy, so this is a save to another existing file and not to
    // its own.
    EXPECT_TRUE(tool->Save(path, nullptr, record)) << Utf8(record.message);
    EXPECT_EQ(ParseJson(ReadBytes(path)), ParseJson(before));
}

TEST_F(ToolDocumentTest, SaveIsRefusedInATransactionAndForAFileAnotherDocumentHolds)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    const std::wstring other = PumpFile(L"水泵B.kef");
    const std::wstring mainFile = PumpFile(L"水泵C.kef");
    rask::IDocument* tool = OpenTool(path);
    rask::IDocument* otherTool = OpenTool(other);
    std::wstring error;
    // Opened as a main document, so that both kinds of holder are tried: a tool document holds one
    // file and a main document the other.
    ASSERT_NE(Manager().OpenDocument(mainFile, error), nullptr) << Utf8(error);
    ASSERT_TRUE(tool && otherTool);
    const std::string otherBytes = ReadBytes(other);
    const std::string mainBytes = ReadBytes(mainFile);

    DocumentErrorRecord record;
    // The null flag does replace an existing file in the test above, so what stops these two saves
    // is the document that holds the target.
    EXPECT_FALSE(tool->Save(other, nullptr, record));
    EXPECT_FALSE(tool->Save(mainFile, nullptr, record));
    EXPECT_EQ(ReadBytes(other), otherBytes);
    EXPECT_EQ(ReadBytes(mainFile), mainBytes);
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(tool, L"改名");
        ASSERT_TRUE(transaction);
        // The path is the document's own file and no other document holds it, which leaves the
        // open transaction as the reason.
        EXPECT_FALSE(tool->Save(path, nullptr, record));
        EXPECT_NE(record.message.find(L"transaction"), std::wstring::npos) << Utf8(record.message);
    }
}

TEST_F(ToolDocumentTest, SaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    const std::wstring target = PumpFile(L"真.kef");
    // The tool document is opened from a third file, so neither the link nor its target is held
    // when the save starts.
    std::filesystem::create_symlink(FsPath(target), TempPath() / "链.kef");
    rask::IDocument* tool = OpenTool(path);
    ASSERT_NE(tool, nullptr);
    // PumpFile gave both files the same content. Without a new name, the bytes of the target could
    // not show whether the save reached it.
    rask::IElement* category = CategoryElementOf(tool);
    ASSERT_NE(category, nullptr);
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(tool, L"改名");
        ASSERT_TRUE(category->GetBasicInformation()->SetName(L"新名"));
        // The commit has to come before Save, which is refused while a transaction is open.
        ASSERT_TRUE(transaction->Commit());
    }
    DocumentErrorRecord record;
    const bool yes = true;
    ASSERT_TRUE(tool->Save(TempFile(L"链.kef"), &yes, record)) << Utf8(record.message);
    // Writing a temporary file and renaming it over the path would replace the link with a plain
    // file; this check catches that.
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / "链.kef"));
    EXPECT_NE(ReadBytes(target).find("新名"), std::string::npos);
}

TEST_F(ToolDocumentTest, ClosingWithAnOpenTransactionRollsItBackAndWarns)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    const std::string before = ReadBytes(path);
    const std::size_t live = HostTestApi::GetLiveDocumentCount();
    rask::IDocument* tool = OpenTool(path);
    ASSERT_NE(tool, nullptr);
    rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(tool, L"改名");
    ASSERT_TRUE(CategoryElementOf(tool)->GetBasicInformation()->SetName(L"新名"));
    EXPECT_TRUE(Manager().CloseDocument(tool->GetRuntimeId()));
    EXPECT_EQ(HostTestApi::GetLiveDocumentCount(), live);
    // Exactly one warning, and it starts with the path of the file.
    EXPECT_EQ(m_warnings->Count(path + L": a transaction was still open; it is rolled back"), 1);
    // The owner outlives its document and ends without touching it.
    EXPECT_FALSE(transaction->Commit());
    transaction.Reset();
    // The new name was neither committed nor saved, so closing must leave the file byte for byte
    // as it was.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(ToolDocumentTest, FamilyManagerAndElementIdentitiesOfAComponentFile)
{
    const std::wstring path = PumpFile(L"水泵A.kef");
    rask::IDocument* tool = OpenTool(path);
    ASSERT_NE(tool, nullptr);
    wyrn::IFamilyManager* manager = wyrn::IFamilyManager::Get(tool);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetBasicInformation(), nullptr);
    EXPECT_EQ(manager->GetBasicInformation()->GetCategoryUid(), Ids::BICU_PLUMBING_PUMP);
    EXPECT_EQ(manager->GetBasicInformation()->GetName(), L"水泵A");
    // The manager has a category and a name but only the default identity, unlike the category
    // element below, which carries the identity it defines.
    EXPECT_EQ(manager->GetBasicInformation()->GetElementUid(), rask::UniIdentity());

    rask::IElement* category = CategoryElementOf(tool);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->GetBasicInformation()->GetElementUid(), Ids::BICU_PLUMBING_PUMP);
    EXPECT_EQ(category->GetBasicInformation()->GetElementUid().GetGuid(), Ids::BICU_PLUMBING_PUMP.GetGuid());
    // Gives the comparison above its worth: if GetGuid returned one value for everything, that
    // check would pass as well.
    EXPECT_NE(Ids::BICU_PLUMBING_PUMP.GetGuid(), rask::UniIdentity().GetGuid());

    rask::testing::SceneBuilder project(L"项目");
    // A project document and a null one both give null, so callers have to test the result.
    EXPECT_EQ(wyrn::IFamilyManager::Get(project.GetDocument()), nullptr);
    EXPECT_EQ(wyrn::IFamilyManager::Get(nullptr), nullptr);
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(project.GetDocument(), L"加");
        // This element is in the same category but defines none, so its identity stays the
        // default. The query still finds it, and does so before any commit.
        rask::IGenericElement* generic =
            rask::IGenericElement::Create(project.GetDocument(), L"块", Ids::BICU_CATEGORY_ELEMENT);
        ASSERT_NE(generic, nullptr);
        EXPECT_EQ(generic->GetBasicInformation()->GetElementUid(), rask::UniIdentity());
        EXPECT_EQ(rask::DocUtil::GetElementsByCategoryExceptFamilyAndType(project.GetDocument(),
                                                                          Ids::BICU_CATEGORY_ELEMENT, true),
                  std::vector<rask::IElement*>{generic});
    }
}

TEST_F(ToolDocumentTest, InjectedFaultsHitTheNthToolDocumentOnly)
{
    const std::wstring first = PumpFile(L"一.kef");
    const std::wstring second = PumpFile(L"二.kef");
    using Step = rask::testing::ToolDocumentStep;
    // Counts the tool documents opened from here on: the first open passes and the second is
    // refused. The two use different files, so the refusal cannot come from a file that is already
    // open.
    HostTestApi::FailToolDocument(Step::Open, 2);
    rask::IDocument* one = OpenTool(first);
    ASSERT_NE(one, nullptr);
    DocumentErrorRecord record;
    EXPECT_EQ(Manager().OpenDocument(second, kToolOptions, record, nullptr, nullptr), nullptr);
    EXPECT_FALSE(record.message.empty());

    // Holds the expected result of each step. The value of commits is checked only when the
    // transaction starts, so in the first row it has no effect.
    struct Case
    {
        Step step;
        bool starts;
        bool commits;
        bool saves;
    };
    // Each row fails one step and expects the others to work where they can be reached: after a
    // failed commit, for example, the save still succeeds.
    const Case cases[] = {{Step::TransactionStart, false, false, true},
                          {Step::Commit, true, false, true},
                          {Step::Save, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Armed before the open with a count of 1, so the document opened next is the one that is
        // hit.
        HostTestApi::FailToolDocument(c.step, 1);
        rask::IDocument* tool = OpenTool(second);
        ASSERT_NE(tool, nullptr);
        {
            // The block ends the transaction before Save, which would otherwise be refused for
            // that reason, also when the commit has failed.
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(tool, L"改名");
            EXPECT_EQ(static_cast<bool>(transaction), c.starts);
            if (transaction) {
                EXPECT_EQ(transaction->Commit(), c.commits);
            }
        }
        EXPECT_EQ(tool->Save(second, nullptr, record), c.saves);
        // Frees the file for the next pass, since a file can be open only once.
        EXPECT_TRUE(Manager().CloseDocument(tool->GetRuntimeId()));
    }
}
