/*
 * Checks how long the temporary graphics drawn by an action stay in the view: each redraw replaces
 * the last, stacked actions keep theirs apart, and nothing remains once the action has ended. A
 * test hands a draw function to Start, which wraps it in a newly registered command and runs it,
 * so that a DrawingAction lands on the stack. Moves sent through the event driver then call the
 * draw function, and the nodes shown are read back from the host and compared with the expected
 * square. A move has to follow Start, since starting alone draws nothing.
 */
#include "UiTestSupport.h"

#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "tolv/TolvActionBase.h"

#include <functional>

using rask::Vector3d;

namespace {

// Half the side of the square an action draws around the cursor, in model units.
constexpr double kHalf = 50.0;

// The result is a flat box of side 100 plus a line rising 10 units from its centre. For centre
// (1000, -500, 0) the box runs from (950, -550, 0) to (1050, -450, 0), and the line lifts the top
// of the whole shape to z = 10, which ExpectSquare relies on.
rask::OwnerPtr<rask::IGraphicsElementShape> SquareAt(const Vector3d& centre, int renderLayer)
{
    auto shape = rask::IGraphicsElementShape::Create(renderLayer);
    shape->AddChild(rask::IGraphicsBox::Create(centre - Vector3d(kHalf, kHalf, 0.0),
                                               centre + Vector3d(kHalf, kHalf, 0.0)));
    shape->AddChild(rask::IGraphicsLine::Create(centre, centre + Vector3d(0.0, 0.0, 10.0)));
    return shape;
}

// Draws its square around the cursor; a click finishes it. What it does on a move comes from the test.
class DrawingAction final : public tolv::TolvActionBase
{
public:
    using Draw = std::function<void(DrawingAction&, const Vector3d&)>;
    explicit DrawingAction(Draw draw) : m_draw(std::move(draw)) {}
    bool OnMovePoint(rask::IUiView*, const Vector3d& pos) override
    {
        m_draw(*this, pos);
        return true;
    }
    bool OnLButtonDown(rask::IUiView*, const Vector3d&) override
    {
        // One click is enough to end the action; the tests then expect it off the stack and its
        // graphics gone.
        MarkFinishStatus(1);
        return true;
    }
    void ActionCancelled() override
    {
        // The hook is optional, and calling an empty std::function would throw.
        if (onCancel) {
            onCancel();
        }
    }

    std::function<void()> onCancel;

private:
    Draw m_draw;
};

class StartDrawingCommand final : public rask::CommandBase
{
public:
    StartDrawingCommand(const std::wstring& id, DrawingAction::Draw draw, bool popActions)
        : rask::CommandBase(id), m_draw(std::move(draw)), m_popActions(popActions)
    {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // m_draw is copied rather than moved, so the command still holds it for another run.
        return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<DrawingAction>(m_draw));
    }
    // True ends the actions already running before this one starts; false lets the new action
    // stack on top of them.
    bool ShouldPopExistingActionsBeforeExecution() const override { return m_popActions; }

private:
    DrawingAction::Draw m_draw;
    bool m_popActions;
};

// Uses render layer 2, so that a test can tell this square from one another action draws on a
// different layer.
void DrawOwnedSquare(DrawingAction& action, const Vector3d& pos)
{
    action.DrawTempGraphicsElementShape(SquareAt(pos, 2));
}

} // namespace

class TempGraphicsTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The view belongs to the scene that UiTest::SetUp builds, so the driver can only be made
        // after that call.
        m_driver = std::make_unique<rask::testing::EventDriver>(View());
    }
    // Leaves the new action on the stack. A failed ASSERT in here returns from Start only; the
    // calling test carries on.
    void Start(DrawingAction::Draw draw, bool popActions = false)
    {
        // The counter is shared by the derived fixtures too, so an id is not registered twice in
        // one process: Test.TempGraphics.1, then Test.TempGraphics.2.
        static int counter = 0;
        const std::wstring id = L"Test.TempGraphics." + std::to_wstring(++counter);
        ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
            L"TestModule", rask::OwnerPtr<rask::ICommand>(
                               rask::MakeOwner<StartDrawingCommand>(id, std::move(draw), popActions))));
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
    }
    // These are borrowed pointers, and a redraw replaces the nodes behind them, so the tests ask
    // again after each step instead of keeping the list.
    std::vector<const rask::IGraphicsNode*> Shown() const
    {
        return rask::testing::HostTestApi::GetTempGraphics(View());
    }
    // The square drawn around centre, as shown.
    static void ExpectSquare(const rask::IGraphicsNode* node, const Vector3d& centre, int renderLayer)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->GetNodeType(), rask::GraphicsNodeType::ElementShape);
        // Valid only because the node type was checked just before.
        const auto* shape = static_cast<const rask::IGraphicsElementShape*>(node);
        EXPECT_EQ(shape->GetRenderLayer(), renderLayer);
        ASSERT_EQ(shape->GetChildrenCount(), 2);
        EXPECT_EQ(shape->GetChild(0)->GetNodeType(), rask::GraphicsNodeType::Box);
        // This box spans both children: x and y come from the flat square, and the z of 10 in the
        // maximum comes from the line.
        const rask::Box3d box = shape->GetBox();
        EXPECT_TRUE(box.GetMinPoint().IsEqual(centre - Vector3d(kHalf, kHalf, 0.0)))
            << ::testing::PrintToString(box.GetMinPoint());
        EXPECT_TRUE(box.GetMaxPoint().IsEqual(centre + Vector3d(kHalf, kHalf, 10.0)))
            << ::testing::PrintToString(box.GetMaxPoint());
    }

    std::unique_ptr<rask::testing::EventDriver> m_driver;
};

TEST_F(TempGraphicsTest, EachMoveReplacesTheActionsGraphicsAndTheEndClearsThem)
{
    Start(&DrawOwnedSquare);
    EXPECT_TRUE(Shown().empty());
    m_driver->MoveToWorld(Vector3d(1000.0, -500.0, 0.0));
    ASSERT_EQ(Shown().size(), 1u);
    ExpectSquare(Shown()[0], Vector3d(1000.0, -500.0, 0.0), 2);
    m_driver->MoveToWorld(Vector3d(-200.0, 300.0, 0.0));
    // Still one node, so the second draw took the place of the first instead of adding to it.
    ASSERT_EQ(Shown().size(), 1u);
    ExpectSquare(Shown()[0], Vector3d(-200.0, 300.0, 0.0), 2);

    m_driver->Click(400, 300);
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_TRUE(Shown().empty());
}

struct EndCase
{
    // Also becomes the end of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    // Gets the fixture as well as the driver, because one way of ending an action is to start
    // another command.
    std::function<void(TempGraphicsTest&, rask::testing::EventDriver&)> end;
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

// Start is protected in the base; the using declaration makes it public so that the lambdas in the
// case list, which are outside the class, can call it.
class TempGraphicsEndTest : public TempGraphicsTest, public ::testing::WithParamInterface<EndCase>
{
public:
    using TempGraphicsTest::Start;
};

TEST_P(TempGraphicsEndTest, GraphicsGoWithTheAction)
{
    Start(&DrawOwnedSquare);
    m_driver->MoveToWorld(Vector3d(100.0, 100.0, 0.0));
    ASSERT_EQ(Shown().size(), 1u);
    GetParam().end(*this, *m_driver);
    EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TempGraphicsEndTest,
    ::testing::Values(
        EndCase{"Finished", [](TempGraphicsTest&, rask::testing::EventDriver& d) { d.Click(10, 10); }},
        EndCase{"EscapeCancelled", [](TempGraphicsTest&, rask::testing::EventDriver& d) { d.PressEscape(); }},
        EndCase{"PoppedByACommand",
                [](TempGraphicsTest& test, rask::testing::EventDriver&) {
                    // The downcast holds because these cases run only under TempGraphicsEndTest.
                    // The new action draws nothing, so an empty view means that the popped
                    // action's square went.
                    static_cast<TempGraphicsEndTest&>(test).Start([](DrawingAction&, const Vector3d&) {},
                                                                  true);
                }},
        EndCase{"CleanedUpByItself",
                [](TempGraphicsTest&, rask::testing::EventDriver& d) {
                    // Here the action itself stays on the stack and only its graphics are removed.
                    // The cast relies on Start having made the innermost action.
                    static_cast<DrawingAction*>(d.GetInnermostAction())->CleanupTempGraphicsShape();
                }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(TempGraphicsTest, StackedActionsKeepTheirOwnGraphics)
{
    Start(&DrawOwnedSquare);
    m_driver->MoveToWorld(Vector3d(0.0, 0.0, 0.0));
    // Layer 5 marks the second action's square; popActions keeps its default of false, so the
    // first action stays underneath.
    Start([](DrawingAction& action, const Vector3d& pos) {
        action.DrawTempGraphicsElementShape(SquareAt(pos, 5));
    });
    m_driver->MoveToWorld(Vector3d(2000.0, 0.0, 0.0));
    ASSERT_EQ(Shown().size(), 2u);
    // Nodes come bottom action first. The move to (2000, 0, 0) reached only the top action, so the
    // lower square is still at the origin.
    ExpectSquare(Shown()[0], Vector3d(0.0, 0.0, 0.0), 2);
    ExpectSquare(Shown()[1], Vector3d(2000.0, 0.0, 0.0), 5);

    // The top one ends; the one below keeps its square.
    m_driver->Click(400, 300);
    ASSERT_EQ(Shown().size(), 1u);
    ExpectSquare(Shown()[0], Vector3d(0.0, 0.0, 0.0), 2);
}

TEST_F(TempGraphicsTest, PreviewIsADeepCopyOfAShapeThatIsThenDestroyed)
{
    Start([](DrawingAction& action, const Vector3d& pos) {
        // The shape is emptied and destroyed before the draw function returns. A preview sharing
        // the shape or its children would fail the child count or the box in ExpectSquare
        // afterwards.
        rask::OwnerPtr<rask::IGraphicsElementShape> original = SquareAt(pos, 3);
        action.DrawPreviewGRep(original.get());
        EXPECT_NE(rask::testing::HostTestApi::GetTempGraphics(action.GetView()).at(0), original.get());
        // Changing and destroying the original leaves the preview as drawn.
        original->ClearChildren();
        original.Reset();
    });
    m_driver->MoveToWorld(Vector3d(300.0, 400.0, 0.0));
    ASSERT_EQ(Shown().size(), 1u);
    ExpectSquare(Shown()[0], Vector3d(300.0, 400.0, 0.0), 3);

    // A null shape clears the preview.
    static_cast<DrawingAction*>(m_driver->GetInnermostAction())->DrawPreviewGRep(nullptr);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TempGraphicsTest, PreviewOutlivesTheRolledBackElementItWasTakenFrom)
{
    // Taken before the action creates its element, so that an equal count afterwards shows the
    // rollback removed it.
    const std::size_t elementsBefore = Doc()->GetModelElementCount();
    rask::ElementId madeId;
    Start([&](DrawingAction& action, const Vector3d& pos) {
        auto transaction = rask::IUserTransaction::Create(action.GetCurrentDocument(), L"预览");
        rask::IGenericElement* element = rask::IGenericElement::Create(
            action.GetCurrentDocument(), L"预览元素", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        // A failed ASSERT leaves only this lambda, not the test; the checks after the move still
        // run.
        ASSERT_NE(element, nullptr);
        madeId = element->GetElementId();
        ASSERT_TRUE(element->GetElementModelShape()->SetGraphicsElementShape(SquareAt(pos, 1)));
        // The preview has to be taken before the rollback, while the element that owns the shape
        // still exists.
        action.DrawPreviewGRep(element->GetElementModelShape()->GetGraphicsElementShape());
        ASSERT_TRUE(transaction->Rollback());
    });
    m_driver->MoveToWorld(Vector3d(-1500.0, 800.0, 0.0));

    EXPECT_EQ(Doc()->GetElement(madeId), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), elementsBefore);
    EXPECT_FALSE(Doc()->IsInTransaction());
    ASSERT_EQ(Shown().size(), 1u);
    ExpectSquare(Shown()[0], Vector3d(-1500.0, 800.0, 0.0), 1);
    // Temporary graphics are no model change.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

// An action taken off the stack inside its own call (a command it runs pops it) draws no more.
struct LateDrawCase
{
    const char* name;
    // Called with an action that has just been popped but is still inside its own OnMovePoint.
    std::function<void(DrawingAction&)> draw;
};

void PrintTo(const LateDrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateDrawTest : public TempGraphicsTest, public ::testing::WithParamInterface<LateDrawCase>
{};

TEST_P(LateDrawTest, ActionPoppedInItsOwnCallIsToldAfterItAndItsGraphicsAreRefused)
{
    std::vector<std::string> events;
    Start([&](DrawingAction& action, const Vector3d& pos) {
        DrawOwnedSquare(action, pos);
        events.push_back("move");
        // The first move makes the size 1 and only draws; the second makes it 2 and takes this
        // branch, so the pop happens while a square is already shown.
        if (events.size() == 2) {
            // A popping command from inside the call, then more drawing.
            Start([](DrawingAction&, const Vector3d&) {}, true);
            GetParam().draw(action);
            events.push_back("drawn after pop");
        }
    });
    auto* first = static_cast<DrawingAction*>(m_driver->GetInnermostAction());
    // The action is created inside the command, so its hook can be set only once Start has
    // returned. The pointer is not used after the second move, which pops the action.
    first->onCancel = [&events] { events.push_back("cancelled"); };
    m_driver->MoveToWorld(Vector3d(100.0, 100.0, 0.0));
    ASSERT_EQ(Shown().size(), 1u);
    // Cleared so that the warning looked for below can only come from the second move.
    m_warnings->Clear();

    m_driver->MoveToWorld(Vector3d(500.0, 500.0, 0.0));

    // "cancelled" comes last: the action is told only after its own call has returned, although it
    // was popped in the middle of it.
    EXPECT_EQ(events, (std::vector<std::string>{"move", "move", "drawn after pop", "cancelled"}));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(m_warnings->Contains(L"动作不在运行，不画它的临时图形"));
    // The popping command's action runs in the view.
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    EXPECT_NE(m_driver->GetInnermostAction(), nullptr);
}

// One case for each way of drawing, as each of them has to refuse an action that is no longer
// running.
INSTANTIATE_TEST_SUITE_P(
    Draws, LateDrawTest,
    ::testing::Values(LateDrawCase{"ElementShape",
                                   [](DrawingAction& a) { DrawOwnedSquare(a, Vector3d(0.0, 0.0, 0.0)); }},
                      LateDrawCase{"NodeGroup",
                                   [](DrawingAction& a) {
                                       auto group = rask::IGraphicsNodeGroup::Create();
                                       group->AddChild(SquareAt(Vector3d(0.0, 0.0, 0.0), 1));
                                       a.DrawTempGraphicsNodeGroup(std::move(group));
                                   }},
                      LateDrawCase{"PreviewCopy",
                                   [](DrawingAction& a) {
                                       const auto shape = SquareAt(Vector3d(0.0, 0.0, 0.0), 1);
                                       a.DrawPreviewGRep(shape.get());
                                   }}),
    [](const ::testing::TestParamInfo<LateDrawCase>& info) { return std::string(info.param.name); });
