/*
 * Builds coordinate systems from a Z axis or from X and Y, moves them with matrices and converts
 * points and vectors between local and world. Two helpers carry the checks: one compares vectors
 * within a tolerance, the other verifies that the axes are unit length, perpendicular and
 * right-handed, whatever the input lengths and angles were.
 */
#include "rask/Coordinate3d.h"

#include <gtest/gtest.h>

using namespace rask;

namespace {

void ExpectNear(const Vector3d& expected, const Vector3d& actual, double tolerance = 1e-9)
{
    EXPECT_TRUE(expected.IsEqual(actual, tolerance))
        << "expected (" << expected.X() << ", " << expected.Y() << ", " << expected.Z() << ") got ("
        << actual.X() << ", " << actual.Y() << ", " << actual.Z() << ")";
}

// The last check settles the handedness: a left-handed set passes the first six, but its X cross Y
// is -Z.
void ExpectRightHandedOrthonormal(const Coordinate3d& c)
{
    EXPECT_NEAR(1.0, c.X().Length(), 1e-12);
    EXPECT_NEAR(1.0, c.Y().Length(), 1e-12);
    EXPECT_NEAR(1.0, c.Z().Length(), 1e-12);
    EXPECT_NEAR(0.0, c.X().Dot(c.Y()), 1e-12);
    EXPECT_NEAR(0.0, c.Y().Dot(c.Z()), 1e-12);
    EXPECT_NEAR(0.0, c.Z().Dot(c.X()), 1e-12);
    ExpectNear(c.Z(), c.X().Cross(c.Y()), 1e-12);
}

} // namespace

TEST(Coordinate3dTest, AxesFromZAlone)
{
    // Includes lengths other than 1 and a direction almost along -X, where projecting world X
    // leaves next to nothing.
    const Vector3d directions[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {-1, 1e-9, 0}, {1, 1, 1}, {0, 1, 0}};
    for (const Vector3d& z : directions) {
        const Coordinate3d c({1, 2, 3}, z);
        ExpectRightHandedOrthonormal(c);
        ExpectNear(z.Normalized(), c.Z(), 1e-12);
    }
    // World X projected into the plane when it can be.
    ExpectNear(Vector3d::UnitX, Coordinate3d({}, {0, 1, 1}).X(), 1e-12);
    // Z lies along world X here, so that projection vanishes and world Y serves instead.
    ExpectNear(Vector3d::UnitY, Coordinate3d({}, {2, 0, 0}).X(), 1e-12);
}

TEST(Coordinate3dTest, AxesFromXAndSkewedY)
{
    // Only the part of Y perpendicular to X counts: (5, 3, 0) less (5, 0, 0) is (0, 3, 0), which
    // normalizes to UnitY.
    const Coordinate3d c({0, 0, 0}, {2, 0, 0}, {5, 3, 0});
    ExpectRightHandedOrthonormal(c);
    ExpectNear(Vector3d::UnitX, c.X());
    ExpectNear(Vector3d::UnitY, c.Y());
    ExpectNear(Vector3d::UnitZ, c.Z());
    // Y along X has no information; a perpendicular is chosen.
    ExpectRightHandedOrthonormal(Coordinate3d({}, {0, 1, 0}, {0, 4, 0}));
}

TEST(Coordinate3dTest, TransformMovesOriginAndTurnsAxes)
{
    Coordinate3d c;
    Matrix4d turn;
    // A quarter turn about the vertical line through (500, 500). The origin lies at (-500, -500)
    // from it, turns to (500, -500) and so lands on (1000, 0).
    turn.MakeRotate({500, 500, 0}, Vector3d::UnitZ, Constants::MATH_PI_2);
    c.Transform(turn);

    ExpectNear({1000, 0, 0}, c.GetOrigin());
    ExpectNear(Vector3d::UnitY, c.X());
    ExpectNear(-Vector3d::UnitX, c.Y());
    ExpectNear(Vector3d::UnitZ, c.Z());
    // Less the origin this is (0, 1, 0), which is the turned X axis, hence local (1, 0, 0).
    ExpectNear({1, 0, 0}, c.GetLocalPoint({1000, 1, 0}));
    ExpectNear({1000, 0, 7}, c.GetWorldPoint({0, 0, 7}));
    // Vectors ignore the origin: (-2, 0, 0) is twice the turned Y axis.
    ExpectNear({0, 2, 0}, c.GetLocalVector({-2, 0, 0}));
}

TEST(Coordinate3dTest, LocalAndWorldRoundTrip)
{
    Coordinate3d c({10, -20, 30}, {1, 2, 2}, {0, 1, -1});
    Matrix4d turn;
    turn.MakeRotate({3, 3, 3}, {1, -1, 0.5}, 2.2);
    Matrix4d scale;
    scale.MakeScale(4.0);
    // The matrix scales by 4, yet the axes must still be unit length afterwards.
    c.Transform(scale * turn);
    ExpectRightHandedOrthonormal(c);

    const Vector3d points[] = {{0, 0, 0}, {1000, -1000, 5}, {-3.5, 1e4, 0.25}};
    for (const Vector3d& p : points) {
        ExpectNear(p, c.GetWorldPoint(c.GetLocalPoint(p)), 1e-8);
        ExpectNear(p, c.GetLocalPoint(c.GetWorldPoint(p)), 1e-8);
        ExpectNear(c.GetWorldPoint(p), c.GetWorldMatrix().TransformPoint(p), 1e-8);
        ExpectNear(c.GetLocalPoint(p), c.GetWorldMatrix().Inversed().TransformPoint(p), 1e-8);
    }
    // Distances survive: the system is rigid.
    EXPECT_NEAR(Vector3d(1, 2, 3).Length(), c.GetWorldVector({1, 2, 3}).Length(), 1e-12);
}
