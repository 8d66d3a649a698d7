// drawPipeFittingCmd and its placement action, run through the command manager and driven by view events.
#include "HostTest.h"
#include "PlacementTestSupport.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "rask/IPropertyPanel.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using placementtest::FamilyAndTypeOf;
using placementtest::LoadAddinOnce;
using placementtest::TempGraphicsBox;
using placementtest::TypeId;
using placementtest::Utf8;
using rask::Vector3d;
using rask::testing::EventDriver;
using rask::testing::HostTestApi;
using rask::testing::SceneBuilder;
using tolv::TolvCategoryUniIdentities;

// Plays the user against a running placement: a test builds a scene, runs the command and then
// sends clicks, moves and Escape through an EventDriver. Results are read back from the document
// (fittings, pipe ends, connectors, undo step names), from the property panel and from the
// recorded warnings. BuildScene must come before Doc() and m_pipe are used, since it creates what
// they point to. An action depth of 2 means that the placement waits for a point, 0 that nothing
// runs. The undo list serves as the record of committed transactions, so the step names here have
// to match the command's texts exactly.
constexpr const wchar_t* kCommandId = L"drawPipeFittingCmd";
constexpr const wchar_t* kPlaceStep = L"创建PipeFitting点式族实例";
constexpr const wchar_t* kPresetStep = L"保存当前创建实例的族类型到预设参数";

// The category query returns plain elements, so the cast drops those of the category that are no
// fittings. The result keeps the query's order, on which the tests do not rely: they sort the
// names or compare pointers.
std::vector<tolv::IPipeFitting*> Fittings(rask::IDocument* document)
{
    std::vector<tolv::IPipeFitting*> fittings;
    for (rask::IElement* element :
         document->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_FITTING)) {
        if (tolv::IPipeFitting* fitting = tolv::IPipeFitting::Cast(element)) {
            fittings.push_back(fitting);
        }
    }
    return fittings;
}

// Counting pipes shows whether a join has changed the pipe run: the scene starts with one, and a
// preview or an undone pick must leave one.
std::vector<tolv::IPipe*> Pipes(rask::IDocument* document)
{
    std::vector<tolv::IPipe*> pipes;
    for (rask::IElement* element :
         document->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_CURVE)) {
        if (tolv::IPipe* pipe = tolv::IPipe::Cast(element)) {
            pipes.push_back(pipe);
        }
    }
    return pipes;
}

// Keeps the document's own order, so comparing two of these lists with == notices an added,
// removed or replaced element, which a bare count could miss.
std::vector<rask::ElementId> ModelElementIds(rask::IDocument* document)
{
    std::vector<rask::ElementId> ids;
    for (const rask::IElement* element : document->GetAllElements()) {
        ids.push_back(element->GetElementId());
    }
    return ids;
}

// An element without a connector manager counts as 0: the null test stands first in the loop
// condition, so GetConnectorCount is not reached on null.
int ConnectedCount(const tolv::IMepElement* element)
{
    const tolv::IConnectorManager* connectors = element->GetConnectorManager();
    int count = 0;
    for (int i = 0; connectors && i < connectors->GetConnectorCount(); ++i) {
        count += connectors->GetConnector(i)->IsConnected() ? 1 : 0;
    }
    return count;
}

// Commits only when the preset was accepted, because && stops at the first false. A true result
// therefore means that the preset is stored and its transaction is closed, so the command can open
// its own.
bool SetPreset(rask::IDocument* document, const rask::ElementId& typeId)
{
    rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"预设");
    return tolv::TolvElementPresetParameterUtils::SetPresetInstanceType(
               document, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 0, typeId) &&
           transaction->Commit();
}

// The tolerance holds for each axis by itself and not for the distance: with 10, an offset of (9,
// 9, 0) passes although the points are about 12.7 apart.
void ExpectNear(const Vector3d& actual, const Vector3d& expected, double tolerance)
{
    EXPECT_NEAR(actual.X(), expected.X(), tolerance);
    EXPECT_NEAR(actual.Y(), expected.Y(), tolerance);
    EXPECT_NEAR(actual.Z(), expected.Z(), tolerance);
}

// One pixel of the scene builder's view, in mm.
constexpr double kPixel = 10.0;

} // namespace

class DrawPipeFittingTest : public HostTest
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may take the add-in as
    // loaded and the command as registered. LoadAddinOnce returns an empty string on success and
    // otherwise the text that is printed.
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(LoadAddinOnce(), L"") << Utf8(LoadAddinOnce());
        ASSERT_NE(rask::ICommandManager::Get()->GetCommand(kCommandId), nullptr);
    }

    // A level, the default family with two types, another fitting family and a pipe along X.
    void BuildScene(bool withLevel = true, bool withDefaultFamily = true)
    {
        // The new builder is constructed before the assignment destroys the old one. A caller that
        // wants the old document gone first resets m_scene itself, as the table test does.
        m_scene = std::make_unique<SceneBuilder>();
        if (withLevel) {
            m_scene->AddLevel(L"标高1", 0.0);
        }
        if (withDefaultFamily) {
            m_scene->AddFamily(L"水管弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING,
                               {L"默认甲", L"默认乙"});
        }
        // Present in every scene, so a document without the default family still holds a fitting
        // family. The command must then warn and not fall back to this one.
        m_scene->AddFamily(L"三通", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN50", L"DN100"});
        m_pipe = m_scene->AddPipe({-3000, 0, 0}, {3000, 0, 0}, 100.0);
        // Drops the steps made by building the scene, so that a test can compare the whole undo
        // list with the steps of the command.
        m_scene->ClearUndoHistory();
    }

    // Dereferences m_scene, so it may be called only between BuildScene and the next reset.
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // The result tells that the command ran, not that a placement started: it is true as well when
    // the command warns about an unknown family. Check the action depth to know whether an action
    // runs.
    bool Run(const rask::CommandParameters& parameters = {})
    {
        return rask::ICommandManager::Get()->RunCommandWithParameters(kCommandId, parameters);
    }

    std::unique_ptr<SceneBuilder> m_scene;
    // Belongs to the scene's document and is not owned here. It is valid only as long as that
    // scene is, and each BuildScene sets it anew.
    tolv::IPipe* m_pipe = nullptr;
};

// Pins the order of choice: a family and a non-empty type from the parameters, then the document's
// preset, then the first type of the default family. A named family or type that does not exist
// ends the command with a warning and does not fall through to the preset or the default.
TEST_F(DrawPipeFittingTest, FamilyAndTypeResolution)
{
    struct Case
    {
        const char* name;
        bool document;
        bool defaultFamily;
        // "" or the type of 三通 that the document's preset names.
        std::wstring presetType;
        rask::CommandParameters parameters;
        // "family/type" of the placed fitting; "" when no action starts.
        std::wstring placed;
        // Text that must be among the warnings; an empty one asks for nothing by itself, but a row
        // that places a fitting must end without any warning.
        std::wstring warning;
    };
    const Case cases[] = {
        {"parameters name a type",
         true,
         true,
         L"",
         {{L"FamilyName", L"三通"}, {L"FamilyType", L"DN100"}},
         L"三通/DN100",
         L""},
        {"parameters win over the preset",
         true,
         true,
         L"DN50",
         {{L"FamilyName", L"三通"}, {L"FamilyType", L"DN100"}},
         L"三通/DN100",
         L""},
        {"unknown type",
         true,
         true,
         L"",
         {{L"FamilyName", L"三通"}, {L"FamilyType", L"DN999"}},
         L"",
         L"pInstanceType为空"},
        {"unknown family",
         true,
         true,
         L"",
         {{L"FamilyName", L"四通"}, {L"FamilyType", L"DN50"}},
         L"",
         L"pFamily为空"},
        {"no parameters: the preset", true, true, L"DN50", {}, L"三通/DN50", L""},
        {"a family name without a type: the preset",
         true,
         true,
         L"DN50",
         {{L"FamilyName", L"三通"}},
         L"三通/DN50",
         L""},
        {"no parameters, no preset: the default family's first type",
         true,
         true,
         L"",
         {},
         L"水管弯头/默认甲",
         L""},
        {"an empty type, no preset: the default family",
         true,
         true,
         L"",
         {{L"FamilyName", L"三通"}, {L"FamilyType", L""}},
         L"水管弯头/默认甲",
         L""},
        {"no parameters, no preset, no default family", true, false, L"", {}, L"", L"pFamily为空"},
        {"no document",
         false,
         true,
         L"",
         {{L"FamilyName", L"三通"}, {L"FamilyType", L"DN50"}},
         L"",
         L"pDocument为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that place a fitting do not press Escape, so their placement still runs when the
        // next row begins. The reset has to end it, or a following row that expects depth 0 would
        // see the old actions.
        HostTestApi::ResetSession();
        m_scene.reset();
        if (c.document) {
            BuildScene(true, c.defaultFamily);
            if (!c.presetType.empty()) {
                ASSERT_TRUE(SetPreset(Doc(), TypeId(Doc(), L"三通", c.presetType)));
            }
        }
        // Forgets what the earlier rows and the scene setup may have warned, so the checks below
        // see this run alone.
        m_warnings->Clear();

        EXPECT_TRUE(Run(c.parameters));

        if (!c.warning.empty()) {
            EXPECT_TRUE(m_warnings->Contains(c.warning));
        }
        if (c.placed.empty()) {
            // Without a document m_scene is null and Doc() would dereference it, so that row is
            // checked by its warning only.
            if (c.document) {
                EXPECT_EQ(EventDriver().GetActionDepth(), 0);
                EXPECT_TRUE(Fittings(Doc()).empty());
            }
            continue;
        }
        EventDriver driver;
        // The action and its pick child.
        ASSERT_EQ(driver.GetActionDepth(), 2);
        // 1000 mm from the pipe's axis, so the fitting stands free and the row tests the type
        // without a join.
        driver.ClickWorld({1000, 1000, 0});
        const std::vector<tolv::IPipeFitting*> fittings = Fittings(Doc());
        ASSERT_EQ(fittings.size(), 1u);
        EXPECT_EQ(FamilyAndTypeOf(fittings[0]), c.placed) << Utf8(FamilyAndTypeOf(fittings[0]));
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
    }
}

// Covers what happens before the first pick: the type is stored as preset in a committed step, and
// a temporary fitting is made just to fill the panel.
TEST_F(DrawPipeFittingTest, TheChosenTypeBecomesThePresetAndIsShownInThePanel)
{
    BuildScene();
    const rask::ElementId chosen = TypeId(Doc(), L"三通", L"DN100");
    ASSERT_TRUE(Run({{L"FamilyName", L"三通"}, {L"FamilyType", L"DN100"}}));

    // One step in all: the temporary fitting's transaction leaves none behind, or the user would
    // have to undo something invisible.
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{kPresetStep});
    rask::ElementId preset;
    ASSERT_TRUE(tolv::TolvElementPresetParameterUtils::GetPresetInstanceType(
        Doc(), TolvCategoryUniIdentities::BICU_PIPE_FITTING, 0, preset));
    EXPECT_EQ(preset, chosen);

    // The panel shows the temporary fitting although its transaction was rolled back.
    rask::IPropertyPanel* panel = rask::IPropertyPanel::Get();
    EXPECT_EQ(panel->GetShownTypeId(), chosen);
    EXPECT_EQ(panel->GetShownCategory(), TolvCategoryUniIdentities::BICU_PIPE_FITTING);
    EXPECT_FALSE(panel->GetShownName().empty());
    // The id is valid and yet names no element: the panel keeps what it was told about the fitting
    // after the rollback removed it.
    EXPECT_TRUE(panel->GetShownElementId().IsValidId());
    EXPECT_EQ(Doc()->GetElement(panel->GetShownElementId()), nullptr);
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
    EXPECT_TRUE(Fittings(Doc()).empty());

    EventDriver driver;
    // Ends the first placement, so that the click further down can only reach the second run.
    driver.PressEscape();
    ASSERT_EQ(driver.GetActionDepth(), 0);

    // Without parameters the next run takes the type used last, not the default family.
    ASSERT_TRUE(Run());
    driver.ClickWorld({1000, 1000, 0});
    const std::vector<tolv::IPipeFitting*> fittings = Fittings(Doc());
    ASSERT_EQ(fittings.size(), 1u);
    EXPECT_EQ(fittings[0]->GetInstanceTypeId(), chosen);
    EXPECT_EQ(panel->GetShownTypeId(), chosen);
}

// The user picks another type in the property panel while the placement waits for a point.
TEST_F(DrawPipeFittingTest, TypeChosenInThePanelIsTheTypeOfTheNextFitting)
{
    BuildScene();
    ASSERT_TRUE(Run({{L"FamilyName", L"三通"}, {L"FamilyType", L"DN50"}}));
    EventDriver driver;
    // Places a DN50 fitting before the type changes. It must keep its type, which shows that the
    // choice works on the next fitting and not on those already placed.
    driver.ClickWorld({1000, 1000, 0});
    rask::IPropertyPanel* panel = rask::IPropertyPanel::Get();
    ASSERT_EQ(panel->GetShownTypeId(), TypeId(Doc(), L"三通", L"DN50"));

    std::wstring error;
    // Only the types of the shown fitting's family are offered.
    EXPECT_FALSE(HostTestApi::ChoosePanelInstanceType(L"默认甲", error));
    EXPECT_EQ(error, L"the property panel offers no instance type 默认甲");
    // A bare type name is enough, since the panel offers the types of one family.
    ASSERT_TRUE(HostTestApi::ChoosePanelInstanceType(L"DN100", error)) << Utf8(error);

    const rask::ElementId chosen = TypeId(Doc(), L"三通", L"DN100");
    // The placement took it: it is the preset now, and the panel shows a fitting of that type.
    EXPECT_EQ(panel->GetShownTypeId(), chosen);
    rask::ElementId preset;
    ASSERT_TRUE(tolv::TolvElementPresetParameterUtils::GetPresetInstanceType(
        Doc(), TolvCategoryUniIdentities::BICU_PIPE_FITTING, 0, preset));
    EXPECT_EQ(preset, chosen);
    // The choice leaves the placement running with its pick child, so the next click places
    // without a new run.
    EXPECT_EQ(driver.GetActionDepth(), 2);

    driver.ClickWorld({-1000, 1000, 0});
    const std::vector<tolv::IPipeFitting*> fittings = Fittings(Doc());
    ASSERT_EQ(fittings.size(), 2u);
    std::vector<std::wstring> placed;
    for (const tolv::IPipeFitting* fitting : fittings) {
        placed.push_back(FamilyAndTypeOf(fitting));
    }
    // Makes the comparison independent of the document's order. The strings sort by character, so
    // DN100 comes before DN50 because '1' is less than '5'.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::wstring>{L"三通/DN100", L"三通/DN50"}));
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
}

// Each move may build a real preview, even one joined to the pipe, but has to take it back
// completely. The snapshots are taken after Run, because the run itself commits the preset step.
TEST_F(DrawPipeFittingTest, CursorMovesOnlyPreview)
{
    BuildScene();
    ASSERT_TRUE(Run());
    EventDriver driver;
    const std::vector<rask::ElementId> elements = ModelElementIds(Doc());
    const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();
    const Vector3d pipeStart = m_pipe->GetStartPoint();
    const Vector3d pipeEnd = m_pipe->GetEndPoint();

    // Off the pipe and on it (the preview joins the pipe and is rolled back).
    const Vector3d points[] = {
        {-1500, 1200, 0}, {-500, 1200, 0}, {800, -900, 0}, {1200, 20, 0}, {-2000, 0, 0}};
    driver.MoveToWorld(points[0]);
    // The reference for the shifts below. The loop visits the first point again, where the shift
    // must be 0.
    const rask::Box3d first = TempGraphicsBox(driver.GetView());
    ASSERT_FALSE(first.IsEmpty());
    for (const Vector3d& point : points) {
        driver.MoveToWorld(point);
        const rask::Box3d box = TempGraphicsBox(driver.GetView());
        ASSERT_FALSE(box.IsEmpty());
        // Off the pipe the preview moves with the cursor; on it, it is drawn on the pipe's axis.
        const Vector3d expected =
            m_pipe->DistanceToAxis(point) < 100.0 ? m_pipe->ProjectOnAxis(point) : point;
        // Compares shifts of the box centre, so the family's graphics need not be centred on the
        // insertion point. For {1200, 20, 0} the axis is 20 mm away, the expected point is {1200,
        // 0, 0} and the shift from {-1500, 1200, 0} is (2700, -1200).
        const Vector3d shift = box.GetCenter() - first.GetCenter();
        EXPECT_NEAR(shift.X(), expected.X() - points[0].X(), kPixel);
        EXPECT_NEAR(shift.Y(), expected.Y() - points[0].Y(), kPixel);
    }

    EXPECT_EQ(ModelElementIds(Doc()), elements);
    EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_EQ(Pipes(Doc()).size(), 1u);
    ExpectNear(m_pipe->GetStartPoint(), pipeStart, 1e-9);
    ExpectNear(m_pipe->GetEndPoint(), pipeEnd, 1e-9);
    EXPECT_EQ(ConnectedCount(m_pipe), 0);
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
}

TEST_F(DrawPipeFittingTest, PicksPlaceFittingsJoinedToThePickedPipeOneUndoStepEach)
{
    BuildScene();
    ASSERT_TRUE(Run());
    EventDriver driver;
    // Already holds the preset step from Run; the picks are measured against this list.
    const std::vector<std::wstring> before = Doc()->GetUndoStepNames();
    const rask::ElementId pipeId = m_pipe->GetElementId();

    // 30 mm beside the axis: within the pick distance, so on the pipe.
    driver.ClickWorld({500, 30, 0});
    std::vector<tolv::IPipeFitting*> fittings = Fittings(Doc());
    ASSERT_EQ(fittings.size(), 1u);
    tolv::IPipeFitting* onPipe = fittings[0];
    const tolv::IConnector* connector = onPipe->GetConnectorManager()->GetConnector(0);
    ASSERT_NE(connector, nullptr);
    ASSERT_TRUE(connector->IsConnected());
    // Asks only that the connected element is a pipe, without demanding that it is the one from
    // the scene.
    const tolv::IPipe* joined = tolv::IPipe::Cast(Doc()->GetElement(connector->GetConnectedElementId()));
    ASSERT_NE(joined, nullptr);
    // The click was 30 mm off the axis, three times the tolerance, so a fitting left at the
    // clicked point would fail here.
    ExpectNear(connector->GetPosition(), {500, 0, 0}, kPixel);
    // Follows the link back from the pipe's side: both connectors must name each other and lie at
    // the same place.
    const tolv::IConnector* back = connector->GetConnectedConnector();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetConnectedElementId(), onPipe->GetElementId());
    ExpectNear(back->GetPosition(), connector->GetPosition(), 1e-6);
    std::vector<std::wstring> expected = before;
    expected.push_back(kPlaceStep);
    EXPECT_EQ(Doc()->GetUndoStepNames(), expected);

    // Far from the pipe: a free fitting at the picked point; picking goes on.
    driver.ClickWorld({500, 2000, 0});
    fittings = Fittings(Doc());
    ASSERT_EQ(fittings.size(), 2u);
    // Finds the new fitting by excluding the known one, whichever order the document returns them
    // in.
    tolv::IPipeFitting* offPipe = fittings[0] == onPipe ? fittings[1] : fittings[0];
    EXPECT_EQ(ConnectedCount(offPipe), 0);
    ExpectNear(offPipe->GetPosition(), {500, 2000, 0}, kPixel);
    expected.push_back(kPlaceStep);
    EXPECT_EQ(Doc()->GetUndoStepNames(), expected);
    EXPECT_EQ(driver.GetActionDepth(), 2);

    // Takes back the free fitting alone. The first one must survive as the same object, still
    // joined, which proves that the two picks are separate steps.
    ASSERT_TRUE(Doc()->Undo());
    fittings = Fittings(Doc());
    ASSERT_EQ(fittings.size(), 1u);
    EXPECT_EQ(fittings[0], onPipe);
    EXPECT_TRUE(onPipe->GetConnectorManager()->GetConnector(0)->IsConnected());

    // Undoing the first pick leaves the pipe whole and free again.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(Fittings(Doc()).empty());
    const std::vector<tolv::IPipe*> pipes = Pipes(Doc());
    ASSERT_EQ(pipes.size(), 1u);
    // The same id as before the pick: the undo restores the original pipe and does not make a
    // look-alike.
    EXPECT_EQ(pipes[0]->GetElementId(), pipeId);
    ExpectNear(pipes[0]->GetStartPoint(), {-3000, 0, 0}, 1e-9);
    ExpectNear(pipes[0]->GetEndPoint(), {3000, 0, 0}, 1e-9);
    EXPECT_EQ(ConnectedCount(pipes[0]), 0);
    EXPECT_EQ(Doc()->GetUndoStepNames(), before);
}

TEST_F(DrawPipeFittingTest, EscapeEndsPickingAndKeepsThePlacedFittings)
{
    BuildScene();
    ASSERT_TRUE(Run());
    EventDriver driver;
    // One fitting on the pipe and one beside it, so that Escape is tested after both kinds of
    // placement.
    driver.ClickWorld({-1000, 0, 0});
    driver.ClickWorld({1000, 1500, 0});
    // Leaves a preview on screen; without it the check for empty temporary graphics after Escape
    // would prove nothing.
    driver.MoveToWorld({0, -1500, 0});
    ASSERT_FALSE(HostTestApi::GetTempGraphics(driver.GetView()).empty());
    const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();

    driver.PressEscape();

    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(HostTestApi::GetTempGraphics(driver.GetView()).empty());
    EXPECT_EQ(Fittings(Doc()).size(), 2u);
    // An unchanged list shows that Escape neither takes back the placed fittings nor adds a step
    // of its own.
    EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
    // Nothing runs any more: a click places nothing.
    driver.ClickWorld({0, -1500, 0});
    EXPECT_EQ(Fittings(Doc()).size(), 2u);
}

TEST_F(DrawPipeFittingTest, WithoutALevelNothingIsPlacedAndEscapeStillEndsTheAction)
{
    BuildScene(false);
    // Debug warnings are not translated: with every text of the module marked, they keep their own text.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    ASSERT_TRUE(Run());
    EXPECT_TRUE(m_warnings->Contains(L"associatedPlaneId无效"));
    EventDriver driver;
    driver.MoveToWorld({1000, 1000, 0});
    driver.ClickWorld({1000, 1000, 0});

    EXPECT_TRUE(Fittings(Doc()).empty());
    // Only the placement step is ruled out, since storing the preset may well have left a step of
    // its own.
    const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();
    EXPECT_EQ(std::count(undo.begin(), undo.end(), kPlaceStep), 0);
    EXPECT_FALSE(Doc()->IsInTransaction());
    // The failed placement leaves the action without a child and without a finish status.
    EXPECT_EQ(driver.GetActionDepth(), 1);

    // Escape must still reach the action itself, although the pick child that normally takes the
    // events is gone.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(Fittings(Doc()).empty());
}

TEST_F(DrawPipeFittingTest, TransactionNamesAndPromptGoThroughTheTranslator)
{
    BuildScene();
    // Recorder and marker have to exist before Run, because the preset's transaction is already
    // named while the command starts.
    rask::testing::TranslationRecorder translations;
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    ASSERT_TRUE(Run());
    EventDriver driver;
    // A move and a click, so that both the preview and the placement have asked for their texts
    // before the list is checked.
    driver.MoveToWorld({1000, 1000, 0});
    driver.ClickWorld({1000, 1000, 0});

    for (const wchar_t* text :
         {kPresetStep, L"创建临时对象", L"请输入管件插入点", L"创建预览对象", kPlaceStep}) {
        EXPECT_TRUE(translations.Contains(L"TolvTestInteraction", text)) << Utf8(text);
    }
    // The translated names are the ones used.
    EXPECT_EQ(Doc()->GetUndoStepNames(),
              (std::vector<std::wstring>{rask::testing::MarkingTranslator::Mark(kPresetStep),
                                         rask::testing::MarkingTranslator::Mark(kPlaceStep)}));
}
