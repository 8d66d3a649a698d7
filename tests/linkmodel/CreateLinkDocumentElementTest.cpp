// VemCreateLinkDocumentElement: its parameters, the checks of the link type, the placements and the pick.
#include "LinkModelTestSupport.h"
#include "Link/VemLinkTypes.h"
#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUiView.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::CommandParameters;
using rask::CommandParameterValue;
using rask::Vector3d;
using rask::testing::EventDriver;
using rask::testing::HostTestApi;

namespace {

// One pixel of the scene builder's view, in model units.
constexpr double kPixel = 10.0;

// Merges the boxes of all temporary graphics nodes in the view. With no nodes the result is a
// default box, so a caller that needs a real preview checks the node list first or moves the
// cursor beforehand.
rask::Box3d TempGraphicsBox(rask::IUiView* view)
{
    rask::Box3d box;
    for (const rask::IGraphicsNode* node : HostTestApi::GetTempGraphics(view)) {
        box.MergeBox(node->GetBox());
    }
    return box;
}

} // namespace

// Each test starts from a host document with one link type added from the source file, no link
// placed and an empty undo history. Tests can therefore compare whole lists of links and undo
// steps instead of looking for a single entry.
class CreateLinkDocumentElementTest : public LinkModelTest
{
protected:
    void SetUp() override
    {
        LinkModelTest::SetUp();
        BuildHost();
        m_linkType = m_host->AddLinkType(m_sourcePath);
        // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
        // link type.
        ASSERT_NE(m_linkType, nullptr);
        // Must come last: building the host and adding the link type may leave steps behind, and
        // the tests compare GetUndoStepNames() with exact lists.
        m_host->ClearUndoHistory();
    }

    // Reads the id through m_linkType, so it belongs to the session that SetUp built. Tests that
    // call ResetSession use another id or add a link type of their own.
    rask::ElementId LinkTypeId() const { return m_linkType->GetElementId(); }
    // The box of the linked model where it was created: the source's own coordinates.
    static rask::Box3d SourceBox() { return rask::Box3d(kSourceMin, kSourceMax); }

    rask::ILinkDocumentType* m_linkType = nullptr;
};

TEST_F(CreateLinkDocumentElementTest, EnabledAndVisibleOnlyWithADocument)
{
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(kCreateLinkElementCmd);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_TRUE(command->IsVisible());
    // The same command object is asked before and after the document goes away, so its state has
    // to be worked out at each call and not remembered from the first.
    HostTestApi::ResetSession();
    EXPECT_FALSE(command->IsEnabled());
    EXPECT_FALSE(command->IsVisible());
}

TEST_F(CreateLinkDocumentElementTest, ParametersThatNameNoLoadedLinkType)
{
    const rask::ElementId hostBoxId = m_hostBox->GetElementId();
    // Precondition of the last case: the host box must be a real element that is not a link type.
    // Otherwise "id of another element" would not exercise the failed cast.
    ASSERT_EQ(rask::ILinkDocumentType::Cast(Doc()->GetElement(hostBoxId)), nullptr);
    struct Case
    {
        const char* name;
        CommandParameters parameters;
        std::wstring warning;
    };
    // The rows follow the checks from the outside in: an empty parameter set, a set without the id
    // key, an id that is negative, then an id that is well formed but leads to no link type. A
    // negative id given as text ends at the same warning as the integer -1, and a missing element
    // at the same warning as one of the wrong kind.
    const Case cases[] = {
        {"no parameters", {}, L"所需参数个数不正确"},
        {"no link type id", {{L"LinkModePlacementType", CommandParameterValue(0)}}, L"所需参数不存在"},
        {"negative id",
         {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{-1})}},
         L"m_linkDocumentTypeId无效"},
        {"id as text, negative",
         {{L"LinkDocumentTypeId", CommandParameterValue(L"-7")}},
         L"m_linkDocumentTypeId无效"},
        {"id of no element",
         {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{999999})}},
         L"pLinkType无效"},
        {"id of another element",
         {{L"LinkDocumentTypeId", CommandParameterValue(hostBoxId.AsInt64())}},
         L"pLinkType无效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder accumulates over the rows, and each row expects exactly one warning, so the
        // previous row's text has to go first.
        m_warnings->Clear();
        // The expected 0 goes with runs that open no placement dialog; the runs in
        // PlacementTypeFromTheDialog expect 1. Bad parameters must stop the command before it asks
        // anything.
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, c.parameters, nullptr), 0);
        EXPECT_EQ(m_warnings->Texts(), std::vector<std::wstring>{c.warning});
        EXPECT_TRUE(LinkElements(Doc()).empty());
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
        EXPECT_TRUE(m_responder->MessageBoxes().empty());
    }
}

TEST_F(CreateLinkDocumentElementTest, WithoutADocumentNothingRuns)
{
    HostTestApi::ResetSession();
    // Disabled without a document: the host refuses the run.
    EXPECT_FALSE(Run(kCreateLinkElementCmd, CreateParameters(rask::ElementId::Create(1), 0)));
    // The list must hold the host's refusal and nothing else. A second entry would mean that the
    // command's own parameter checks had run as well.
    EXPECT_EQ(m_warnings->Texts(),
              std::vector<std::wstring>{std::wstring(L"命令未启用，没有运行：") + kCreateLinkElementCmd});
}

TEST_F(CreateLinkDocumentElementTest, MissingFileIsReportedAndNothingIsPlaced)
{
    // The file is deleted only after SetUp has added the link type, so the type still exists in
    // the document while the path it refers to leads nowhere.
    std::filesystem::remove(std::filesystem::u8path(Utf8(m_sourcePath)));
    // The answer has to be queued before the run, because the box comes up during it. The text is
    // only the beginning of the message; the full wording is compared below.
    m_responder->AnswerMessageBox(1, L"该链接文件丢失");
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, CreateParameters(LinkTypeId(), 0), nullptr), 0);

    // Fatal, because the next lines index the first record.
    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_EQ(m_responder->MessageBoxes()[0].title, L"链接模型");
    EXPECT_EQ(m_responder->MessageBoxes()[0].text, L"该链接文件丢失，请确认链接文件路径是否正确");
    EXPECT_EQ(m_responder->MessageBoxes()[0].buttons, 1);
    EXPECT_TRUE(LinkElements(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

// An unloaded link is offered for reloading: OK runs VemReloadLinkModel, whose step comes before the
// placement's.
TEST_F(CreateLinkDocumentElementTest, UnloadedLinkIsOfferedForReloading)
{
    struct Case
    {
        const char* name;
        int answer;
        // The source file corrupted on disk: the reload fails for real.
        bool corrupt;
        // Serves two expectations: the link type ends up loaded, and one more link element exists.
        // In these rows the two go together, since a placement needs the reload to succeed.
        bool placed;
        std::vector<std::wstring> steps;
        std::vector<std::wstring> notifications;
        std::vector<std::wstring> warnings;
    };
    // The order of the rows matters. The corrupted file is not restored, so that row has to be
    // last. The first row leaves its link in the document, which is why the counts below are taken
    // relative to the start of each row.
    const Case cases[] = {
        {"OK, reloaded", 1, false, true, {L"重载链接模型文件", kCreateLinkElementStep}, {}, {}},
        {"cancel", 4, false, false, {}, {}, {}},
        {"OK, but the reload fails", 1, true, false, {}, {L"链接文件打不开"}, {L"pLinkType无效"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each row, since the first one reloads the type. After the cancelled row the
        // type is still unloaded, so this call must also succeed on a type that is already
        // unloaded.
        ASSERT_TRUE(UnloadLinkType(m_linkType));
        if (c.corrupt) {
            // The JSON object is never closed, so parsing fails although the file exists. Deleting
            // the file instead would lead to the missing file message and not to the offer to
            // reload.
            WriteBytes(m_sourcePath, "{\"format\": \"tolv-document\"");
        }
        // Cleared after the unload, so that only steps made by the command itself are compared
        // with the row's list.
        m_host->ClearUndoHistory();
        m_warnings->Clear();
        // A new recorder gives each row an empty list. Without it the notification of one row
        // would be counted in the next.
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        // The responder keeps its records across rows, so the row is judged by the growth of the
        // list and by its last entry.
        const std::size_t boxesBefore = m_responder->MessageBoxes().size();
        const std::size_t linksBefore = LinkElements(Doc()).size();
        m_responder->AnswerMessageBox(c.answer, L"当前模型已经被卸载");
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd,
                                CreateParameters(LinkTypeId(), vem::AutoOriginToOrigin), nullptr),
                  0);

        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().title, L"链接模型");
        EXPECT_EQ(boxes.back().text, L"当前模型已经被卸载，是否重新加载？");
        EXPECT_EQ(boxes.back().buttons, 5);
        EXPECT_EQ(m_linkType->IsLoaded(), c.placed);
        EXPECT_EQ(LinkElements(Doc()).size(), linksBefore + (c.placed ? 1 : 0));
        // The exact list checks the order as well: for the reloaded row the reload step stands
        // first and the placement second. Cancelling and a failed reload must leave no step at
        // all.
        EXPECT_EQ(Doc()->GetUndoStepNames(), c.steps);
        std::vector<std::wstring> notifications;
        for (const rask::testing::NotificationRecord& record : m_notifications->Records()) {
            EXPECT_EQ(record.type, rask::NotificationType::Warning);
            notifications.push_back(record.text);
        }
        EXPECT_EQ(notifications, c.notifications);
        EXPECT_EQ(ModuleWarnings(*m_warnings), c.warnings);
    }
}

// The automatic placements, given as a parameter.
TEST_F(CreateLinkDocumentElementTest, AutomaticPlacements)
{
    const Vector3d sourceCentre = SourceBox().GetCenter();
    const Vector3d hostCentre = (kHostMin + kHostMax) * 0.5;
    struct Case
    {
        const char* name;
        int type;
        Vector3d centre;
        std::wstring box;
    };
    // Origin to origin is also the fallback. Shared coordinates show a message and then place the
    // link at the source's own centre, while the unknown values 7 and -1 do the same without a
    // message. None of them is an error, and none makes the dialog open.
    const Case cases[] = {
        {"origin to origin", vem::AutoOriginToOrigin, sourceCentre, L""},
        {"centre to centre", vem::AutoCenterToCenter, hostCentre, L""},
        {"shared coordinates: not supported", vem::AutoBySharedCoordinates, sourceCentre,
         L"暂时不支持自动-通过坐标共享的链接模型放置方式"},
        {"unknown type", 7, sourceCentre, L""},
        {"negative type", -1, sourceCentre, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxesBefore = m_responder->MessageBoxes().size();
        // An answer is queued only where a box is expected, so no unused answer is left over for a
        // later row.
        if (!c.box.empty()) {
            m_responder->AnswerMessageBox(1, c.box);
        }
        const std::size_t linksBefore = LinkElements(Doc()).size();
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, CreateParameters(LinkTypeId(), c.type), nullptr), 0);

        const std::vector<rask::ILinkDocumentElement*> links = LinkElements(Doc());
        ASSERT_EQ(links.size(), linksBefore + 1);
        const rask::Box3d placed = links.back()->GetBox();
        // Compares X and Y only; the heights are checked separately below and must match exactly.
        ExpectNearXY(placed.GetCenter(), c.centre, 1e-6);
        // Placement never lifts or lowers the model.
        EXPECT_DOUBLE_EQ(placed.GetMinPoint().Z(), kSourceMin.Z());
        EXPECT_DOUBLE_EQ(placed.GetMaxPoint().Z(), kSourceMax.Z());
        EXPECT_EQ(links.back()->GetLinkDocumentTypeId(), LinkTypeId());
        EXPECT_EQ(Doc()->GetUndoStepNames().back(), kCreateLinkElementStep);
        // Links and undo steps grow together, as SetUp cleared the history and each row adds one
        // of each. In the third row, for example, two links exist beforehand and three steps are
        // expected afterwards.
        EXPECT_EQ(Doc()->GetUndoStepNames().size(), linksBefore + 1);
        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + (c.box.empty() ? 0 : 1));
        if (!c.box.empty()) {
            EXPECT_EQ(boxes.back().title, L"警告");
            EXPECT_EQ(boxes.back().text, c.box);
            EXPECT_EQ(boxes.back().buttons, 1);
        }
    }
    // The warnings are not cleared between rows, so this single check covers them all, including
    // the unsupported and unknown placement types.
    EXPECT_TRUE(m_warnings->Texts().empty());
}

// Centre to centre with nothing of the host's own that has a shape: the link's centre goes to the origin.
TEST_F(CreateLinkDocumentElementTest, CentreToCentreOnAnEmptyHostGoesToTheOrigin)
{
    HostTestApi::ResetSession();
    // Builds the host without its box, which leaves the centre placement no host geometry to
    // measure. The link type is added anew because m_linkType came from the session that was just
    // reset.
    BuildHost(false);
    rask::ILinkDocumentType* linkType = m_host->AddLinkType(m_sourcePath);
    ASSERT_NE(linkType, nullptr);
    // A first link is not the host's own model: the second centres on the origin too.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd,
                                CreateParameters(linkType->GetElementId(), vem::AutoCenterToCenter), nullptr),
                  0);
        ASSERT_EQ(LinkElements(Doc()).size(), static_cast<std::size_t>(i + 1));
        ExpectNearXY(LinkElements(Doc()).back()->GetBox().GetCenter(), Vector3d(0, 0, 0), 1e-6);
    }
}

// Without a placement parameter the dialog asks: its type is used, and cancelling places nothing.
TEST_F(CreateLinkDocumentElementTest, PlacementTypeFromTheDialog)
{
    // Carries the id but no LinkModePlacementType, and it is the absence of that key that makes
    // the command open the dialog.
    const CommandParameters onlyId = {{L"LinkDocumentTypeId", CommandParameterValue(LinkTypeId().AsInt64())}};
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, onlyId, PressCancel()), 1);
    EXPECT_TRUE(LinkElements(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());

    // Closing by the title bar has to count as cancelling and must not accept the preselected row.
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, onlyId, CloseByTitleBar()), 1);
    EXPECT_TRUE(LinkElements(Doc()).empty());

    // OK without choosing a row places the link at the host's centre, so centre to centre is the
    // dialog's preselected type.
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, onlyId, PressOk()), 1);
    ASSERT_EQ(LinkElements(Doc()).size(), 1u);
    ExpectNearXY(LinkElements(Doc())[0]->GetBox().GetCenter(), (kHostMin + kHostMax) * 0.5, 1e-6);

    // Row 0 is origin to origin: the second link lands at the source's own centre, although the
    // first one was centred on the host.
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, onlyId, ChooseRowAndOk(0)), 1);
    ASSERT_EQ(LinkElements(Doc()).size(), 2u);
    ExpectNearXY(LinkElements(Doc())[1]->GetBox().GetCenter(), SourceBox().GetCenter(), 1e-6);
}

// The manual placements: the preview follows the cursor without touching the model, a pick places the link.
TEST_F(CreateLinkDocumentElementTest, ManualPlacementsFollowThePickedPoint)
{
    const Vector3d picked(2500, -1500, 0);
    const Vector3d sourceCentre = SourceBox().GetCenter();
    struct Case
    {
        const char* name;
        int type;
        // Where the link's box centre lands.
        Vector3d centre;
    };
    // Both rows keep the source's height. With a source centre of (x, y, z), the first expects (x
    // + 2500, y - 1500, z), because the source's origin moves to the point, and the second expects
    // (2500, -1500, z).
    const Case cases[] = {
        {"origin at the point", vem::ManualOriginAtPoint, sourceCentre + Vector3d(picked.X(), picked.Y(), 0)},
        {"centre at the point", vem::ManualCenterAtPoint, Vector3d(picked.X(), picked.Y(), sourceCentre.Z())},
    };
    const rask::ElementId tempStyle = Doc()->GetGraphicsStyleManager()->GetGraphicsStyleIdByCategory(
        rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t linksBefore = LinkElements(Doc()).size();
        const std::vector<std::wstring> stepsBefore = Doc()->GetUndoStepNames();
        const std::size_t elementsBefore = Doc()->GetModelElementCount();
        // A manual run returns while the pick is still waiting. The link is created later, by the
        // click, so nothing about the placement can be checked right after this call.
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, CreateParameters(LinkTypeId(), c.type), nullptr), 0);

        EventDriver driver(m_host->GetView());
        // The run leaves two nested actions, the pick being the innermost. Finishing or cancelling
        // the pick has to remove both, which is why the depth is expected to be 0 afterwards.
        ASSERT_EQ(driver.GetActionDepth(), 2);
        const auto* pick = dynamic_cast<const rask::ActionBase*>(driver.GetInnermostAction());
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->GetCursorType(), 2);

        driver.MoveToWorld(picked);
        // The preview: the link's graphics where it would go, in the temporary style, not snappable.
        const std::vector<const rask::IGraphicsNode*> temp = HostTestApi::GetTempGraphics(m_host->GetView());
        ASSERT_EQ(temp.size(), 1u);
        const auto* shape = dynamic_cast<const rask::IGraphicsElementShape*>(temp[0]);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetRenderLayer(), 6);
        ASSERT_EQ(shape->GetChildrenCount(), 1);
        const rask::IGraphicsNode* group = shape->GetChild(0);
        EXPECT_EQ(group->GetGraphicsStyleId(), tempStyle);
        EXPECT_FALSE(group->IsSnappable());
        // The tolerance is one pixel, 10 units, and not the 1e-6 of the automatic placements,
        // because the point comes from a cursor position in the view.
        ExpectNearXY(TempGraphicsBox(m_host->GetView()).GetCenter(), c.centre, kPixel);
        EXPECT_EQ(LinkElements(Doc()).size(), linksBefore);
        EXPECT_EQ(Doc()->GetModelElementCount(), elementsBefore);
        EXPECT_EQ(Doc()->GetUndoStepNames(), stepsBefore);
        // No transaction may stay open while the pick waits, since the user can run other commands
        // in the meantime.
        EXPECT_FALSE(Doc()->IsInTransaction());

        // A second move rebuilds the preview in place of the first.
        driver.MoveToWorld(picked + Vector3d(1000, 0, 0));
        EXPECT_EQ(HostTestApi::GetTempGraphics(m_host->GetView()).size(), 1u);
        ExpectNearXY(TempGraphicsBox(m_host->GetView()).GetCenter(), c.centre + Vector3d(1000, 0, 0), kPixel);

        // The click goes back to the first point while the last preview stood 1000 units away. The
        // link must land where the click was, not where the preview was last drawn.
        driver.ClickWorld(picked);
        EXPECT_EQ(driver.GetActionDepth(), 0);
        EXPECT_TRUE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());
        const std::vector<rask::ILinkDocumentElement*> links = LinkElements(Doc());
        ASSERT_EQ(links.size(), linksBefore + 1);
        ExpectNearXY(links.back()->GetBox().GetCenter(), c.centre, kPixel);
        EXPECT_DOUBLE_EQ(links.back()->GetBox().GetMinPoint().Z(), kSourceMin.Z());
        std::vector<std::wstring> steps = stepsBefore;
        steps.push_back(kCreateLinkElementStep);
        EXPECT_EQ(Doc()->GetUndoStepNames(), steps);
    }
    EXPECT_TRUE(m_warnings->Texts().empty());

    // The placement is one undo step.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(LinkElements(Doc()).size(), 1u);
}

// A pick that waits while the command runs again for another link places the link of its own run.
TEST_F(CreateLinkDocumentElementTest, WaitingPickPlacesTheLinkOfTheRunThatStartedIt)
{
    const std::wstring otherPath = TempFile(L"models/other.vem");
    // This model's centre is (-8500, 8500, 100), far from the picked point, so a mix-up of the two
    // links cannot pass within a pixel.
    const Vector3d otherMin(-9000, 8000, 0);
    const Vector3d otherMax(-8000, 9000, 200);
    WriteModelFile(otherPath, otherMin, otherMax);
    rask::ILinkDocumentType* other = m_host->AddLinkType(otherPath);
    ASSERT_NE(other, nullptr);
    m_host->ClearUndoHistory();
    const Vector3d picked(2500, -1500, 0);
    const Vector3d pickedCentre(picked.X(), picked.Y(), SourceBox().GetCenter().Z());

    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, CreateParameters(LinkTypeId(), vem::ManualCenterAtPoint),
                            nullptr),
              0);
    EventDriver driver(m_host->GetView());
    ASSERT_EQ(driver.GetActionDepth(), 2);
    // The second run is automatic and finishes at once, between the start of the first run's pick
    // and its click. It must neither end the waiting pick nor replace the link type the pick
    // holds.
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd,
                            CreateParameters(other->GetElementId(), vem::AutoOriginToOrigin), nullptr),
              0);
    ASSERT_EQ(LinkElements(Doc()).size(), 1u);
    ASSERT_EQ(driver.GetActionDepth(), 2);

    driver.MoveToWorld(picked);
    // The preview is already checked for the first run's link before the click, so a pick that had
    // taken over the other link's data shows up here.
    ExpectNearXY(TempGraphicsBox(m_host->GetView()).GetCenter(), pickedCentre, kPixel);
    driver.ClickWorld(picked);

    const std::vector<rask::ILinkDocumentElement*> links = LinkElements(Doc());
    ASSERT_EQ(links.size(), 2u);
    // The links come in the order of placement, not of the runs: the automatic run finished first,
    // and the link of the waiting pick follows after the click.
    EXPECT_EQ(links[0]->GetLinkDocumentTypeId(), other->GetElementId());
    ExpectNearXY(links[0]->GetBox().GetCenter(), (otherMin + otherMax) * 0.5, 1e-6);
    EXPECT_EQ(links[1]->GetLinkDocumentTypeId(), LinkTypeId());
    ExpectNearXY(links[1]->GetBox().GetCenter(), pickedCentre, kPixel);
    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(CreateLinkDocumentElementTest, EscapeOrRightButtonEndsThePickWithoutALink)
{
    struct Case
    {
        const char* name;
        // Takes the driver as an argument, because each row creates its own after its command run.
        std::function<void(EventDriver&)> stop;
    };
    const Case cases[] = {
        {"Escape", [](EventDriver& driver) { driver.PressEscape(); }},
        {"right button",
         [](EventDriver& driver) {
             driver.RButtonClickWorld({0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd,
                                CreateParameters(LinkTypeId(), vem::ManualCenterAtPoint), nullptr),
                  0);
        EventDriver driver(m_host->GetView());
        // The move creates a preview, and the assertion after it makes sure of that. Without one,
        // the check that the temporary graphics are gone would pass even if nothing were cleaned
        // up.
        driver.MoveToWorld({1000, 1000, 0});
        ASSERT_FALSE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());
        c.stop(driver);

        // Each row also prepares the next: an action left on the stack here would still be running
        // when the command is started again.
        EXPECT_EQ(driver.GetActionDepth(), 0);
        EXPECT_TRUE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());
        EXPECT_TRUE(LinkElements(Doc()).empty());
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
        EXPECT_FALSE(Doc()->IsInTransaction());
    }
}

// A command that pops running actions cancels the pick: its preview goes with it.
TEST_F(CreateLinkDocumentElementTest, PickCancelledByAnotherCommand)
{
    EXPECT_EQ(RunWithDialog(kCreateLinkElementCmd, CreateParameters(LinkTypeId(), vem::ManualOriginAtPoint),
                            nullptr),
              0);
    EventDriver driver(m_host->GetView());
    driver.MoveToWorld({1000, 1000, 0});
    ASSERT_FALSE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());

    // drawPipeFittingCmd pops existing actions first, then fails for want of a fitting family.
    EXPECT_TRUE(Run(L"drawPipeFittingCmd"));
    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());
    EXPECT_TRUE(LinkElements(Doc()).empty());
    // Neither the cancelled pick nor the failed fitting command may leave an undo step.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}
