/*
 * Sends moves, clicks and keys through the event driver into running actions and checks how
 * pick-point children, marked finish statuses and unhandled keys bring them to an end. A typical
 * test registers a command, runs it, drives the view and then reads what the actions noted in a
 * PickRecord or in the fixture's Trace. Those notes live outside the actions, so they stay
 * readable after an action is destroyed. GetActionDepth is the common yardstick: 0 means nothing
 * runs, 1 an action alone, 2 a parent with its child. The order of events matters as much as their
 * presence, since a parent hears of its child's end before either is destroyed.
 */
#include "CommandTestSupport.h"

#include "rask/IModelView.h"
#include "rask/IReferencePlane.h"
#include "rask/StringUtil.h"
#include "vem/ILevel.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

using commandtest::CommandTest;
using commandtest::Probe;
using commandtest::ProbeAction;
using commandtest::Trace;
using rask::ElementId;
using rask::Vector3d;
using Events = std::vector<std::string>;

namespace {

// What a picking parent saw: each preview call, each ended child, and its own end.
struct PickRecord
{
    struct Preview
    {
        Vector3d cursor;
        // Copy of the parent's own point taken inside the preview call. It equals cursor only if
        // the child wrote the point before calling back.
        Vector3d inRecord;
        rask::IUiView* view = nullptr;
    };
    struct Ended
    {
        // The parent's point when the child ended. PickedPoints counts it as a pick only when
        // userEnded is false.
        Vector3d point;
        bool userEnded = false;
        rask::ActionFinishStatus childStatus = rask::ActionFinishStatus::Running;
    };
    std::vector<Preview> previews;
    std::vector<Ended> ended;
    // Holds the parent's own events in order, so a test can tell an end by status
    // ("childFinished", "destroyed") from one that also has "cancelled".
    std::vector<std::string> events;
    bool destroyed = false;
};

// Starts a pick-point child over its own members and, when repeating, a new one after each pick until the
// user ends picking.
class PickingParent final : public rask::ActionBase
{
public:
    // Keeps a reference to the record, which must outlive the action because the destructor still
    // writes to it.
    PickingParent(PickRecord& record, bool repeat) : m_record(record), m_repeat(repeat) {}
    ~PickingParent() override
    {
        m_record.destroyed = true;
        m_record.events.push_back("destroyed");
    }

    void InitAction(rask::IUiView*) override { StartPick(); }
    void ActionCancelled() override { m_record.events.push_back("cancelled"); }
    // Notes the result before anything else, because a new child started here writes into the same
    // members. The flag is tested before m_repeat, so a user's end stops the loop in repeat mode
    // too. A parent that neither restarts nor marks itself would stay running alone at depth 1.
    void OnChildActionFinished(rask::IUiView*, const rask::ActionOutput& output) override
    {
        m_record.ended.push_back({m_point, m_userEnded, output.status});
        m_record.events.push_back("childFinished");
        if (m_userEnded) {
            MarkFinishStatus(1);
        } else if (m_repeat) {
            StartPick();
        } else {
            MarkFinishStatus(1);
        }
    }

private:
    void StartPick()
    {
        // The child gets the addresses of this action's members, not values, so they have to stay
        // in place while it runs. Results are read from them in OnChildActionFinished.
        rask::PickPointExchangeData data(&m_point, &m_userEnded, &m_points);
        StartChildAction(rask::IPickPointAction::Create(
            data, [this](rask::IUiView* view, const Vector3d& cursor, const Vector3d&) {
                // Stores m_point next to the cursor passed in, to show that the member is already
                // up to date when the preview runs.
                m_record.previews.push_back({cursor, m_point, view});
            }));
    }

    PickRecord& m_record;
    bool m_repeat;
    // A position that no test picks, so a child that left the point unwritten is noticed even when
    // the pick is at the origin.
    Vector3d m_point{-1.0, -1.0, -1.0};
    // Starts as true, so a pick passes the checks only if the child has set the flag to false.
    bool m_userEnded = true;
    std::vector<Vector3d> m_points;
};

} // namespace

class PickPointTest : public CommandTest
{
protected:
    // Runs a newly registered command whose action is a PickingParent and expects depth 2, the
    // parent plus the pick child it started in InitAction. A failed ASSERT here returns from this
    // helper only, not from the calling test.
    void StartPicking(bool repeat)
    {
        const std::wstring id = Register([this, repeat](const rask::CommandParameters&) {
            return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<PickingParent>(m_record, repeat));
        });
        ASSERT_TRUE(Manager()->RunCommand(id));
        ASSERT_EQ(m_driver->GetActionDepth(), 2);
    }
    // Leaves out children the user ended, whose point is no pick. Four clicks and an Escape in
    // repeat mode give five ended entries but four points.
    std::vector<Vector3d> PickedPoints() const
    {
        std::vector<Vector3d> points;
        for (const auto& ended : m_record.ended) {
            if (!ended.userEnded) {
                points.push_back(ended.point);
            }
        }
        return points;
    }

    PickRecord m_record;
};

TEST_F(PickPointTest, MovesDriveThePreviewWithCameraPointsWrittenToTheRecordFirst)
{
    StartPicking(false);
    struct Move
    {
        bool world;
        Vector3d target; // world point, or screen pixel in x and y
        Vector3d expected;
    };
    // The view's centre is pixel (400, 300), a pixel spans 10 units and screen y runs downwards.
    // Pixel (0, 0) is therefore x = (0 - 400) * 10 = -4000 and y = (300 - 0) * 10 = 3000. The
    // world rows fall on whole pixels, such as (277, 253) for (-1230, 470), so they come back
    // without rounding.
    const Move moves[] = {
        {true, {1000.0, -500.0, 0.0}, {1000.0, -500.0, 0.0}},
        {false, {400.0, 300.0, 0.0}, {0.0, 0.0, 0.0}},
        {false, {0.0, 0.0, 0.0}, {-4000.0, 3000.0, 0.0}},
        {false, {800.0, 600.0, 0.0}, {4000.0, -3000.0, 0.0}},
        {true, {-1230.0, 470.0, 0.0}, {-1230.0, 470.0, 0.0}},
    };
    for (const Move& move : moves) {
        if (move.world) {
            m_driver->MoveToWorld(move.target);
        } else {
            m_driver->MoveTo(static_cast<int>(move.target.X()), static_cast<int>(move.target.Y()));
        }
    }

    // Exactly one preview for each move: none is merged with another and none comes from starting
    // the child. The ASSERT also guards the indexing below.
    ASSERT_EQ(m_record.previews.size(), std::size(moves));
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_record.previews[i].cursor.IsEqual(moves[i].expected));
        EXPECT_TRUE(m_record.previews[i].inRecord.IsEqual(moves[i].expected));
        EXPECT_EQ(m_record.previews[i].view, m_scene->GetView());
    }
    // Moving alone neither picks nor ends anything.
    EXPECT_TRUE(m_record.ended.empty());
    EXPECT_EQ(m_driver->GetActionDepth(), 2);
}

// No move comes before the click, so the picked point has to come from the click itself and not
// from an earlier preview.
TEST_F(PickPointTest, ClickEndsTheChildAndTheParentSeesThePickedPoint)
{
    StartPicking(false);
    m_driver->ClickWorld(Vector3d(1000.0, -500.0, 0.0));

    ASSERT_EQ(m_record.ended.size(), 1u);
    EXPECT_TRUE(m_record.ended[0].point.IsEqual(Vector3d(1000.0, -500.0, 0.0)));
    EXPECT_FALSE(m_record.ended[0].userEnded);
    EXPECT_EQ(m_record.ended[0].childStatus, rask::ActionFinishStatus::Finished);
    // The parent hears of the child's end while it is still alive, and then goes because it marked
    // itself. A "cancelled" entry here would mean that a plain pick was treated as an abort.
    EXPECT_EQ(m_record.events, (Events{"childFinished", "destroyed"}));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

// 2^32 pixels right of the centre, whose pixel as an int would wrap to the centre itself.
TEST_F(PickPointTest, WorldPointsBeyondThePixelsOfAnEventSendNoEvent)
{
    StartPicking(false);
    // At 10 units a pixel this is 42949672960 / 10 = 4294967296 pixels, so a wrapped value would
    // land on a valid pixel and pick the origin.
    const Vector3d beyond(42949672960.0, 0.0, 0.0);
    EXPECT_FALSE(m_driver->MoveToWorld(beyond));
    EXPECT_FALSE(m_driver->ClickWorld(beyond));
    EXPECT_FALSE(m_driver->RButtonClickWorld(beyond));

    EXPECT_TRUE(m_record.previews.empty());
    EXPECT_TRUE(m_record.ended.empty());
    EXPECT_EQ(m_driver->GetActionDepth(), 2);
    // The refused calls left the pick untouched: the same child still takes a point that fits.
    EXPECT_TRUE(m_driver->ClickWorld(Vector3d(1000.0, -500.0, 0.0)));
    ASSERT_EQ(m_record.ended.size(), 1u);
    EXPECT_TRUE(m_record.ended[0].point.IsEqual(Vector3d(1000.0, -500.0, 0.0)));
}

// Clicks one pixel with different work planes set. Pixel (500, 350) is x = 1000 and y = -500 in
// the three cases, so only the height of the plane changes the result.
TEST_F(PickPointTest, PointsLieOnTheViewsWorkPlane)
{
    rask::IModelView* modelView = m_scene->GetView()->GetModelView();
    ASSERT_NE(modelView, nullptr);
    const ElementId level = m_scene->AddLevel(L"L2", 3000.0)->GetElementId();
    ElementId tilted;
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"工作平面");
        ASSERT_TRUE(modelView->SetWorkPlane(Vector3d(0.0, 0.0, 300.0), Vector3d::UnitZ));
        // Rising by 1 in 2 towards +X, through (0, 0, 100).
        tilted = rask::IReferencePlane::Create(Doc(), L"斜面", Vector3d(0.0, 0.0, 100.0),
                                               Vector3d(2.0, 0.0, 1.0), Vector3d::UnitY)
                     ->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }
    // InvalidID names no element, which leaves the view's own plane at 300. The tilted plane
    // passes through height 100 at x = 0 and rises 1 for every 2 along X, so at x = 1000 it is at
    // 100 + 1000 / 2 = 600.
    const struct
    {
        const char* name;
        ElementId workPlane;
        Vector3d picked;
    } cases[] = {
        {"the view's own plane", ElementId::InvalidID, {1000.0, -500.0, 300.0}},
        {"a level", level, {1000.0, -500.0, 3000.0}},
        {"a tilted reference plane", tilted, {1000.0, -500.0, 600.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_scene->SetWorkPlane(c.workPlane));
        // Clears the notes of the previous case, so that ended[0] belongs to this one. The
        // fixture's object is assigned in place and each new parent refers to it.
        m_record = PickRecord();
        StartPicking(false);
        m_driver->Click(500, 350);
        ASSERT_EQ(m_record.ended.size(), 1u);
        EXPECT_TRUE(m_record.ended[0].point.IsEqual(c.picked))
            << rask::StringUtil::ToString(m_record.ended[0].point.ToWString());
        // The parent must be gone before the next round, which starts a new command and expects a
        // depth of exactly 2.
        ASSERT_EQ(m_driver->GetActionDepth(), 0);
    }
}

// One way for the user to end picking, applied to the driver while a pick child is running.
struct StopCase
{
    const char* name;
    std::function<void(rask::testing::EventDriver&)> stop;
};

// GoogleTest finds this overload through the type's namespace and prints the name in messages;
// without it the parameter would appear as raw bytes.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickStopTest : public PickPointTest, public ::testing::WithParamInterface<StopCase>
{};

// The move first puts a real position into the parent's point, so the point alone can't tell a
// pick from an end. The flag has to do so, and the child's status is Cancelled although the parent
// ends by its own mark.
TEST_P(PickStopTest, UserEndsPickingWithTheEndedFlag)
{
    StartPicking(false);
    m_driver->MoveToWorld(Vector3d(700.0, 800.0, 0.0));
    GetParam().stop(*m_driver);

    ASSERT_EQ(m_record.ended.size(), 1u);
    EXPECT_TRUE(m_record.ended[0].userEnded);
    EXPECT_EQ(m_record.ended[0].childStatus, rask::ActionFinishStatus::Cancelled);
    // Ending the child is not cancelling the parent.
    EXPECT_EQ(m_record.events, (Events{"childFinished", "destroyed"}));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PickStopTest,
    ::testing::Values(StopCase{"Escape", [](rask::testing::EventDriver& d) { d.PressEscape(); }},
                      StopCase{"RightButton",
                               [](rask::testing::EventDriver& d) { d.RButtonClick(100, 100); }}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The parent starts the next child from inside the callback for the last one, so the depth is back
// at 2 after each click. The Escape ends a fifth child that has picked nothing, hence one more
// ended entry than clicks.
TEST_F(PickPointTest, RestartedChildGivesARepeatedPickLoopUntilEscape)
{
    StartPicking(true);
    const std::vector<Vector3d> clicks = {
        {0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, {1000.0, 1000.0, 0.0}, {-2500.0, -1500.0, 0.0}};
    for (const Vector3d& click : clicks) {
        m_driver->ClickWorld(click);
        EXPECT_EQ(m_driver->GetActionDepth(), 2);
    }
    m_driver->PressEscape();

    const std::vector<Vector3d> picked = PickedPoints();
    ASSERT_EQ(picked.size(), clicks.size());
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_TRUE(picked[i].IsEqual(clicks[i])) << i;
    }
    ASSERT_EQ(m_record.ended.size(), clicks.size() + 1);
    EXPECT_TRUE(m_record.ended.back().userEnded);
    EXPECT_TRUE(m_record.destroyed);
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_EQ(std::count(m_record.events.begin(), m_record.events.end(), "cancelled"), 0);
}

// Create gives an empty pointer when the point or the flag is missing. The list of points may be
// null, and so may the preview callback, which is empty in these calls.
TEST_F(CommandTest, PickChildNeedsThePointAndTheFlag)
{
    Vector3d point;
    bool ended = false;
    EXPECT_FALSE(rask::IPickPointAction::Create(rask::PickPointExchangeData(nullptr, &ended, nullptr), {}));
    EXPECT_FALSE(rask::IPickPointAction::Create(rask::PickPointExchangeData(&point, nullptr, nullptr), {}));
    EXPECT_TRUE(rask::IPickPointAction::Create(rask::PickPointExchangeData(&point, &ended, nullptr), {}));
}

// Finish status.

TEST_F(CommandTest, MarkedActionIsDestroyedOnlyAfterTheCallThatMarkedIt)
{
    Trace& trace = m_trace;
    // The starting values are the opposite of what is expected, so the test fails if the click
    // handler never runs.
    struct Seen
    {
        bool destroyedInside = true;
        bool finishedInside = false;
    };
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        trace = Trace();
        Seen seen;
        const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
            action.onClick = [&, status](ProbeAction& self) {
                self.MarkFinishStatus(status);
                seen.destroyedInside = trace.Has("A.destroyed");
                seen.finishedInside = self.IsFinished();
            };
        });
        ASSERT_TRUE(Manager()->RunCommand(id));
        m_driver->Click(400, 300);
        EXPECT_FALSE(seen.destroyedInside);
        EXPECT_TRUE(seen.finishedInside);
        EXPECT_TRUE(trace.Has("A.destroyed"));
        // A marked status is an end, not a cancel.
        EXPECT_FALSE(trace.Has("A.cancelled"));
        EXPECT_EQ(m_driver->GetActionDepth(), 0);
    }
}

// The parent marks itself right after starting a child. The mark is held back: the child goes on
// receiving events, the parent still gets its childFinished call, and only then are both
// destroyed, child first.
TEST_F(CommandTest, ParentMarkedWhileItsChildRunsEndsAfterTheChildAndItsOwnChildFinished)
{
    Trace& trace = m_trace;
    const std::wstring id = RegisterProbe(trace, "P", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction& parent) {
            parent.StartChildAction(Probe(trace, "C", [](ProbeAction& child) {
                child.onClick = [](ProbeAction& self) { self.MarkFinishStatus(1); };
            }));
            parent.MarkFinishStatus(1);
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    EXPECT_EQ(m_driver->GetActionDepth(), 2);
    EXPECT_FALSE(trace.Has("P.destroyed"));

    // The child still gets the events, the parent none.
    m_driver->MoveToWorld(Vector3d(10.0, 20.0, 0.0));
    // The innermost action alone receives view events, and a mark on the parent doesn't change
    // that.
    EXPECT_EQ(trace.moves["C"].size(), 1u);
    EXPECT_TRUE(trace.moves["P"].empty());
    EXPECT_EQ(m_driver->GetActionDepth(), 2);

    m_driver->Click(400, 300);
    EXPECT_EQ(trace.events,
              (Events{"cmd.P", "P.init", "C.init", "P.childFinished", "C.destroyed", "P.destroyed"}));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

// Escape and other keys without a child.
struct KeyCase
{
    const char* name;
    int key;
    // The value the handler returns; true means the action has dealt with the key itself.
    bool handlerTakes;
    std::string handlerDoes; // "", "finish", "child"
    bool cancelled;
    // 0 when the action is gone, 1 when it still runs, 2 when its handler has started a child.
    int depthAfter;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionKeyTest : public CommandTest, public ::testing::WithParamInterface<KeyCase>
{};

// An Escape cancels the action only if the handler returned false and neither marked a status nor
// started a child. Other keys cancel nothing, whatever the handler returned.
TEST_P(ActionKeyTest, UnhandledEscapeCancelsOtherwiseTheActionDecides)
{
    const KeyCase& c = GetParam();
    Trace& trace = m_trace;
    const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onKey = [&](ProbeAction& self, int) {
            if (c.handlerDoes == "finish") {
                self.MarkFinishStatus(1);
            } else if (c.handlerDoes == "child") {
                self.StartChildAction(Probe(trace, "C"));
            }
            return c.handlerTakes;
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));

    m_driver->PressKey(c.key);

    const std::string keyEvent = "A.key" + std::to_string(c.key);
    EXPECT_TRUE(trace.Has(keyEvent));
    EXPECT_EQ(trace.Has("A.cancelled"), c.cancelled);
    if (c.cancelled) {
        // The handler sees the key before the cancel, so an action has the chance to take Escape
        // for itself.
        EXPECT_LT(trace.IndexOf(keyEvent), trace.IndexOf("A.cancelled"));
        EXPECT_LT(trace.IndexOf("A.cancelled"), trace.IndexOf("A.destroyed"));
    }
    EXPECT_EQ(trace.Has("A.destroyed"), c.depthAfter == 0);
    EXPECT_EQ(m_driver->GetActionDepth(), c.depthAfter);
    if (c.depthAfter > 0) {
        // Still running: it gets the next event.
        m_driver->Click(400, 300);
        // With a child started from the key handler, the next click belongs to the child.
        EXPECT_EQ(trace.clicks[c.handlerDoes == "child" ? "C" : "A"].size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ActionKeyTest,
    ::testing::Values(
        KeyCase{"EscapeNotTaken", rask::ActionKeys::Escape, false, "", true, 0},
        KeyCase{"EscapeTaken", rask::ActionKeys::Escape, true, "", false, 1},
        KeyCase{"EscapeNotTakenButFinished", rask::ActionKeys::Escape, false, "finish", false, 0},
        KeyCase{"EscapeNotTakenButChildStarted", rask::ActionKeys::Escape, false, "child", false, 2},
        KeyCase{"EnterNotTaken", rask::ActionKeys::Enter, false, "", false, 1},
        KeyCase{"DeleteNotTaken", rask::ActionKeys::Delete, false, "", false, 1},
        KeyCase{"SpaceNotTaken", rask::ActionKeys::Space, false, "", false, 1},
        KeyCase{"LetterNotTaken", 'A', false, "", false, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The cancel stops at the child: the parent isn't given the key and isn't cancelled, but learns of
// it through the status in its callback. Its callback marks nothing, so it keeps running at depth
// 1.
TEST_F(CommandTest, UnhandledEscapeInAPlainChildCancelsOnlyTheChild)
{
    Trace& trace = m_trace;
    // Running is never the expected result, so a callback that isn't called makes the check fail.
    rask::ActionFinishStatus childStatus = rask::ActionFinishStatus::Running;
    const std::wstring id = RegisterProbe(trace, "P", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction& parent) { parent.StartChildAction(Probe(trace, "C")); };
        action.onChildFinished = [&](ProbeAction&, const rask::ActionOutput& output) {
            childStatus = output.status;
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    m_driver->PressEscape();

    // The parent learns that its child was cancelled.
    EXPECT_EQ(childStatus, rask::ActionFinishStatus::Cancelled);

    EXPECT_TRUE(trace.Has("C.cancelled"));
    EXPECT_TRUE(trace.Has("P.childFinished"));
    EXPECT_FALSE(trace.Has("P.key27"));
    EXPECT_FALSE(trace.Has("P.cancelled"));
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
}

// A status marked from a Qt slot between view events.
struct SlotCase
{
    const char* name;
    std::function<void(std::function<void()>)> schedule;
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotStatusTest : public CommandTest, public ::testing::WithParamInterface<SlotCase>
{};

// No event reaches the view after the mark, so the action has to be ended through the Qt event
// loop. One processEvents call both runs the slot and destroys the action, yet the action outlives
// the slot that marked it. The pointer taken from the driver is dead afterwards.
TEST_P(SlotStatusTest, StatusMarkedInASlotEndsTheActionWithoutAViewEvent)
{
    Trace& trace = m_trace;
    const std::wstring id = RegisterProbe(trace, "A");
    ASSERT_TRUE(Manager()->RunCommand(id));
    auto* action = dynamic_cast<ProbeAction*>(m_driver->GetInnermostAction());
    ASSERT_NE(action, nullptr);
    bool destroyedInSlot = true;
    bool slotRan = false;
    GetParam().schedule([&] {
        action->MarkFinishStatus(1);
        destroyedInSlot = trace.Has("A.destroyed");
        slotRan = true;
    });
    EXPECT_FALSE(slotRan);

    QCoreApplication::processEvents();

    EXPECT_TRUE(slotRan);
    EXPECT_FALSE(destroyedInSlot);
    EXPECT_TRUE(trace.Has("A.destroyed"));
    EXPECT_FALSE(trace.Has("A.cancelled"));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

// The parent's pointer is kept from its init call because the driver's innermost action is the
// child by then. The order of events is the same as for a parent that marks itself during init.
TEST_P(SlotStatusTest, ParentMarkedInASlotWaitsForItsChild)
{
    Trace& trace = m_trace;
    ProbeAction* parent = nullptr;
    const std::wstring id = RegisterProbe(trace, "P", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction& self) {
            parent = &self;
            self.StartChildAction(Probe(trace, "C", [](ProbeAction& child) {
                child.onClick = [](ProbeAction& me) { me.MarkFinishStatus(1); };
            }));
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    ASSERT_EQ(m_driver->GetActionDepth(), 2);
    ASSERT_NE(parent, nullptr);
    GetParam().schedule([&] { parent->MarkFinishStatus(1); });

    QCoreApplication::processEvents();

    EXPECT_EQ(m_driver->GetActionDepth(), 2);
    EXPECT_FALSE(trace.Has("P.destroyed"));
    m_driver->Click(400, 300);
    EXPECT_EQ(trace.events,
              (Events{"cmd.P", "P.init", "C.init", "P.childFinished", "C.destroyed", "P.destroyed"}));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SlotStatusTest,
    ::testing::Values(SlotCase{"SingleShotTimer",
                               [](std::function<void()> slot) {
                                   // A timer of 0 ms still fires from the event loop, not inside
                                   // this call.
                                   QTimer::singleShot(0, QCoreApplication::instance(), std::move(slot));
                               }},
                      SlotCase{"QueuedInvoke",
                               [](std::function<void()> slot) {
                                   // The queued connection is needed: by default a call to an
                                   // object of the same thread runs directly, which would run the
                                   // slot before processEvents.
                                   QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(slot),
                                                             Qt::QueuedConnection);
                               }}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });
