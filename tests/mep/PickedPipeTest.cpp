#include "MepTestSupport.h"

#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/testing/EventDriver.h"
#include "tolv/TolvCategoryUniIdentities.h"

using meptest::MepTest;
using meptest::Near;
using rask::ElementId;
using rask::Vector3d;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

class PickedPipeTest : public MepTest
{
protected:
    void SetUp() override
    {
        MepTest::SetUp();
        m_driver = std::make_unique<rask::testing::EventDriver>(m_scene->GetView());
    }
    void TearDown() override
    {
        m_driver.reset();
        MepTest::TearDown();
    }

    // Moves the cursor over the world point (on the 0 plane) and returns what the running action saw.
    meptest::DrawRecord::Move MoveOver(const Vector3d& world)
    {
        const std::size_t seen = m_draw.moves.size();
        m_driver->MoveToWorld(world);
        EXPECT_EQ(m_draw.moves.size(), seen + 1);
        if (m_draw.moves.size() != seen + 1) {
            return {};
        }
        // The cursor lands on the grid point itself, so the distances below are exact.
        EXPECT_EQ(m_draw.moves.back().pos, world);
        return m_draw.moves.back();
    }

    std::unique_ptr<rask::testing::EventDriver> m_driver;
};

struct ReachCase
{
    const char* name;
    // Model units per pixel.
    double scale;
    double diameter;
    Vector3d cursor;
    bool picked;
    Vector3d onPipe;
};

void PrintTo(const ReachCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickReachTest : public PickedPipeTest, public ::testing::WithParamInterface<ReachCase>
{};

} // namespace

TEST_P(PickReachTest, APipeIsPickedWithinHalfItsDiameterPlusSixPixels)
{
    const ReachCase& c = GetParam();
    const tolv::IPipe* pipe =
        m_scene->AddPipe(Vector3d(-2000.0, 0.0, 0.0), Vector3d(2000.0, 0.0, 0.0), c.diameter);
    ASSERT_NE(pipe, nullptr);
    m_scene->GetView()->GetCanvas()->GetCamera()->SetScale(c.scale);
    StartDrawAction(Category::BICU_PIPE_FITTING, 0, false);

    const meptest::DrawRecord::Move move = MoveOver(c.cursor);
    EXPECT_EQ(move.pickedPipe, c.picked ? pipe->GetElementId() : ElementId::InvalidID);
    EXPECT_TRUE(Near(move.onPipe, c.picked ? c.onPipe : c.cursor));
}

// Reach: diameter / 2 + 6 px x scale; 110 mm for a 100 mm pipe at 10 mm per pixel.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickReachTest,
    ::testing::Values(
        ReachCase{"Within", 10.0, 100.0, Vector3d(300, 100, 0), true, Vector3d(300, 0, 0)},
        ReachCase{"OnTheAxis", 10.0, 100.0, Vector3d(-1500, 0, 0), true, Vector3d(-1500, 0, 0)},
        ReachCase{"AtTheReach", 10.0, 100.0, Vector3d(300, -110, 0), true, Vector3d(300, 0, 0)},
        ReachCase{"BeyondTheReach", 10.0, 100.0, Vector3d(300, 120, 0), false, Vector3d()},
        ReachCase{"CoarserViewWithin", 20.0, 100.0, Vector3d(300, 160, 0), true, Vector3d(300, 0, 0)},
        ReachCase{"CoarserViewBeyond", 20.0, 100.0, Vector3d(300, 180, 0), false, Vector3d()},
        ReachCase{"WidePipeWithin", 10.0, 300.0, Vector3d(-700, 200, 0), true, Vector3d(-700, 0, 0)},
        ReachCase{"WidePipeBeyond", 10.0, 300.0, Vector3d(-700, 220, 0), false, Vector3d()},
        ReachCase{"PastTheEndWithin", 10.0, 100.0, Vector3d(2100, 0, 0), true, Vector3d(2000, 0, 0)},
        ReachCase{"PastTheEndBeyond", 10.0, 100.0, Vector3d(2120, 0, 0), false, Vector3d()},
        // Within reach of the axis line, but not of the pipe, which ends at 2000.
        ReachCase{"BesideAndPastTheEnd", 10.0, 100.0, Vector3d(2080, 80, 0), false, Vector3d()}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(PickedPipeTest, TheNearestPipeWinsAndADeletedPipeIsNotPicked)
{
    const ElementId lower = m_scene->AddPipe(Vector3d(-2000, 0, 0), Vector3d(2000, 0, 0))->GetElementId();
    const ElementId upper = m_scene->AddPipe(Vector3d(-2000, 150, 0), Vector3d(2000, 150, 0))->GetElementId();
    const ElementId across =
        m_scene->AddPipe(Vector3d(1000, -2000, 0), Vector3d(1000, 2000, 0))->GetElementId();
    // Elements of the pipe category that are not pipes are passed over.
    m_scene->AddManyElements(20, Category::BICU_PIPE_CURVE);
    StartDrawAction(Category::BICU_PIPE_FITTING, 0, false);

    const struct
    {
        Vector3d cursor;
        ElementId expected;
        Vector3d onPipe;
    } cases[] = {
        {Vector3d(-500, 70, 0), lower, Vector3d(-500, 0, 0)},
        {Vector3d(-500, 80, 0), upper, Vector3d(-500, 150, 0)},
        {Vector3d(-500, 260, 0), upper, Vector3d(-500, 150, 0)},
        {Vector3d(960, 50, 0), across, Vector3d(1000, 50, 0)},
        {Vector3d(940, 50, 0), lower, Vector3d(940, 0, 0)},
        {Vector3d(-500, 400, 0), ElementId::InvalidID, Vector3d(-500, 400, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cursor));
        const meptest::DrawRecord::Move move = MoveOver(c.cursor);
        EXPECT_EQ(move.pickedPipe, c.expected);
        EXPECT_TRUE(Near(move.onPipe, c.onPipe));
    }

    {
        auto transaction = Start(L"删除管道");
        ASSERT_TRUE(Doc()->DeleteElement(lower));
        EXPECT_EQ(MoveOver(Vector3d(-500, 70, 0)).pickedPipe, upper);
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(MoveOver(Vector3d(-500, 50, 0)).pickedPipe, upper);
    EXPECT_EQ(MoveOver(Vector3d(-500, -20, 0)).pickedPipe, ElementId::InvalidID);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(MoveOver(Vector3d(-500, 50, 0)).pickedPipe, lower);
}

TEST_F(PickedPipeTest, APipeAboveTheWorkPlaneIsPickedAlongThePlanViewsRay)
{
    // 500 mm above the work plane the cursor's points lie on: far from them in space, under them on screen.
    const ElementId raised =
        m_scene->AddPipe(Vector3d(-2000, 0, 500), Vector3d(2000, 0, 500), 100.0)->GetElementId();
    const ElementId low =
        m_scene->AddPipe(Vector3d(-2000, 100, 0), Vector3d(2000, 100, 0), 100.0)->GetElementId();
    StartDrawAction(Category::BICU_PIPE_FITTING, 0, false);

    meptest::DrawRecord::Move move = MoveOver(Vector3d(300, -90, 0));
    EXPECT_EQ(move.pickedPipe, raised);
    EXPECT_TRUE(Near(move.onPipe, Vector3d(300, 0, 500)));
    // Both within reach: the pipe nearer the cursor on screen wins, though the other is nearer the viewer;
    // at equal distances the one nearer the viewer.
    move = MoveOver(Vector3d(300, 60, 0));
    EXPECT_EQ(move.pickedPipe, low);
    move = MoveOver(Vector3d(300, 50, 0));
    EXPECT_EQ(move.pickedPipe, raised);
    EXPECT_TRUE(Near(move.onPipe, Vector3d(300, 0, 500)));
    move = MoveOver(Vector3d(300, 150, 0));
    EXPECT_EQ(move.pickedPipe, low);
    EXPECT_TRUE(Near(move.onPipe, Vector3d(300, 100, 0)));
}
