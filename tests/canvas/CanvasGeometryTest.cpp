/*
 * Checks the geometry that turns a point in the view into a point on a plane. A world position
 * becomes a ray along the camera direction, a plane is built from an origin and two directions,
 * and the intersection of both gives the result. The first two tests take these steps one by one,
 * with degenerate input; the last chains them under a tilted camera and compares screen positions.
 * View and camera come from the base fixture.
 */
#include "CanvasTestSupport.h"

#include "rask/AlgorithmIntersect.h"
#include "rask/IGraphicsPlane.h"
#include "rask/ILine3d.h"
#include "rask/StringUtil.h"

using rask::Vector3d;

namespace {

// Compares with a tolerance of 1e-9, since normalizing and intersecting leave rounding errors, and
// prints both vectors on failure.
void ExpectNear(const Vector3d& actual, const Vector3d& expected)
{
    EXPECT_TRUE(actual.IsEqual(expected, 1e-9)) << rask::StringUtil::ToString(actual.ToWString()) << " vs "
                                                << rask::StringUtil::ToString(expected.ToWString());
}

} // namespace

class CanvasGeometryTest : public CanvasTest
{};

TEST_F(CanvasGeometryTest, WorldRayRunsAlongTheCameraDirection)
{
    const Vector3d point(300, -200, 40);
    rask::OwnerPtr<rask::ILine3d> ray = rask::UiViewUtility::WorldPositionToWorldRay(View(), point);
    ASSERT_TRUE(ray);
    ExpectNear(ray->GetStartPoint(), point);
    ExpectNear(ray->GetDirection(), Camera()->GetDirection());

    // Turning the camera shows that the ray follows its current direction. The input is not a unit
    // vector, so the expected direction is normalized.
    ASSERT_TRUE(Camera()->SetOrientation(Vector3d(1, 1, -1), Vector3d::UnitZ));
    ray = rask::UiViewUtility::WorldPositionToWorldRay(View(), point);
    ExpectNear(ray->GetDirection(), Vector3d(1, 1, -1).Normalized());
    EXPECT_FALSE(rask::UiViewUtility::WorldPositionToWorldRay(nullptr, point));
    EXPECT_FALSE(rask::ILine3d::Create(point, Vector3d()));
}

TEST_F(CanvasGeometryTest, PlaneByDirectionsAndIntersection)
{
    // Parallel or zero axes have a zero cross product and so define no normal; no plane is
    // created.
    EXPECT_FALSE(
        rask::IGraphicsPlane::CreateByDirections(Vector3d(), Vector3d::UnitX, Vector3d::UnitX * 2.0));
    EXPECT_FALSE(rask::IGraphicsPlane::CreateByDirections(Vector3d(), Vector3d(), Vector3d::UnitY));

    struct Case
    {
        const char* name;
        Vector3d start, direction, origin, xAxis, yAxis;
        bool meets;
        Vector3d point;
    };
    // The line counts in both directions: from z = 50 pointing up it still meets z = 10, 40 behind
    // its start. On the slanted plane x = y, the line from (0, 10, 0) along x arrives at x = 10. A
    // line at z = 5 parallel to z = 0 never meets it.
    const Case cases[] = {
        {"down onto z = 10", Vector3d(100, 200, 50), Vector3d(0, 0, -1), Vector3d(0, 0, 10), Vector3d::UnitX,
         Vector3d::UnitY, true, Vector3d(100, 200, 10)},
        {"behind the start", Vector3d(100, 200, 50), Vector3d(0, 0, 1), Vector3d(0, 0, 10), Vector3d::UnitX,
         Vector3d::UnitY, true, Vector3d(100, 200, 10)},
        {"slanted plane x = y", Vector3d(0, 10, 0), Vector3d(1, 0, 0), Vector3d(), Vector3d(1, 1, 0),
         Vector3d::UnitZ, true, Vector3d(10, 10, 0)},
        {"along the plane", Vector3d(0, 0, 5), Vector3d(1, 0, 0), Vector3d(), Vector3d::UnitX,
         Vector3d::UnitY, false, Vector3d(7, 7, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = rask::ILine3d::Create(c.start, c.direction);
        auto plane = rask::IGraphicsPlane::CreateByDirections(c.origin, c.xAxis, c.yAxis);
        ASSERT_TRUE(line && plane);
        ExpectNear(plane->GetPlane().normal, c.xAxis.Cross(c.yAxis).Normalized());
        // Filled beforehand so that the parallel case can show that a miss leaves the output
        // untouched.
        Vector3d point(7, 7, 7);
        EXPECT_EQ(rask::AlgorithmIntersect::Intersect(*line, plane->GetPlane(), point), c.meets);
        ExpectNear(point, c.point);
    }
}

// The capture frame: a point met with the screen-aligned plane through its ray stays on the same pixel.
TEST_F(CanvasGeometryTest, RayThroughAPointMeetsTheScreenPlaneOnTheSamePixel)
{
    ASSERT_TRUE(Camera()->SetOrientation(Vector3d(1, 1, -1), Vector3d::UnitZ));
    const Vector3d d = Camera()->GetDirection();
    const Vector3d u = Camera()->GetUpDirection();
    // Both axes are perpendicular to the view direction, so a ray along that direction always
    // crosses the plane.
    auto plane = rask::IGraphicsPlane::CreateByDirections(Vector3d(0, 0, 500), d.Cross(u).Normalized(), u);
    ASSERT_TRUE(plane);
    for (const Vector3d& p : {Vector3d(300, -200, 40), Vector3d(-1500, 800, -300)}) {
        auto ray = rask::UiViewUtility::WorldPositionToWorldRay(View(), p);
        Vector3d q;
        ASSERT_TRUE(rask::AlgorithmIntersect::Intersect(*ray, plane->GetPlane(), q));
        EXPECT_NEAR(plane->GetPlane().DistanceTo(q), 0.0, 1e-9);
        double px = 0, py = 0, pd = 0, qx = 0, qy = 0, qd = 0;
        Camera()->WorldToScreen(p, px, py, pd);
        Camera()->WorldToScreen(q, qx, qy, qd);
        // Moving along the ray changes the depth only, so pd and qd are not compared.
        EXPECT_NEAR(px, qx, 1e-9);
        EXPECT_NEAR(py, qy, 1e-9);
    }
}
