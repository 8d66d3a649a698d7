/*
 * Pins down the tolerances of Vector3d from outside, with values placed on either side of each
 * limit. The tests share no state and can run in any order. Table cases are checked in a loop, and
 * most failures print the second vector so that the row can be found.
 */
#include "rask/Vector3d.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rask;

TEST(Vector3dTest, EqualityAndZeroUseTheDistanceTolerance)
{
    struct Case
    {
        Vector3d a;
        Vector3d b;
        bool equal;
    };
    // The limit lies between 5e-5 and about 1.13e-4, the distance of the row with 8e-5 on two axes
    // (8e-5 times the square root of 2). The 1e6 row shows that it does not grow with the size of
    // the coordinates.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 3 + 5e-5}, true},
        {{1, 2, 3}, {1, 2, 3 + 2e-4}, false},
        // Within tolerance per axis, but not in distance.
        {{0, 0, 0}, {8e-5, 8e-5, 0}, false},
        {{1e6, 0, 0}, {1e6 + 5e-5, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.a.IsEqual(c.b)) << c.b.X() << "," << c.b.Y() << "," << c.b.Z();
        EXPECT_EQ(c.equal, (c.a - c.b).IsZero());
    }
    EXPECT_TRUE(Vector3d(0.5, 0, 0).IsZero(1.0));
}

TEST(Vector3dTest, NormalizeRefusesZeroAndKeepsTheVector)
{
    Vector3d tiny(1e-12, 0, 0);
    EXPECT_FALSE(tiny.Normalize());
    EXPECT_EQ(Vector3d(1e-12, 0, 0), tiny);

    Vector3d v(3, 0, 4);
    EXPECT_TRUE(v.Normalize());
    EXPECT_DOUBLE_EQ(1.0, v.Length());
    EXPECT_TRUE(v.IsEqual({0.6, 0, 0.8}, 1e-12));
    EXPECT_EQ(Vector3d::Zero, Vector3d::Zero.Normalized());
}

TEST(Vector3dTest, AnglesArePreciseNearZeroAndPi)
{
    // An arc cosine of the dot product would fail here: cos(1e-8) is 1 - 5e-17, which rounds to 1
    // in a double and gives an angle of 0.
    EXPECT_NEAR(1e-8, Vector3d::UnitX.AngleTo({1, 1e-8, 0}), 1e-15);
    EXPECT_NEAR(Constants::MATH_PI, Vector3d::UnitX.AngleTo({-1, 0, 0}), 1e-15);
    EXPECT_NEAR(Constants::MATH_PI_4, Vector3d::UnitX.AngleTo({5, 5, 0}), 1e-15);
    EXPECT_EQ(0.0, Vector3d::Zero.AngleTo(Vector3d::UnitY));
}

TEST(Vector3dTest, ParallelAndPerpendicular)
{
    struct Case
    {
        Vector3d a;
        Vector3d b;
        bool parallel;
        bool perpendicular;
    };
    const Case cases[] = {
        {{1, 0, 0}, {250, 0, 0}, true, false},
        {{1, 0, 0}, {-3, 0, 0}, true, false},
        {{1, 0, 0}, {1, 1e-7, 0}, true, false},
        {{1, 0, 0}, {1, 1e-5, 0}, false, false},
        {{1, 1, 0}, {-1, 1, 0}, false, true},
        {{0, 0, 2}, {1e-7, 1, 0}, false, true},
        // A zero vector has no direction.
        {{0, 0, 0}, {1, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.parallel, c.a.IsParallel(c.b)) << c.b.X() << "," << c.b.Y() << "," << c.b.Z();
        EXPECT_EQ(c.perpendicular, c.a.IsPerpendicular(c.b)) << c.b.X() << "," << c.b.Y() << "," << c.b.Z();
    }
}

TEST(Vector3dTest, TextIsShortAndRoundTrips)
{
    EXPECT_EQ(L"(1000, -2.5, 0)", Vector3d(1000, -2.5, 0).ToWString());
    // The last number needs twelve significant digits, so a fixed six-digit format would lose its
    // tail.
    EXPECT_EQ(L"(0.1, 1e-07, 123456789.125)", Vector3d(0.1, 1e-7, 123456789.125).ToWString());
}
