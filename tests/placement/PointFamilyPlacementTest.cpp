// createPointFamilyInstance and its placement action, run through the command manager and driven by view
// events on the real add-in.
#include "Action/ActionCreatePointFamilyInstance.h"
#include "HostTest.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IAction.h"
#include "rask/ICanvas.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IHighlights.h"
#include "rask/IInstance.h"
#include "rask/IModelView.h"
#include "rask/IReferencePlane.h"
#include "rask/ISelection.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rask::Vector3d;
using rask::testing::EventDriver;
using rask::testing::HostTestApi;
using rask::testing::MarkingTranslator;
using rask::testing::SceneBuilder;
using tolv::TolvCategoryUniIdentities;

constexpr const wchar_t* kCommandId = L"createPointFamilyInstance";
// Undo step name of one finished placement. Tests that install a MarkingTranslator compare it as
// MarkingTranslator::Mark(kGroupName), the others compare it as it stands.
constexpr const wchar_t* kGroupName = L"放置对象到";
constexpr const wchar_t* kPrompt = L"放置到工作平面：请输入对象的放置点";
constexpr const wchar_t* kPumpFamily = L"水泵";
// The host's own warning when it has to end a group that its action left open.
constexpr const wchar_t* kHostBackstopWarning = L"仍未结束，已放弃";
// One pixel of the scene builder's view, in mm.
constexpr double kPixel = 10.0;

// The function-local static makes the load run on the first call; later calls return the same
// stored text, a failure included. A test after a failed load therefore reports the first error
// again and does not try once more.
const std::wstring& LoadAddinOnce()
{
    // The L prefix of the first literal applies to the joined literal, which turns an unprefixed
    // path macro into the wide string the loader is given here.
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

// Collects hidden instances as well as visible ones, in the order GetAllElements yields them.
// ThreePicksPlaceThreeInstancesOneUndoStepEach pairs that order with its picks by index. The
// vector does not own its pointers, so call this again after an undo, redo or reopen instead of
// keeping the result.
std::vector<rask::IInstance*> Instances(rask::IDocument* document)
{
    std::vector<rask::IInstance*> instances;
    for (rask::IElement* element : document->GetAllElements()) {
        if (rask::IInstance* instance = rask::IInstance::Cast(element)) {
            instances.push_back(instance);
        }
    }
    return instances;
}

// With visible false this counts what a waiting cycle keeps in the document: one hidden instance
// per open cycle, 0 once the cycle is finished or dropped.
int CountInstances(rask::IDocument* document, bool visible)
{
    int count = 0;
    for (const rask::IInstance* instance : Instances(document)) {
        count += instance->GetStatus()->IsVisible() == visible ? 1 : 0;
    }
    return count;
}

// An element without position points gives NaN coordinates. NaN is within no tolerance of any
// number, so ExpectNear then fails, whereas a default such as the origin could match an expected
// point by chance.
Vector3d InsertionPoint(const rask::IElement* element)
{
    const rask::IElementPositionPoints* points = element->GetPositionPoints();
    return points && points->GetCount() > 0 ? points->GetPoint(0) : Vector3d(NAN, NAN, NAN);
}

// The tolerance holds for each axis by itself, not for the distance: with 10 mm, a point that is
// 10 mm off on all three axes, about 17.3 mm away, still passes.
void ExpectNear(const Vector3d& actual, const Vector3d& expected, double tolerance)
{
    EXPECT_NEAR(actual.X(), expected.X(), tolerance);
    EXPECT_NEAR(actual.Y(), expected.Y(), tolerance);
    EXPECT_NEAR(actual.Z(), expected.Z(), tolerance);
}

// Null when nothing is drawn, when more than one node is drawn, or when the single node is no
// group. A non-null result thus also proves that an earlier preview was replaced and not added to.
const rask::IGraphicsNodeGroup* OnlyPreviewGroup(rask::IUiView* view)
{
    const std::vector<const rask::IGraphicsNode*> graphics = HostTestApi::GetTempGraphics(view);
    return graphics.size() == 1 ? dynamic_cast<const rask::IGraphicsNodeGroup*>(graphics[0]) : nullptr;
}

rask::ElementId TempStyleId(rask::IDocument* document)
{
    return document->GetGraphicsStyleManager()->GetGraphicsStyleIdByCategory(
        rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
}

// The && chain fixes the order: no change without a started transaction, and no commit when the
// change returns false. In that case the transaction is left to its owner, which goes out of scope
// on return. Callers may return a pointer from the lambda, as those creating a level do; null
// counts as failure.
bool InTransaction(rask::IDocument* document, const std::wstring& name, const std::function<bool()>& change)
{
    rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, name);
    return transaction && change() && transaction->Commit();
}

// A command of the test: ShouldPopExistingActionsBeforeExecution as given, its work a function.
class ProbeCommand final : public rask::CommandBase
{
public:
    using Body = std::function<rask::OwnerPtr<rask::IAction>()>;
    // The body is moved into the command and lives as long as the command does, which is longer
    // than the test that registered it.
    ProbeCommand(const std::wstring& id, bool pops, Body body)
        : rask::CommandBase(id), m_pops(pops), m_body(std::move(body))
    {}
    // Ignores the parameters. A body may do its work within the call and return an empty owner, or
    // hand back an action for the host to start.
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return m_body(); }
    bool ShouldPopExistingActionsBeforeExecution() const override { return m_pops; }

private:
    // True asks the manager to end the running actions before the body runs; false lets the body
    // run on top of them.
    bool m_pops;
    Body m_body;
};

// The manager keeps commands for the process: every registration gets an id of its own.
std::wstring RegisterProbe(bool pops, ProbeCommand::Body body)
{
    // Incremented before use, so the first id ends in 1. It is never reset, which keeps ids
    // distinct across tests and across the passes of a loop.
    static int counter = 0;
    const std::wstring id = L"PointPlacementTest.probe." + std::to_wstring(++counter);
    // EXPECT and not ASSERT: the fatal gtest macros return without a value and so cannot be used
    // in a function that returns the id. Bodies often capture locals of a test by reference, so
    // run an id only while those locals exist.
    EXPECT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"PointPlacementTests",
        rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<ProbeCommand>(id, pops, std::move(body)))));
    return id;
}

} // namespace

class PointFamilyPlacementTest : public HostTest
{
protected:
    // The host's set-up comes first, since the add-in is loaded into the session it prepares. A
    // fatal failure here makes gtest skip the test body, so the tests need not check again that
    // the command is registered.
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(LoadAddinOnce(), L"") << Utf8(LoadAddinOnce());
        ASSERT_NE(rask::ICommandManager::Get()->GetCommand(kCommandId), nullptr);
    }

    // A level at 0 and a pump family with two types.
    void BuildScene(bool withLevel = true)
    {
        // The new builder is constructed before the assignment destroys the old one. Tests that
        // build several scenes call HostTestApi::ResetSession first, so that each case starts from
        // a fresh session.
        m_scene = std::make_unique<SceneBuilder>();
        if (withLevel) {
            // Assigned only on this path. After BuildScene(false) the pointer keeps its former
            // value and must not be used.
            m_level = m_scene->AddLevel(L"标高1", 0.0);
        }
        m_pump =
            m_scene->AddFamily(kPumpFamily, TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, {L"标准", L"大"});
        // Building the scene must not show up in the undo list: the tests compare the whole list
        // of step names with what the placement should have added.
        m_scene->ClearUndoHistory();
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // The result says that the command was run, not that a placement started: it is true for
    // rejected parameters too. Tests therefore look at the warnings, the action depth and the
    // document.
    bool Run(const rask::CommandParameters& parameters)
    {
        return rask::ICommandManager::Get()->RunCommandWithParameters(kCommandId, parameters);
    }
    // Does not check that the family has the type. An unknown name passes the command's own checks
    // and fails later, when the cycle creates its instance.
    bool RunPump(const std::wstring& type = L"标准")
    {
        return Run({{L"FamilyName", kPumpFamily}, {L"FamilyType", type}});
    }

    // No hidden instance, no open group or transaction, and nothing drawn for the action.
    void ExpectNoOpenCycle(const EventDriver& driver) const
    {
        // A cycle leaves traces in separate places, so each is checked on its own: the hidden
        // instance, the transaction group, the transaction and the drawn preview. The last check
        // makes sure the action closed its group itself; a group ended by the host would look just
        // as closed to the checks before it.
        EXPECT_EQ(CountInstances(Doc(), false), 0);
        EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
        EXPECT_FALSE(Doc()->IsInTransaction());
        EXPECT_TRUE(HostTestApi::GetTempGraphics(driver.GetView()).empty());
        EXPECT_FALSE(HostEndedAnOpenGroup());
    }

    // Looks for a part of the text, so whatever the host puts around that phrase does not matter.
    // It sees the warnings recorded since m_warnings was last cleared.
    bool HostEndedAnOpenGroup() const
    {
        for (const std::wstring& text : m_warnings->Texts()) {
            if (text.find(kHostBackstopWarning) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }

    // Gives access to the document and view under test. m_level and m_pump point into that
    // document, so they are of use only until the next BuildScene or reset.
    std::unique_ptr<SceneBuilder> m_scene;
    vem::ILevel* m_level = nullptr;
    rask::IFamily* m_pump = nullptr;
};

// Each row breaks one rule, or two where the order matters. With one parameter and no document,
// the count warning must win, which shows that the count is checked before the document.
TEST_F(PointFamilyPlacementTest, ParametersAreCheckedInOrderAndBadOnesStartNothing)
{
    struct Case
    {
        const char* name;
        // False runs the command with no scene built at all.
        bool document;
        rask::CommandParameters parameters;
        std::wstring warning;
    };
    // A type name that the family lacks is not in this table: the command accepts it, and
    // AFailedCycleLeavesNothingAndEscapeEndsTheAction covers what follows.
    const Case cases[] = {
        {"no parameters", true, {}, L"命令参数个数不正确"},
        {"one parameter", true, {{L"FamilyName", kPumpFamily}}, L"命令参数个数不正确"},
        {"three parameters",
         true,
         {{L"FamilyName", kPumpFamily}, {L"FamilyType", L"标准"}, {L"Level", L"标高1"}},
         L"命令参数个数不正确"},
        {"the count comes before the document", false, {{L"FamilyName", kPumpFamily}}, L"命令参数个数不正确"},
        {"no document", false, {{L"FamilyName", kPumpFamily}, {L"FamilyType", L"标准"}}, L"pDoc为空"},
        {"no family name key",
         true,
         {{L"Family", kPumpFamily}, {L"FamilyType", L"标准"}},
         L"所需的参数不存在"},
        {"no type key", true, {{L"FamilyName", kPumpFamily}, {L"Type", L"标准"}}, L"所需的参数不存在"},
        {"empty family name", true, {{L"FamilyName", L""}, {L"FamilyType", L"标准"}}, L"familyName为空"},
        {"empty type name", true, {{L"FamilyName", kPumpFamily}, {L"FamilyType", L""}}, L"instanceType为空"},
        {"unknown family", true, {{L"FamilyName", L"风机"}, {L"FamilyType", L"标准"}}, L"pFamily为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset and the release of the last scene come before each case. The rows without a
        // document depend on it: a scene left from the row before would give the command a
        // document.
        HostTestApi::ResetSession();
        m_scene.reset();
        rask::testing::DocumentSnapshot before;
        if (c.document) {
            BuildScene();
            before = rask::testing::DocumentSnapshot::Of(Doc());
        }
        // Cleared after the scene is built and right before the run, so that the comparison below
        // sees the command's warnings alone.
        m_warnings->Clear();

        // True although the parameters are bad; the rejection shows in the warning and in the
        // absence of an action.
        EXPECT_TRUE(Run(c.parameters));

        // Compares the whole list, so a second warning fails too: the first check that does not
        // hold has to end the command.
        EXPECT_EQ(m_warnings->Texts(), std::vector<std::wstring>{c.warning});
        EXPECT_EQ(EventDriver().GetActionDepth(), 0);
        if (c.document) {
            EXPECT_EQ(rask::testing::DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
            EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
            EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
        }
    }
}

TEST_F(PointFamilyPlacementTest, ValidParametersStartThePickWithTheTranslatedPrompt)
{
    BuildScene();
    rask::testing::TranslationRecorder translations;
    // Installed before the action is made, so that a prompt translated at any point from its
    // construction on comes back marked.
    MarkingTranslator marking(L"TolvTestInteraction");
    // The command's own action, started by the host as a run of the command would start it.
    rask::IAction* action = nullptr;
    // RunCommand returns no action, so the probe calls the command's ExecuteCommand itself, notes
    // the raw pointer and passes the ownership on to the host. The pointer can be used as long as
    // the action stays on the host's stack.
    const std::wstring probe = RegisterProbe(false, [&action] {
        rask::OwnerPtr<rask::IAction> made =
            rask::ICommandManager::Get()
                ->GetCommand(kCommandId)
                ->ExecuteCommand({{L"FamilyName", kPumpFamily}, {L"FamilyType", L"标准"}});
        action = made.get();
        return made;
    });
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(probe));
    ASSERT_NE(action, nullptr);

    EventDriver driver;
    // The action and its pick child.
    EXPECT_EQ(driver.GetActionDepth(), 2);
    EXPECT_EQ(action->GetPromptMessage(), MarkingTranslator::Mark(kPrompt));
    EXPECT_TRUE(translations.Contains(L"TolvTestInteraction", kPrompt));
    // The message is evaluated only when the expectation fails, that is when there is at least one
    // text, so front() is never called on an empty list.
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
}

TEST_F(PointFamilyPlacementTest, ThreePicksPlaceThreeInstancesOneUndoStepEach)
{
    BuildScene();
    rask::testing::TranslationRecorder translations;
    MarkingTranslator marking(L"TolvTestInteraction");
    // Uses the second type of the family, so a placement that fell back to the first one would be
    // caught by the type check below.
    ASSERT_TRUE(RunPump(L"大"));
    EventDriver driver;
    const Vector3d picks[] = {{1000, 1000, 0}, {2000, -1000, 0}, {-1500, 500, 0}};
    for (const Vector3d& pick : picks) {
        // The cursor first rests 300 mm off the pick on both axes. An instance left at that hover
        // position would miss the 10 mm tolerance used below, so the test tells the clicked point
        // from the last preview point.
        driver.MoveToWorld(pick + Vector3d(300, 300, 0));
        driver.ClickWorld(pick);
    }

    std::vector<rask::IInstance*> placed;
    // The document holds four instances here: the three placed ones and the hidden one of the
    // cycle that is already waiting. Filtering by visibility leaves the placed ones.
    for (rask::IInstance* instance : Instances(Doc())) {
        if (instance->GetStatus()->IsVisible()) {
            placed.push_back(instance);
        }
    }
    // Fatal, because the loop and the later use of placed[2] index by this size.
    ASSERT_EQ(placed.size(), 3u);
    const rask::IElement* bigType = m_pump->GetInstanceTypeByName(L"大");
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i]->GetFamilyId(), m_pump->GetElementId());
        EXPECT_EQ(placed[i]->GetInstanceTypeId(), bigType->GetElementId());
        EXPECT_EQ(placed[i]->GetAssociatedPlaneId(), m_level->GetElementId());
        ExpectNear(InsertionPoint(placed[i]), picks[i], kPixel);
    }
    // The next cycle waits with its hidden instance.
    EXPECT_EQ(CountInstances(Doc(), false), 1);
    // These names are asked for while cycles run: the group, its transactions for creating, moving
    // and showing the instance, and the prompt. Of the first four, only the group's name may reach
    // the undo list, as the check after Escape shows.
    for (const wchar_t* text :
         {kGroupName, L"创建DRON普通点式族实例", L"对象移动", L"显示隐藏对象", kPrompt}) {
        EXPECT_TRUE(translations.Contains(L"TolvTestInteraction", text)) << Utf8(text);
    }

    // One Escape ends both the pick child and the action, and drops the fourth cycle. The three
    // finished groups must stay as they are.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
    ExpectNoOpenCycle(driver);
    EXPECT_EQ(CountInstances(Doc(), true), 3);
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>(3, MarkingTranslator::Mark(kGroupName)));
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());

    // One undo takes exactly the last instance; redo brings it back where it was.
    const rask::ElementId last = placed[2]->GetElementId();
    // The id was taken before the undo, because placed[2] may no longer be used once its element
    // is removed. From here on the instance is looked up by that id.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Instances(Doc()).size(), 2u);
    EXPECT_EQ(Doc()->GetElement(last), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    ASSERT_EQ(Instances(Doc()).size(), 3u);
    ASSERT_NE(Doc()->GetElement(last), nullptr);
    EXPECT_TRUE(Doc()->GetElement(last)->GetStatus()->IsVisible());
    ExpectNear(InsertionPoint(Doc()->GetElement(last)), picks[2], kPixel);
}

TEST_F(PointFamilyPlacementTest, WhileACycleWaitsTheHiddenInstanceIsPreviewedButNotDrawnUndoneOrSaved)
{
    BuildScene();
    EventDriver driver;
    rask::ICanvas* canvas = driver.GetView()->GetCanvas();
    // Away from the level's origin, where each cycle's hidden instance stands.
    const Vector3d away{2500, 2000, 0};
    // The reference picture is taken with the cursor at the spot where the later pictures are
    // taken too, so anything drawn at the cursor cannot account for a difference.
    driver.MoveToWorld(away);
    // copy() detaches the pixels from the canvas, which goes on drawing during the test.
    const QImage empty = canvas->GetDisplayedImage().copy();
    int ox = 0;
    int oy = 0;
    ASSERT_TRUE(driver.WorldToScreen({0, 0, 0}, ox, oy));
    // A square of 7 by 7 pixels centred on the origin: with ox = 400 it covers columns 397 to 403.
    // At 10 mm a pixel that is 70 mm across.
    const QRect aroundOrigin(ox - 3, oy - 3, 7, 7);

    ASSERT_TRUE(RunPump());
    // Checked before any mouse move: starting the action already creates the hidden instance.
    ASSERT_EQ(Instances(Doc()).size(), 1u);
    rask::IInstance* hidden = Instances(Doc())[0];
    EXPECT_FALSE(hidden->GetStatus()->IsVisible());
    // No screen point is involved yet, so the position has to be exact and not just within a
    // pixel.
    ExpectNear(InsertionPoint(hidden), {0, 0, 0}, 1e-9);
    const rask::IGraphicsElementShape* shape = hidden->GetModelShape()->GetGraphicsElementShape();
    ASSERT_NE(shape, nullptr);
    ASSERT_GT(shape->GetChildrenCount(), 0);

    // The last position is the one used for the empty picture. It takes the preview away from the
    // origin before the pixels there are compared.
    const Vector3d cursors[] = {{1200, 800, 0}, {-900, 1500, 0}, away};
    for (const Vector3d& cursor : cursors) {
        SCOPED_TRACE(Utf8(L"cursor " + std::to_wstring(cursor.X()) + L" " + std::to_wstring(cursor.Y())));
        ASSERT_TRUE(driver.MoveToWorld(cursor));
        // Each move replaces the preview: one group, the instance's nodes in order with every attribute,
        // in the temporary style, moved by the cursor's projection less the insertion point's.
        const rask::IGraphicsNodeGroup* preview = OnlyPreviewGroup(driver.GetView());
        // Fatal, as the preview is dereferenced below; so is the check of the child counts, which
        // keeps GetChild(i) in range for both groups.
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetGraphicsStyleId(), TempStyleId(Doc()));
        ASSERT_EQ(preview->GetChildrenCount(), shape->GetChildrenCount());
        // The hidden instance itself does not move with the cursor. With it at the origin and the
        // cursor at (1200, 800), the offset is (1200, 800, 0), and a box corner at (50, 50, 0)
        // must appear at (1250, 850, 0).
        const Vector3d offset = Vector3d(cursor.X(), cursor.Y(), 0) - InsertionPoint(hidden);
        for (int i = 0; i < shape->GetChildrenCount(); ++i) {
            const rask::IGraphicsNode* copy = preview->GetChild(i);
            const rask::IGraphicsNode* original = shape->GetChild(i);
            EXPECT_EQ(copy->GetNodeType(), original->GetNodeType());
            EXPECT_EQ(copy->GetGraphicsStyleId(), original->GetGraphicsStyleId());
            EXPECT_EQ(copy->IsVisible(), original->IsVisible());
            EXPECT_EQ(copy->GetRenderPriority(), original->GetRenderPriority());
            EXPECT_EQ(copy->IsSnappable(), original->IsSnappable());
            EXPECT_EQ(copy->GetNodeState(), original->GetNodeState());
            // Boxes are compared to within a pixel because the cursor goes through whole screen
            // pixels, which rounds the world point.
            ExpectNear(copy->GetBox().GetMinPoint(), original->GetBox().GetMinPoint() + offset, kPixel);
            ExpectNear(copy->GetBox().GetMaxPoint(), original->GetBox().GetMaxPoint() + offset, kPixel);
        }
    }
    // With the preview away, nothing is drawn where the hidden instance stands.
    EXPECT_EQ(canvas->GetDisplayedImage().copy(aroundOrigin), empty.copy(aroundOrigin));

    // Undo is refused and changes nothing; so is a save.
    const rask::testing::DocumentSnapshot waiting = rask::testing::DocumentSnapshot::Of(Doc());
    // Both refusals are due to the open group of the waiting cycle. After the refused undo the
    // document must equal the snapshot and the action must still have its pick child.
    EXPECT_FALSE(Doc()->Undo());
    EXPECT_EQ(rask::testing::DocumentSnapshot::Of(Doc()).FirstDifference(waiting), L"");
    EXPECT_EQ(driver.GetActionDepth(), 2);
    const std::wstring path = TempFile(L"waiting.vem");
    std::wstring error;
    EXPECT_FALSE(rask::IDocumentManager::Get()->SaveDocument(Doc(), path, error));
    // The error has to name the transaction group, so a save that failed for another reason, such
    // as a bad path, does not pass. Nor may a file be left behind.
    EXPECT_NE(error.find(L"transaction group"), std::wstring::npos) << Utf8(error);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path)));

    // A pick at the origin shows an instance there: the renderer draws what is visible.
    driver.ClickWorld({0, 0, 0});
    // The next cycle's preview follows the cursor. Left at the origin it would change the pixels
    // there by itself, and the comparison would prove nothing about the placed instance.
    driver.MoveToWorld(away);
    EXPECT_NE(canvas->GetDisplayedImage().copy(aroundOrigin), empty.copy(aroundOrigin));

    // Escape closes the waiting group. The same save to the same path, refused before, now has to
    // succeed.
    driver.PressEscape();
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), path, error)) << Utf8(error);
    rask::OwnerPtr<rask::IDocument> reopened = rask::IDocumentManager::ReadDocumentFile(path, error);
    ASSERT_NE(reopened.get(), nullptr) << Utf8(error);
    // The comparison covers the document as a whole; the two counts after it state the point of
    // the test, one placed instance and no hidden one in the file.
    EXPECT_EQ(rask::testing::FirstDocumentDifference(Doc(), reopened.get()), L"");
    EXPECT_EQ(Instances(reopened.get()).size(), 1u);
    EXPECT_EQ(CountInstances(reopened.get(), false), 0);
}

TEST_F(PointFamilyPlacementTest, EscapeInTheFirstCycleLeavesTheDocumentAsItWas)
{
    BuildScene();
    // Puts a step into the undo list before the placement starts. With an empty list the test
    // could not tell whether Escape leaves earlier steps alone.
    ASSERT_TRUE(
        InTransaction(Doc(), L"加标高", [this] { return vem::ILevel::Create(Doc(), L"标高2", 3000.0); }));
    const rask::testing::DocumentSnapshot before = rask::testing::DocumentSnapshot::Of(Doc());
    const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();

    ASSERT_TRUE(RunPump());
    EventDriver driver;
    driver.MoveToWorld({1000, 1000, 0});
    driver.PressEscape();

    EXPECT_EQ(driver.GetActionDepth(), 0);
    ExpectNoOpenCycle(driver);
    EXPECT_EQ(rask::testing::DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
    EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
    // A dropped cycle must not turn into something that can be redone.
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
}

// Each case sets up a work plane, picks once and checks both the plane the instance is tied to and
// where it stands. The last two cases have no usable plane, and their cycle must fail without a
// trace.
TEST_F(PointFamilyPlacementTest, InstancesAreRelatedToTheWorkPlaneAndLandOnIt)
{
    enum class WorkPlane
    {
        TiltedReferencePlane,
        LevelAt3000,
        NoneLowestLevelAt3000,
        DeletedLevel,
        NoLevel
    };
    struct Case
    {
        const char* name;
        WorkPlane workPlane;
        Vector3d click;
        // Where the instance stands; the failure's warning when none is placed.
        Vector3d expected;
        std::wstring warning;
    };
    // In the third row the click is given at height 0 but the instance is expected at 3000: X and
    // Y come from the pick, the height from the lowest level.
    const Case cases[] = {
        {"a tilted reference plane",
         WorkPlane::TiltedReferencePlane,
         {1000, 1000, 1000},
         {1000, 1000, 1000},
         L""},
        {"level L2 at 3000", WorkPlane::LevelAt3000, {1000, -500, 3000}, {1000, -500, 3000}, L""},
        {"no work-plane element: the lowest level",
         WorkPlane::NoneLowestLevelAt3000,
         {-800, 600, 0},
         {-800, 600, 3000},
         L""},
        {"a deleted work-plane level", WorkPlane::DeletedLevel, {1000, 1000, 0}, {}, L"opPlane为空"},
        {"no level at all", WorkPlane::NoLevel, {1000, 1000, 0}, {}, L"pInstance为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        // Only the deleted-level case gets the extra level at 0. A level is thus still there when
        // its work plane is gone, and the cycle must fail instead of falling back to it.
        BuildScene(c.workPlane == WorkPlane::DeletedLevel);
        // related is the plane the instance should name, workPlaneId the one that is set. They
        // differ where no work plane is set: workPlaneId then keeps its default value while
        // related is the lowest level.
        rask::ElementId related;
        rask::ElementId workPlaneId;
        switch (c.workPlane) {
        case WorkPlane::TiltedReferencePlane:
            // The directions (1, 0, 0) and (0, 1, 1) span the plane on which Z equals Y, so the
            // clicked point (1000, 1000, 1000) lies on it.
            related = m_scene->AddReferencePlane(L"斜面", {0, 0, 0}, {1, 0, 0}, {0, 1, 1})->GetElementId();
            workPlaneId = related;
            break;
        case WorkPlane::LevelAt3000:
        case WorkPlane::DeletedLevel:
            related = m_scene->AddLevel(L"L2", 3000.0)->GetElementId();
            workPlaneId = related;
            break;
        case WorkPlane::NoneLowestLevelAt3000:
            related = m_scene->AddLevel(L"L3", 3000.0)->GetElementId();
            // A second, higher level, so that the case shows the lowest being chosen and not
            // merely the single one there is.
            m_scene->AddLevel(L"L4", 6000.0);
            break;
        case WorkPlane::NoLevel:
            break;
        }
        ASSERT_TRUE(m_scene->SetWorkPlane(workPlaneId));
        // Deleted after it was set, so that the work plane refers to an element that no longer
        // exists.
        if (c.workPlane == WorkPlane::DeletedLevel) {
            ASSERT_TRUE(InTransaction(Doc(), L"删除", [&] { return Doc()->DeleteElement(workPlaneId); }));
        }
        // Clears again, since the set-up above may have added steps, the deletion among them; the
        // snapshot then records the state right before the placement.
        m_scene->ClearUndoHistory();
        const rask::testing::DocumentSnapshot before = rask::testing::DocumentSnapshot::Of(Doc());
        m_warnings->Clear();

        ASSERT_TRUE(RunPump());
        EventDriver driver;
        // In the failing cases the action has no pick child by now. The move and the click are
        // sent all the same and must leave the document as it was.
        driver.MoveToWorld(c.click + Vector3d(200, 200, 0));
        driver.ClickWorld(c.click);

        if (!c.warning.empty()) {
            EXPECT_TRUE(m_warnings->Contains(c.warning));
            // The failed cycle leaves nothing and no child; Escape ends the action.
            EXPECT_EQ(driver.GetActionDepth(), 1);
            ExpectNoOpenCycle(driver);
            EXPECT_EQ(rask::testing::DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
            EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
            driver.PressEscape();
            EXPECT_EQ(driver.GetActionDepth(), 0);
            continue;
        }
        driver.PressEscape();
        ExpectNoOpenCycle(driver);
        const std::vector<rask::IInstance*> instances = Instances(Doc());
        ASSERT_EQ(instances.size(), 1u);
        EXPECT_EQ(instances[0]->GetAssociatedPlaneId(), related);
        // X, Y and Z are allowed two pixels here, which is too loose to prove that the point is on
        // the plane. The branches below test that with a fine tolerance.
        ExpectNear(InsertionPoint(instances[0]), c.expected, 2 * kPixel);
        if (c.workPlane == WorkPlane::TiltedReferencePlane) {
            // On the plane itself: its height is its Y.
            const Vector3d point = InsertionPoint(instances[0]);
            // Rounding to a pixel shifts the point along the plane: if Y is 10 mm off, Z has to be
            // off by the same amount. Their difference therefore stays exact although each of them
            // does not.
            EXPECT_NEAR(point.Z(), point.Y(), 1e-6);
        } else {
            EXPECT_NEAR(InsertionPoint(instances[0]).Z(), c.expected.Z(), 1e-9);
        }
        EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
    }
}

TEST_F(PointFamilyPlacementTest, TheKindFollowsTheFamilyAndSurvivesSaveAndReopen)
{
    struct Case
    {
        const char* name;
        std::function<rask::IFamily*(SceneBuilder&)> family;
        // Applied to the live instances and again to those read back from the file, so it must
        // depend on nothing but the element it is given.
        std::function<bool(rask::IElement*)> isKind;
    };
    const Case cases[] = {
        {"a pump: a device with the family's connectors",
         [](SceneBuilder& scene) {
             return scene.AddFamily(L"泵", TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, {L"甲"});
         },
         [](rask::IElement* element) {
             // The cast alone would accept a device without connectors; the count shows that the
             // connectors of the family came along.
             const tolv::IMepDevice* device = tolv::IMepDevice::Cast(element);
             return device && device->GetConnectorManager()->GetConnectorCount() == 2;
         }},
        {"a fitting family: a fitting",
         [](SceneBuilder& scene) {
             return scene.AddFittingFamily(L"弯头", tolv::FittingPartType::Elbow, {L"甲"});
         },
         [](rask::IElement* element) { return tolv::IPipeFitting::Cast(element) != nullptr; }},
        {"a generic model: a plain instance",
         [](SceneBuilder& scene) {
             return scene.AddFamily(L"柜", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {L"甲"});
         },
         [](rask::IElement* element) {
             // The negative half matters: an instance that is also an MEP element must not pass as
             // a plain one.
             return rask::IInstance::Cast(element) && !tolv::IMepElement::Cast(element);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        BuildScene();
        // The family is added to a scene that already has the pump family, so the command must
        // pick it by its name.
        const rask::IFamily* family = c.family(*m_scene);
        ASSERT_TRUE(Run({{L"FamilyName", family->GetBasicInformation()->GetName()}, {L"FamilyType", L"甲"}}));
        EventDriver driver;
        // Two picks, so that the kind is checked for a later cycle as well as for the one opened
        // at the start.
        driver.ClickWorld({1000, 1000, 0});
        driver.ClickWorld({-1000, 1000, 0});
        driver.PressEscape();

        const std::vector<rask::IInstance*> instances = Instances(Doc());
        ASSERT_EQ(instances.size(), 2u);
        for (rask::IInstance* instance : instances) {
            EXPECT_TRUE(c.isKind(instance));
            EXPECT_EQ(instance->GetFamilyId(), family->GetElementId());
        }
        const std::wstring path = TempFile(L"kind.vem");
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), path, error)) << Utf8(error);
        rask::OwnerPtr<rask::IDocument> reopened = rask::IDocumentManager::ReadDocumentFile(path, error);
        ASSERT_NE(reopened.get(), nullptr) << Utf8(error);
        EXPECT_EQ(rask::testing::FirstDocumentDifference(Doc(), reopened.get()), L"");
        // This loop would pass on an empty document. The document comparison before it makes sure
        // that the instances are there.
        for (rask::IInstance* instance : Instances(reopened.get())) {
            EXPECT_TRUE(c.isKind(instance));
        }
        EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
    }
}

// The second cycle fails at each of its steps; the first one's instance stays and nothing else does.
TEST_F(PointFamilyPlacementTest, AFailedCycleLeavesNothingAndEscapeEndsTheAction)
{
    enum class Fault
    {
        Start,
        Commit,
        UnknownType
    };
    struct Case
    {
        const char* name;
        Fault fault;
        // Transactions started (or committed) from the first pick on before the one that fails: the first
        // pick's move and show, then the second cycle's hidden instance, move and show.
        int pass;
    };
    // With pass 2 the first pick's move and show go through and the third transaction, the one
    // creating the second cycle's hidden instance, fails. With 3 it is that cycle's move, with 4
    // its show.
    const Case cases[] = {
        {"the hidden instance's transaction does not start", Fault::Start, 2},
        {"the move transaction does not start", Fault::Start, 3},
        {"the show transaction does not start", Fault::Start, 4},
        {"the hidden instance's commit fails", Fault::Commit, 2},
        {"the move's commit fails", Fault::Commit, 3},
        {"the show's commit fails", Fault::Commit, 4},
        {"a type name the family lacks", Fault::UnknownType, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        BuildScene();
        // The responder's list is not cleared between cases, so the number of boxes is compared as
        // a difference.
        const std::size_t boxes = m_responder->MessageBoxes().size();
        ASSERT_TRUE(RunPump(c.fault == Fault::UnknownType ? L"特大" : L"标准"));
        EventDriver driver;
        // The fault is set after RunPump: the transaction that created the first hidden instance
        // is over by then and does not count towards pass. The last argument limits the fault to
        // one transaction.
        if (c.fault == Fault::Start) {
            HostTestApi::FailTransactionStartsAfter(Doc(), c.pass, 1);
        } else if (c.fault == Fault::Commit) {
            HostTestApi::FailCommitsAfter(Doc(), c.pass, 1);
        }
        // For pass 2 the failure already happens within this first click, when it opens the next
        // cycle. The move and the second click then reach an action without a pick child and must
        // change nothing.
        driver.ClickWorld({1000, 1000, 0});
        driver.MoveToWorld({-1000, 500, 0});
        driver.ClickWorld({-1000, 500, 0});

        // The unknown type fails in the first cycle, so nothing is ever placed; in the other cases
        // the first pick has succeeded before the fault strikes.
        const int placed = c.fault == Fault::UnknownType ? 0 : 1;
        EXPECT_EQ(CountInstances(Doc(), true), placed);
        // Together with the count of visible instances this shows that no hidden one is left: both
        // must give the same number.
        EXPECT_EQ(Instances(Doc()).size(), static_cast<std::size_t>(placed));
        ExpectNoOpenCycle(driver);
        // Holds one name, or none for the unknown type.
        const std::vector<std::wstring> undo(placed, kGroupName);
        EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
        if (c.fault == Fault::UnknownType) {
            EXPECT_TRUE(m_warnings->Contains(L"pInstance为空"));
        }
        // The host still tells the user of a failed commit.
        EXPECT_EQ(m_responder->MessageBoxes().size() - boxes, c.fault == Fault::Commit ? 1u : 0u);
        // Without a child and without a finish status the action waits for Escape.
        EXPECT_EQ(driver.GetActionDepth(), 1);
        // The failed cycle is already cleaned up, so Escape merely ends the action; steps and
        // instances must be the same before and after it.
        driver.PressEscape();
        EXPECT_EQ(driver.GetActionDepth(), 0);
        EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
        EXPECT_EQ(Instances(Doc()).size(), static_cast<std::size_t>(placed));
        // A count of 0 switches both faults off again before the next case.
        HostTestApi::FailTransactionStartsAfter(Doc(), 0, 0);
        HostTestApi::FailCommitsAfter(Doc(), 0, 0);
    }
}

TEST_F(PointFamilyPlacementTest, APoppingCommandFindsTheCycleAbortedBeforeItRuns)
{
    BuildScene();
    m_scene->AddFittingFamily(L"水管弯头", tolv::FittingPartType::Elbow, {L"默认"});
    m_scene->AddFamily(L"闸阀", tolv::TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, {L"DN100"});
    m_scene->ClearUndoHistory();
    // What a popping command finds when it runs.
    bool inGroup = true;
    int hidden = -1;
    // Returns no action. It records the state at the moment it runs, which is what counts: the
    // cycle has to be gone before the popping command starts, not just after it.
    const std::wstring probe = RegisterProbe(true, [&] {
        inGroup = rask::UserTransactionGroupUtils::IsInGroup(Doc());
        hidden = CountInstances(Doc(), false);
        return rask::OwnerPtr<rask::IAction>();
    });
    // Run from another command's call, the ended placement is destroyed only when that call returns.
    std::wstring popping;
    // Captures popping by reference, so this one command serves all cases: the loop stores the id
    // to run there before each call.
    const std::wstring outer = RegisterProbe(false, [&popping] {
        EXPECT_TRUE(rask::ICommandManager::Get()->RunCommand(popping));
        return rask::OwnerPtr<rask::IAction>();
    });
    struct Case
    {
        std::wstring command;
        bool fromACommand;
    };
    const Case cases[] = {{probe, false},
                          {probe, true},
                          {L"drawPipeFittingCmd", true},
                          {L"pipeAccessoryCmd", false},
                          {L"pipeAccessoryCmd", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.command) + (c.fromACommand ? " from a command" : ""));
        // The session is not reset between cases, so the undo list grows. The expected start of
        // the list is what was there before, plus one step for this case's pick.
        std::vector<std::wstring> expected = Doc()->GetUndoStepNames();
        expected.push_back(kGroupName);
        ASSERT_TRUE(RunPump());
        EventDriver driver;
        driver.ClickWorld({1000, 1000, 0});
        driver.MoveToWorld({0, 1500, 0});
        ASSERT_EQ(CountInstances(Doc(), false), 1);
        // Set to values that fail the checks below, so results left from an earlier case cannot
        // pass if the probe does not run.
        inGroup = true;
        hidden = -1;

        popping = c.command;
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(c.fromACommand ? outer : c.command));

        // Only the probe writes these two values; for the add-in's own commands the checks after
        // this block have to do.
        if (c.command == probe) {
            EXPECT_FALSE(inGroup);
            EXPECT_EQ(hidden, 0);
        }
        ExpectNoOpenCycle(driver);
        // The placed instance's step stays; the open cycle's is gone, and what the command did follows.
        const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();
        // Fatal, because begin() + expected.size() must not run past the end. Only the front part
        // is compared, as the command may have added steps of its own.
        ASSERT_GE(undo.size(), expected.size());
        EXPECT_EQ(std::vector<std::wstring>(undo.begin(), undo.begin() + expected.size()), expected);
        // The transaction that creates the hidden instance has its own name. It would appear in
        // the list if the open group were broken up instead of dropped.
        EXPECT_EQ(std::count(undo.begin(), undo.end(), L"创建DRON普通点式族实例"), 0);
        // Ends whatever action the command has started. After the probe there is none, and the
        // depth is 0 either way.
        driver.PressEscape();
        EXPECT_EQ(driver.GetActionDepth(), 0);
    }
    // Five cases in the same document, each with one pick.
    EXPECT_EQ(CountInstances(Doc(), true), 5);
}

TEST_F(PointFamilyPlacementTest, ClosingTheDocumentEndsTheCycleWithIt)
{
    // Opened before the scene under test, so that a document stays open after the close and can
    // show whether the ended cycle affected it.
    SceneBuilder other(L"另一个");
    other.AddLevel(L"标高1", 0.0);
    other.ClearUndoHistory();
    BuildScene();
    rask::IDocument* closing = Doc();
    // The closed document lives until the command's call returns: what is left in it is seen there.
    bool inGroup = true;
    int hidden = -1;
    // The state is copied into locals while the call is still running; the pointer to the closed
    // document must not be used after RunCommand returns.
    const std::wstring close = RegisterProbe(false, [&] {
        EXPECT_TRUE(rask::IDocumentManager::Get()->CloseDocument(closing));
        inGroup = rask::UserTransactionGroupUtils::IsInGroup(closing);
        hidden = CountInstances(closing, false);
        return rask::OwnerPtr<rask::IAction>();
    });
    ASSERT_TRUE(RunPump());
    // Two documents are open, so the view is named explicitly.
    EventDriver(m_scene->GetView()).MoveToWorld({500, 500, 0});

    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(close));

    const std::vector<rask::IDocument*> open = rask::IDocumentManager::Get()->GetOpenMainDocuments();
    ASSERT_EQ(open, std::vector<rask::IDocument*>{other.GetDocument()});
    EXPECT_FALSE(inGroup);
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(other.GetDocument()));
    EXPECT_FALSE(HostEndedAnOpenGroup());
    // The next command's work is a step of its own in the document left open.
    EXPECT_TRUE(InTransaction(other.GetDocument(), L"之后",
                              [&] { return vem::ILevel::Create(other.GetDocument(), L"标高2", 3000.0); }));
    // The step must appear under its own name. Work swallowed by a group left open would not be
    // listed like this.
    EXPECT_EQ(other.GetDocument()->GetUndoStepNames(), std::vector<std::wstring>{L"之后"});
    EXPECT_EQ(EventDriver(other.GetView()).GetActionDepth(), 0);
    // Releases the scene of the closed document now. Otherwise it would outlive the local builder,
    // which is destroyed at the end of this function, before the fixture's members.
    m_scene.reset();
}

TEST_F(PointFamilyPlacementTest, TwoStackedPlacementsKeepToTheirOwnSteps)
{
    BuildScene();
    ASSERT_TRUE(RunPump());
    EventDriver driver;
    driver.MoveToWorld({0, 2000, 0});
    // It does not pop: the second placement runs on top of the first.
    ASSERT_TRUE(RunPump(L"大"));
    // Two actions with a pick child each. Events go to the topmost child, so the next two clicks
    // belong to the second placement.
    EXPECT_EQ(driver.GetActionDepth(), 4);
    driver.ClickWorld({1000, 1000, 0});
    driver.ClickWorld({2000, 1000, 0});
    // Ends the upper placement alone. The first is still waiting with its own hidden instance, and
    // the click at X = 3000 must complete that cycle.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 2);
    driver.ClickWorld({3000, 1000, 0});
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
    ExpectNoOpenCycle(driver);

    EXPECT_EQ(CountInstances(Doc(), true), 3);
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>(3, kGroupName));
    // Counts 2, 1, 0 and then wraps round to the largest std::size_t, which is the value the
    // condition stops at. Each undo has to take away exactly one instance.
    for (std::size_t left = 2; left != static_cast<std::size_t>(-1); --left) {
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(Instances(Doc()).size(), left);
    }
}

TEST_F(PointFamilyPlacementTest, ACommandRunWhileACycleWaitsKeepsItsOwnStep)
{
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "then a pick" : "then Escape");
        HostTestApi::ResetSession();
        BuildScene();
        vem::ILevel* level = m_level;
        // Commits a transaction of its own while the group of the waiting cycle is open. The
        // action underneath is not popped.
        const std::wstring rename = RegisterProbe(false, [this, level] {
            EXPECT_TRUE(InTransaction(Doc(), L"改名",
                                      [level] { return level->GetBasicInformation()->SetName(L"首层"); }));
            return rask::OwnerPtr<rask::IAction>();
        });
        ASSERT_TRUE(RunPump());
        EventDriver driver;
        driver.MoveToWorld({500, 500, 0});
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(rename));
        // The placement goes on unchanged.
        EXPECT_EQ(driver.GetActionDepth(), 2);
        if (pick) {
            driver.ClickWorld({500, 500, 0});
        }
        driver.PressEscape();
        ExpectNoOpenCycle(driver);

        EXPECT_EQ(level->GetBasicInformation()->GetName(), L"首层");
        // The rename comes first although the cycle was opened before it: a placement enters the
        // list when its pick completes it, and without a pick it does not enter at all.
        std::vector<std::wstring> undo{L"改名"};
        if (pick) {
            undo.push_back(kGroupName);
        }
        EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
        EXPECT_EQ(Instances(Doc()).size(), pick ? 1u : 0u);
        // The first undo removes the instance and leaves the new name; the undo after this block
        // then takes back the rename. If the two had been merged into one step, the name would
        // change here already.
        if (pick) {
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_TRUE(Instances(Doc()).empty());
            EXPECT_EQ(level->GetBasicInformation()->GetName(), L"首层");
        }
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(level->GetBasicInformation()->GetName(), L"标高1");
    }
}

TEST_F(PointFamilyPlacementTest, SelectionAndHighlightsAreClearedAtTheStartAndHighlightsOnAPick)
{
    BuildScene();
    // The box lies well away from the later click at (1000, 1000), so the pick does not hit the
    // highlighted element.
    rask::IElement* box = m_scene->AddBoxElement(
        L"箱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {3000, 2000, 0}, {3500, 2500, 500});
    m_scene->ClearUndoHistory();
    // The assertion in the lambda ends the lambda only, not the test. It guards against a
    // highlight that was never set, which would make the later checks for an empty set
    // meaningless.
    const auto highlightBox = [&] {
        rask::OwnerPtr<rask::IGraphicsNodeReference> reference =
            rask::IGraphicsNodeReference::Create(box->GetElementId());
        rask::IHighlights::Get()->Add(*reference);
        ASSERT_FALSE(rask::IHighlights::Get()->IsEmpty());
    };
    ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), box->GetElementId()));
    highlightBox();

    ASSERT_TRUE(RunPump());
    EXPECT_TRUE(rask::ISelection::Get()->GetSelectedElements(Doc()).empty());
    EXPECT_TRUE(rask::IHighlights::Get()->IsEmpty());

    // Starting the command has emptied the highlights, so they are set once more to see that the
    // pick clears them by itself.
    highlightBox();
    EventDriver driver;
    driver.ClickWorld({1000, 1000, 0});
    EXPECT_TRUE(rask::IHighlights::Get()->IsEmpty());
    // Shows that the click was taken as a pick and completed a placement, not merely that
    // something cleared the highlights.
    EXPECT_EQ(CountInstances(Doc(), true), 1);
}

// Another way of finding the position starts no pick: the cycle waits with its group until the action ends.
TEST_F(PointFamilyPlacementTest, AnActionOfAnotherWayKeepsItsCycleUntilItIsCancelled)
{
    BuildScene();
    const rask::ElementId familyId = m_pump->GetElementId();
    // Builds the action directly and not through the command, so that the way can be given. The
    // family id is captured by value.
    const std::wstring start = RegisterProbe(false, [familyId] {
        return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<tolv::ActionCreatePointFamilyInstance>(
            static_cast<EnWayToSetupRelatedPlane>(2), familyId, L"标准"));
    });
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(start));
    EventDriver driver;
    // 1 and not 2: there is no pick child. The hidden instance and the open group are there all
    // the same, as the next two checks show.
    EXPECT_EQ(driver.GetActionDepth(), 1);
    EXPECT_EQ(CountInstances(Doc(), false), 1);
    EXPECT_TRUE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));

    // Unhandled, Escape makes the host cancel it.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
    ExpectNoOpenCycle(driver);
    // ExpectNoOpenCycle counts hidden instances; this also rules out that cancelling has made the
    // instance visible and kept it.
    EXPECT_TRUE(Instances(Doc()).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}
