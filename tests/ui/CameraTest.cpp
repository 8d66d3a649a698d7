/*
 * Checks how the view's camera turns world points into pixels and depth, how pixels lead back to
 * world points, and how a utility rounds the result to whole pixels. The expected values are
 * worked out by hand and kept in tables, which the tests loop over with a trace naming the failing
 * case. They hold only if the fixture starts with the plan view that the first test pins down: 800
 * x 600 pixels, scale 10, position at the origin. Changes to position, orientation, scale or
 * canvas size are made on the fixture's own camera and view.
 */
#include "UiTestSupport.h"

#include <cmath>
#include <iterator>
#include <limits>

using rask::Vector3d;

namespace {

// One world point with the pixel and depth it must map to. The viewport centre is the camera
// position, x grows to the right and y grows downwards, so in the plan view (1000, -500, 0) gives
// x = 400 + 1000 / 10 = 500 and y = 300 + 500 / 10 = 350.
struct ScreenCase
{
    Vector3d world;
    // Pixels are fractional and not clipped to the viewport: a world x of -12345 gives 400 -
    // 1234.5 = -834.5.
    double x;
    double y;
    // Distance from the camera position along the looking direction, in world units and not
    // scaled. Looking down -Z, a point at z = -250 has depth 250, and one at z = 40 lies behind
    // the position with depth -40.
    double depth;
};

// The plan view: 800 x 600 pixels, 10 units per pixel, centred on the origin, looking down -Z.
const ScreenCase kPlanCases[] = {
    {{0.0, 0.0, 0.0}, 400.0, 300.0, 0.0},       {{1000.0, -500.0, 0.0}, 500.0, 350.0, 0.0},
    {{-4000.0, 3000.0, 0.0}, 0.0, 0.0, 0.0},    {{4000.0, -3000.0, -250.0}, 800.0, 600.0, 250.0},
    {{25.0, -15.0, 40.0}, 402.5, 301.5, -40.0}, {{-12345.0, 6789.0, 0.0}, -834.5, -378.9, 0.0},
};

} // namespace

class CameraTest : public UiTest
{};

// The defaults checked here are what the expected numbers of the later tests are derived from.
// Canvas and viewport sizes are compared separately because they are read from different objects
// and must agree.
TEST_F(CameraTest, PlanCameraLooksDownAtTheOrigin)
{
    const rask::ICamera* camera = Camera();
    EXPECT_TRUE(camera->GetPosition().IsEqual(Vector3d(0.0, 0.0, 0.0)));
    EXPECT_TRUE(camera->GetDirection().IsEqual(Vector3d(0.0, 0.0, -1.0)));
    EXPECT_TRUE(camera->GetUpDirection().IsEqual(Vector3d(0.0, 1.0, 0.0)));
    EXPECT_TRUE(camera->GetRightDirection().IsEqual(Vector3d(1.0, 0.0, 0.0)));
    EXPECT_DOUBLE_EQ(camera->GetScale(), 10.0);
    EXPECT_EQ(camera->GetViewportWidth(), 800);
    EXPECT_EQ(camera->GetViewportHeight(), 600);
    EXPECT_EQ(View()->GetCanvas()->GetWidth(), 800);
    EXPECT_EQ(View()->GetCanvas()->GetHeight(), 600);
}

TEST_F(CameraTest, WorldToScreenAndBackOnThePlanCamera)
{
    const rask::ICamera* camera = Camera();
    for (const ScreenCase& c : kPlanCases) {
        SCOPED_TRACE(::testing::PrintToString(c.world));
        double x = 0.0;
        double y = 0.0;
        double depth = 0.0;
        camera->WorldToScreen(c.world, x, y, depth);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        EXPECT_NEAR(depth, c.depth, 1e-9);
        // Back on the plane through the camera position: the point less its depth.
        EXPECT_TRUE(camera->ScreenToWorld(x, y).IsEqual(Vector3d(c.world.X(), c.world.Y(), 0.0)));
        // A pixel alone has lost the depth, so the original point returns only when the ray is cut
        // with a plane at the point's own height.
        Vector3d onPlane;
        ASSERT_TRUE(camera->ScreenToPlane(x, y, Vector3d(0.0, 0.0, c.world.Z()), Vector3d::UnitZ, onPlane));
        EXPECT_TRUE(onPlane.IsEqual(c.world));
    }
}

TEST_F(CameraTest, MovedAndTurnedCameraRoundTrips)
{
    rask::ICamera* camera = Camera();
    camera->SetPosition(Vector3d(500.0, 1000.0, 200.0));
    // Up is made perpendicular to the direction.
    ASSERT_TRUE(camera->SetOrientation(Vector3d(0.0, -2.0, 0.0), Vector3d(0.0, 1.0, 1.0)));
    camera->SetScale(2.0);
    EXPECT_TRUE(camera->GetDirection().IsEqual(Vector3d(0.0, -1.0, 0.0)));
    EXPECT_TRUE(camera->GetUpDirection().IsEqual(Vector3d(0.0, 0.0, 1.0)));
    EXPECT_TRUE(camera->GetRightDirection().IsEqual(Vector3d(-1.0, 0.0, 0.0)));

    // Worked for the second case: the offset from the position is (-200, -1000, 100). Along right
    // that is 200, along up 100 and along the direction 1000, so at scale 2 the pixel is 400 + 100
    // = 500, 300 - 50 = 250 and the depth is 1000.
    const ScreenCase cases[] = {
        {{500.0, 1000.0, 200.0}, 400.0, 300.0, 0.0},
        {{300.0, 0.0, 300.0}, 500.0, 250.0, 1000.0},
        {{1300.0, 1500.0, -400.0}, 0.0, 600.0, -500.0},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.world));
        double x = 0.0;
        double y = 0.0;
        double depth = 0.0;
        camera->WorldToScreen(c.world, x, y, depth);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        EXPECT_NEAR(depth, c.depth, 1e-9);
        Vector3d back;
        // The plane passes through the point itself and faces the camera, so the ray must come
        // back to exactly that point, even for the case behind the camera.
        ASSERT_TRUE(camera->ScreenToPlane(x, y, c.world, Vector3d::UnitY, back));
        EXPECT_TRUE(back.IsEqual(c.world));
    }

    // Refused orientations and scales leave the camera as it was.
    EXPECT_FALSE(camera->SetOrientation(Vector3d(0.0, 0.0, 0.0), Vector3d::UnitZ));
    // An up vector parallel to the direction, here pointing the opposite way, has no perpendicular
    // part left to use as up.
    EXPECT_FALSE(camera->SetOrientation(Vector3d(1.0, 0.0, 0.0), Vector3d(-3.0, 0.0, 0.0)));
    camera->SetScale(0.0);
    camera->SetScale(-5.0);
    EXPECT_TRUE(camera->GetDirection().IsEqual(Vector3d(0.0, -1.0, 0.0)));
    EXPECT_TRUE(camera->GetUpDirection().IsEqual(Vector3d(0.0, 0.0, 1.0)));
    EXPECT_DOUBLE_EQ(camera->GetScale(), 2.0);
}

TEST_F(CameraTest, ScreenToPlaneMeetsTheRayWithThePlane)
{
    // Component of a unit normal tilted by 45 degrees: r * r + r * r = 1.
    const double r = std::sqrt(0.5);
    struct PlaneCase
    {
        double x;
        double y;
        Vector3d planePoint;
        Vector3d planeNormal;
        // Whether the ray meets the plane; the expected point is compared only when it does.
        bool met;
        Vector3d expected;
    };
    // The ray runs both ways: the plane at z = 120 lies behind the camera and is still met, with
    // its normal reversed. For a tilted plane, pixel (500, 300) fixes x = 1000 and y = 0, and the
    // normal (r, 0, r) through the origin demands x + z = 0, hence z = -1000.
    const PlaneCase cases[] = {
        {500.0, 350.0, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, true, {1000.0, -500.0, 0.0}},
        {500.0, 350.0, {7.0, 9.0, 120.0}, {0.0, 0.0, -1.0}, true, {1000.0, -500.0, 120.0}},
        {500.0, 300.0, {0.0, 0.0, 0.0}, {r, 0.0, r}, true, {1000.0, 0.0, -1000.0}},
        {0.0, 0.0, {0.0, 0.0, -3000.0}, {0.0, r, r}, true, {-4000.0, 3000.0, -6000.0}},
        // A plane along the looking direction is never met.
        {500.0, 350.0, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, false, {}},
        {500.0, 350.0, {0.0, 0.0, 0.0}, {0.0, r, 0.0}, false, {}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.planeNormal));
        Vector3d result(1.0, 2.0, 3.0);
        EXPECT_EQ(Camera()->ScreenToPlane(c.x, c.y, c.planePoint, c.planeNormal, result), c.met);
        if (c.met) {
            EXPECT_TRUE(result.IsEqual(c.expected)) << ::testing::PrintToString(result);
        }
    }
}

TEST_F(CameraTest, ResizedCanvasKeepsTheCameraCentred)
{
    // Only the canvas is resized; the camera must pick up the new size by itself, moving the
    // origin to 1000 / 2 = 500 and 500 / 2 = 250.
    View()->GetCanvas()->Resize(1000, 500);
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
    Camera()->WorldToScreen(Vector3d(0.0, 0.0, 0.0), x, y, depth);
    EXPECT_DOUBLE_EQ(x, 500.0);
    EXPECT_DOUBLE_EQ(y, 250.0);
    // A size of nothing is refused.
    View()->GetCanvas()->Resize(0, 400);
    EXPECT_EQ(View()->GetCanvas()->GetWidth(), 1000);
    EXPECT_EQ(Camera()->GetViewportWidth(), 1000);
    EXPECT_EQ(Camera()->GetViewportHeight(), 500);
}

TEST_F(CameraTest, WorldPositionToScreenPositionRoundsToPixels)
{
    struct PixelCase
    {
        Vector3d world;
        int x;
        int y;
        float depth;
    };
    // Halves round up to the larger pixel: x = 5 gives 400.5 and pixel 401, x = -5 gives 399.5 and
    // pixel 400, while x = -6 gives 399.4 and pixel 399. A point outside the viewport, such as
    // pixel 1300, still succeeds.
    const PixelCase cases[] = {
        {{0.0, 0.0, 0.0}, 400, 300, 0.0f},     {{1000.0, -500.0, 0.0}, 500, 350, 0.0f},
        {{4.0, 0.0, 0.0}, 400, 300, 0.0f},     {{5.0, 0.0, 0.0}, 401, 300, 0.0f},
        {{-5.0, 0.0, 0.0}, 400, 300, 0.0f},    {{-6.0, 0.0, 0.0}, 399, 300, 0.0f},
        {{0.0, -5.0, 0.0}, 400, 301, 0.0f},    {{0.0, 0.0, -30.0}, 400, 300, 30.0f},
        {{-4000.0, 3000.0, 7.5}, 0, 0, -7.5f}, {{9000.0, 0.0, 0.0}, 1300, 300, 0.0f},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.world));
        int x = -1;
        int y = -1;
        float depth = -1.0f;
        ASSERT_TRUE(rask::UiViewUtility::WorldPositionToScreenPosition(View(), c.world, x, y, depth));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(depth, c.depth);
    }

    // The view's own camera, moved.
    Camera()->SetPosition(Vector3d(1000.0, 0.0, 0.0));
    int x = 0;
    int y = 0;
    float depth = 0.0f;
    ASSERT_TRUE(
        rask::UiViewUtility::WorldPositionToScreenPosition(View(), Vector3d(1000.0, 0.0, 0.0), x, y, depth));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);

    // The outputs get a marker value first, to show that a call without a view returns false and
    // leaves x alone.
    x = y = 77;
    EXPECT_FALSE(rask::UiViewUtility::WorldPositionToScreenPosition(nullptr, Vector3d(), x, y, depth));
    EXPECT_EQ(x, 77);
}

TEST_F(CameraTest, WorldPositionToScreenPositionFailsBeyondTheIntPixels)
{
    // 10 mm per pixel, the origin at pixel 400 300.
    constexpr double kEdge = (2147483647.0 - 400.0) * 10.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct FarCase
    {
        Vector3d world;
        // True when the pixel fits an int and the call must succeed. The first case lands exactly
        // on 2147483647; 10 units more is one pixel too far.
        bool named;
    };
    const FarCase cases[] = {
        {{kEdge, 0.0, 0.0}, true},
        {{kEdge + 10.0, 0.0, 0.0}, false},
        // 2^32 pixels to the right: as an int, the centre pixel.
        {{42949672960.0, 0.0, 0.0}, false},
        {{-42949672960.0, 0.0, 0.0}, false},
        {{0.0, 42949672960.0, 0.0}, false},
        {{0.0, -1e300, 0.0}, false},
        {{nan, 0.0, 0.0}, false},
        {{0.0, inf, 0.0}, false},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.world));
        // Markers that no failing case may overwrite, so a caller never sees a half-written
        // result.
        int x = 77;
        int y = 77;
        float depth = 7.0f;
        EXPECT_EQ(rask::UiViewUtility::WorldPositionToScreenPosition(View(), c.world, x, y, depth), c.named);
        if (c.named) {
            EXPECT_EQ(x, 2147483647);
            EXPECT_EQ(y, 300);
        } else {
            EXPECT_EQ(x, 77);
            EXPECT_EQ(y, 77);
            EXPECT_EQ(depth, 7.0f);
        }
    }
}
