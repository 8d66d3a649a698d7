// VemLinkModel: the file dialog, the link type and its load, the placement dialog and the notification.
#include "LinkModelTestSupport.h"
#include "Link/VemLinkTypes.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/ILinkDocumentType.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::NotificationType;
using rask::Vector3d;
using rask::testing::DialogKind;

// Leaves BuildHost to the tests, because some need the state without a document and others prepare
// files first. The tests judge a run by what it left behind: recorded dialogs, warnings,
// notifications, link types, placed links and undo steps.
class LinkModelCommandTest : public LinkModelTest
{
protected:
    // The responder records message boxes and file dialogs together; this keeps the open-file ones
    // in the order they were shown.
    std::vector<rask::testing::DialogRecord> FileDialogs() const
    {
        std::vector<rask::testing::DialogRecord> dialogs;
        for (const rask::testing::DialogRecord& record : m_responder->Records()) {
            if (record.kind == DialogKind::OpenFile) {
                dialogs.push_back(record);
            }
        }
        return dialogs;
    }
    // The notification marks a link that was made and loaded. It does not say that the link was
    // placed: it is also expected after the placement dialog is cancelled.
    bool Linked() const
    {
        return m_notifications->Contains(NotificationType::Information, kLinkedNotification);
    }
};

TEST_F(LinkModelCommandTest, EnabledAndVisibleOnlyWithADocument)
{
    // Fetched once, before there is a document. The same object must then change its answers after
    // BuildHost, so its state has to be worked out at each call.
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(kLinkModelCmd);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->IsEnabled());
    EXPECT_FALSE(command->IsVisible());
    BuildHost();
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_TRUE(command->IsVisible());
}

TEST_F(LinkModelCommandTest, CancelledFileDialogChangesNothing)
{
    BuildHost();
    // The empty path answers the file dialog as a cancel. The returned 0 is the number of
    // placement dialogs shown, so the command stopped before that point.
    EXPECT_EQ(RunLinkModel(L"", nullptr), 0);

    // The count is asserted because the first record is read next.
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_EQ(FileDialogs()[0].title, L"请选择模型文件");
    EXPECT_EQ(FileDialogs()[0].text, L"项目文件(*.vem *.oxt *.tolv)");
    EXPECT_TRUE(m_responder->MessageBoxes().empty());
    EXPECT_TRUE(LinkTypes(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_FALSE(Linked());
    EXPECT_TRUE(m_warnings->Texts().empty());
}

// Calls Run directly, since RunLinkModel expects the command to start and would queue a file
// answer that nobody takes.
TEST_F(LinkModelCommandTest, WithoutADocumentNothingIsAskedAndNothingHappens)
{
    // Disabled without a document: the host refuses the run.
    EXPECT_FALSE(Run(kLinkModelCmd, {}));
    EXPECT_TRUE(FileDialogs().empty());
    EXPECT_TRUE(m_warnings->Contains(std::wstring(L"命令未启用，没有运行：") + kLinkModelCmd));
    EXPECT_FALSE(Linked());
}

// Each file gives the load status the host finds for it; the box names it and the link is dropped.
TEST_F(LinkModelCommandTest, FilesThatDoNotLoadShowTheirStatusAndLeaveNoLink)
{
    BuildHost();
    // Saving gives the host a file of its own, which the third case then picks as the model to
    // link.
    const std::wstring hostPath = TempFile(L"host.vem");
    std::wstring error;
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), hostPath, error)) << Utf8(error);
    const std::wstring corruptPath = TempFile(L"models/corrupt.vem");
    // The JSON breaks off after a key, so the file exists but cannot be parsed.
    WriteBytes(corruptPath, "{\"format\": \"tolv-document\", \"version\": 1, \"kind\"");
    const std::wstring familyPath = TempFile(L"models/elbow.vem");
    WriteFamilyFile(familyPath);
    // Serves the last case, which picks this file again, and is the one link that must remain
    // after each case.
    ASSERT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
    // With the history emptied, an empty list of step names inside the loop means that the failed
    // link left no undo step.
    m_host->ClearUndoHistory();

    struct Case
    {
        const char* name;
        std::wstring path;
        int status;
    };
    const Case cases[] = {
        {"missing file", TempFile(L"models/none.vem"), vem::FileMissing},
        {"corrupt file", corruptPath, vem::CannotOpen},
        {"the document's own file", hostPath, vem::OpenAsMainDocument},
        {"family file", familyPath, vem::IsFamilyFile},
        {"file linked already", m_sourcePath, vem::AlreadyLinked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder keeps its records across the cases, so each case looks for exactly one box
        // more than before.
        const std::size_t boxesBefore = m_responder->MessageBoxes().size();
        // A file that fails to load must not reach the placement dialog, hence 0.
        EXPECT_EQ(RunLinkModel(c.path, nullptr, vem::GetLinkLoadStatusText(c.status)), 0);

        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().title, L"警告");
        EXPECT_EQ(boxes.back().text, vem::GetLinkLoadStatusText(c.status));
        EXPECT_EQ(boxes.back().buttons, 1);
        // Only the link made before the table.
        ASSERT_EQ(LinkTypes(Doc()).size(), 1u);
        std::wstring linkedPath;
        LinkTypes(Doc())[0]->GetFilePath(linkedPath);
        EXPECT_EQ(linkedPath, m_sourcePath);
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
        // The transaction opened for the link has to be closed on failure too, or the next case
        // would start inside it.
        EXPECT_FALSE(Doc()->IsInTransaction());
        EXPECT_TRUE(LinkElements(Doc()).empty());
    }
    EXPECT_FALSE(Linked());
}

TEST_F(LinkModelCommandTest, FileWithLinksIsNotLinked)
{
    // A model that links another model of its own.
    const std::wstring nestedPath = TempFile(L"models/nested.vem");
    {
        // This document is saved and closed within its own block, before BuildHost, so that the
        // command runs in the host and not in the nested model.
        rask::testing::SceneBuilder nested(L"嵌套");
        ASSERT_NE(nested.AddLinkType(m_sourcePath), nullptr);
        std::wstring error;
        // If the file cannot be saved there is nothing to pick, so the test is skipped rather than
        // failed.
        if (!rask::IDocumentManager::Get()->SaveDocument(nested.GetDocument(), nestedPath, error)) {
            GTEST_SKIP() << "the document format cannot hold a link type yet: " << Utf8(error);
        }
        ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(nested.GetDocument()));
    }
    BuildHost();
    EXPECT_EQ(RunLinkModel(nestedPath, nullptr, vem::GetLinkLoadStatusText(vem::HasNestedLinks)), 0);

    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_EQ(m_responder->MessageBoxes()[0].title, L"警告");
    // The text is spelled out here, whereas the table of failing files compares with
    // GetLinkLoadStatusText itself and would not notice a changed wording.
    EXPECT_EQ(m_responder->MessageBoxes()[0].text, L"链接文件中存在链接嵌套，目前暂不加载嵌套部分");
    EXPECT_TRUE(LinkTypes(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_FALSE(Linked());
}

TEST_F(LinkModelCommandTest, FailedCommitLeavesNoLink)
{
    BuildHost();
    // Needs the document, so it comes after BuildHost. Just one commit fails, the one that should
    // have kept the new link type.
    rask::testing::HostTestApi::FailNextCommits(Doc(), 1);
    // The link is committed before placement is asked for, so a failed commit shows no placement
    // dialog.
    EXPECT_EQ(RunLinkModel(m_sourcePath, nullptr), 0);

    EXPECT_TRUE(m_warnings->Contains(L"提交链接模型文件事务失败"));
    EXPECT_TRUE(LinkTypes(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_FALSE(Linked());
}

// Only a path without ".tolv" anywhere in it loads with the document.
TEST_F(LinkModelCommandTest, LoadOnOpenFollowsTheTolvPart)
{
    BuildHost();
    struct Case
    {
        std::wstring path;
        bool loadOnOpen;
    };
    const std::wstring root = TempFile(L"d");
    // The search is case-sensitive and covers the whole path: "a.TOLV" does not match and loads on
    // open, while "x.tolv/a.vem" matches through its folder and does not.
    const Case cases[] = {
        {root + L"/a.vem", true},
        {root + L"/a.tolv", false},
        {root + L"/a.TOLV", true},
        {root + L"/x.tolv/a.vem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        // Each file is really written, because the placement dialog expected below appears only
        // after a successful load.
        WriteModelFile(c.path, kSourceMin, kSourceMax);
        // The cases add their links to the same document, so the count grows by one each time and
        // the newest link type is the last.
        const std::size_t before = LinkTypes(Doc()).size();
        EXPECT_EQ(RunLinkModel(c.path, PressCancel()), 1);

        const std::vector<rask::ILinkDocumentType*> types = LinkTypes(Doc());
        ASSERT_EQ(types.size(), before + 1);
        std::wstring linkedPath;
        ASSERT_TRUE(types.back()->GetFilePath(linkedPath));
        EXPECT_EQ(linkedPath, c.path);
        EXPECT_EQ(types.back()->GetLoadOnOpen(), c.loadOnOpen);
        // The flag concerns a later opening of the document; the link is loaded now in either
        // case.
        EXPECT_TRUE(types.back()->IsLoaded());
    }
}

// OK hands the link type and the chosen placement to VemCreateLinkDocumentElement, which places the link
// without asking again; closing or cancelling keeps the link type only.
TEST_F(LinkModelCommandTest, PlacementDialogDecidesWhetherALinkIsPlaced)
{
    // Centre to centre moves the source onto the host, so the link ends at this point. Origin to
    // origin leaves the source at its own coordinates, so there the link's centre is the source's.
    const Vector3d hostCentre = (kHostMin + kHostMax) * 0.5;
    const Vector3d sourceCentre = (kSourceMin + kSourceMax) * 0.5;
    struct Case
    {
        const char* name;
        DialogStep step;
        bool placed;
        // Read only when placed is true; the two cases without a placement leave it at its
        // default.
        Vector3d centre;
    };
    const Case cases[] = {
        {"OK on the default row: centre to centre", PressOk(), true, hostCentre},
        {"origin to origin", ChooseRowAndOk(0), true, sourceCentre},
        {"title-bar close", CloseByTitleBar(), false, {}},
        {"cancel", PressCancel(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host and a new recorder for each case, so that exactly one link type and one
        // notification can be expected.
        BuildHost();
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        EXPECT_EQ(RunLinkModel(m_sourcePath, c.step), 1);

        ASSERT_EQ(LinkTypes(Doc()).size(), 1u);
        rask::ILinkDocumentType* linkType = LinkTypes(Doc())[0];
        EXPECT_TRUE(linkType->IsLoaded());
        // Linking and placing are separate undo steps. After OK the history holds both, in this
        // order; after a cancel it holds the first alone.
        std::vector<std::wstring> steps = {kLinkStep};
        if (c.placed) {
            ASSERT_EQ(LinkElements(Doc()).size(), 1u);
            EXPECT_EQ(LinkElements(Doc())[0]->GetLinkDocumentTypeId(), linkType->GetElementId());
            ExpectNearXY(LinkElements(Doc())[0]->GetBox().GetCenter(), c.centre, 1e-6);
            steps.push_back(kCreateLinkElementStep);
        } else {
            EXPECT_TRUE(LinkElements(Doc()).empty());
        }
        EXPECT_EQ(Doc()->GetUndoStepNames(), steps);
        EXPECT_TRUE(Linked());
        ASSERT_EQ(m_notifications->Records().size(), 1u);
        EXPECT_TRUE(m_notifications->Records()[0].details.empty());
        EXPECT_TRUE(m_responder->MessageBoxes().empty());
        rask::testing::HostTestApi::ResetSession();
    }
}

// A manual placement chosen in the dialog starts the pick once VemLinkModel has returned.
TEST_F(LinkModelCommandTest, ManualPlacementFromTheDialogStartsThePick)
{
    BuildHost();
    // Row 3 is the manual placement. OK closes the dialog without placing anything, so the
    // notification is there while the list of link elements is still empty.
    EXPECT_EQ(RunLinkModel(m_sourcePath, ChooseRowAndOk(3)), 1);
    EXPECT_TRUE(Linked());
    EXPECT_TRUE(LinkElements(Doc()).empty());
    EXPECT_EQ(rask::testing::EventDriver(m_host->GetView()).GetActionDepth(), 2);
}

// Which texts go through the module's translator.
TEST_F(LinkModelCommandTest, TranslatedAndFixedTexts)
{
    // Marks what passes through the module's translator. Below, the file dialog's title and filter
    // and the undo step are expected marked, the warning box unmarked.
    rask::testing::MarkingTranslator translator(L"TolvTestInteraction");
    const auto mark = rask::testing::MarkingTranslator::Mark;
    BuildHost();
    // Two runs: the missing file brings up the warning box, and the good file with a cancelled
    // placement leaves the undo step.
    EXPECT_EQ(RunLinkModel(TempFile(L"models/none.vem"), nullptr, L""), 0);
    EXPECT_EQ(RunLinkModel(m_sourcePath, PressCancel()), 1);

    ASSERT_EQ(FileDialogs().size(), 2u);
    EXPECT_EQ(FileDialogs()[0].title, mark(L"请选择模型文件"));
    EXPECT_EQ(FileDialogs()[0].text, mark(L"项目文件(*.vem *.oxt *.tolv)"));
    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_EQ(m_responder->MessageBoxes()[0].title, L"警告");
    EXPECT_EQ(m_responder->MessageBoxes()[0].text, L"链接文件不存在");
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{mark(kLinkStep)});
    EXPECT_TRUE(Linked());
}
