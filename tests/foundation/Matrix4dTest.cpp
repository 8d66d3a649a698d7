/*
 * Checks the affine transforms of Matrix4d: rotation, translation, scaling, products and
 * inversion. Matrices are built with the Make methods and applied to points or vectors, and
 * ExpectNear compares the outcome within a tolerance. In a product the right factor acts first, so
 * the order of factors matters.
 */
#include "rask/Matrix4d.h"

#include <gtest/gtest.h>

using namespace rask;

namespace {

// Prints both vectors on failure, since IsEqual alone tells only true or false.
void ExpectNear(const Vector3d& expected, const Vector3d& actual, double tolerance = 1e-9)
{
    EXPECT_TRUE(expected.IsEqual(actual, tolerance))
        << "expected (" << expected.X() << ", " << expected.Y() << ", " << expected.Z() << ") got ("
        << actual.X() << ", " << actual.Y() << ", " << actual.Z() << ")";
}

} // namespace

TEST(Matrix4dTest, RotationAboutAnAxisThroughAPoint)
{
    struct Case
    {
        Vector3d point;
        Vector3d axis;
        double angle;
        Vector3d input;
        Vector3d expected;
    };
    // In the first row the input lies (500, 500, 500) from the centre; a quarter turn about Z
    // makes that (-500, 500, 500), and adding the centre gives (0, 1000, 1000). In the sixth the
    // input is the point plus the axis, so it lies on the axis and no angle moves it.
    const Case cases[] = {
        {{500, 500, 500}, Vector3d::UnitZ, Constants::MATH_PI_2, {1000, 1000, 1000}, {0, 1000, 1000}},
        // Right-handed about each world axis.
        {Vector3d::Zero, Vector3d::UnitX, Constants::MATH_PI_2, {0, 1, 0}, {0, 0, 1}},
        {Vector3d::Zero, Vector3d::UnitY, Constants::MATH_PI_2, {0, 0, 1}, {1, 0, 0}},
        {Vector3d::Zero, {0, 0, -5}, Constants::MATH_PI_2, {1, 0, 0}, {0, -1, 0}},
        // A third of a turn about the diagonal cycles the axes; the axis length does not matter.
        {Vector3d::Zero, {3, 3, 3}, Constants::MATH_2PI / 3, {1, 0, 0}, {0, 1, 0}},
        {{10, 20, 30}, {1, 2, 3}, 1.234, {11, 22, 33}, {11, 22, 33}},
        {{0, 0, 100}, Vector3d::UnitX, Constants::MATH_PI, {0, 0, 0}, {0, 0, 200}},
    };
    for (const Case& c : cases) {
        Matrix4d m;
        m.MakeRotate(c.point, c.axis, c.angle);
        ExpectNear(c.expected, m.TransformPoint(c.input), 1e-9);
        ExpectNear(c.point, m.TransformPoint(c.point), 1e-9);
    }
}

TEST(Matrix4dTest, ZeroAxisGivesIdentity)
{
    Matrix4d m;
    // Set first so that the identity must come from MakeRotate replacing the old contents.
    m.MakeTranslate({1, 2, 3});
    m.MakeRotate({5, 5, 5}, Vector3d::Zero, 1.0);
    EXPECT_TRUE(m.IsIdentity());
}

TEST(Matrix4dTest, ProductAppliesTheRightFactorFirst)
{
    Matrix4d move;
    move.MakeTranslate({100, 0, 0});
    Matrix4d turn;
    turn.MakeRotate(Vector3d::Zero, Vector3d::UnitZ, Constants::MATH_PI_2);
    // Turning first takes (1, 0, 0) to (0, 1, 0) and then to (100, 1, 0). Moving first gives (101,
    // 0, 0), which turns to (0, 101, 0).
    ExpectNear({100, 1, 0}, (move * turn).TransformPoint({1, 0, 0}));
    ExpectNear({0, 101, 0}, (turn * move).TransformPoint({1, 0, 0}));
    // Vectors ignore the translation.
    ExpectNear({0, 1, 0}, (move * turn).TransformVector({1, 0, 0}));
}

TEST(Matrix4dTest, ScaleKeepsItsCentre)
{
    Matrix4d m;
    m.MakeScale(2.0, {10, 10, 10});
    ExpectNear({10, 10, 10}, m.TransformPoint({10, 10, 10}));
    // The offset from the centre, (10, 0, -10), doubles to (20, 0, -20).
    ExpectNear({30, 10, -10}, m.TransformPoint({20, 10, 0}));
}

TEST(Matrix4dTest, InverseUndoesACombinedTransform)
{
    Matrix4d rotate;
    rotate.MakeRotate({1, 2, 3}, {0.3, -1, 2}, 0.7);
    Matrix4d scale;
    // This scale brings the determinant down to about 1e-9, so a coarse absolute limit would take
    // the matrix for singular.
    scale.MakeScale(1e-3, {5, 0, 0});
    Matrix4d move;
    move.MakeTranslate({-40, 7, 1e4});
    const Matrix4d m = move * rotate * scale;

    bool ok = false;
    const Matrix4d inverse = m.Inversed(&ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE((m * inverse).IsIdentity(1e-9));
    EXPECT_TRUE((inverse * m).IsIdentity(1e-9));
    const Vector3d p(123, -456, 789);
    // Looser than elsewhere, as undoing the scale magnifies rounding errors by 1000.
    ExpectNear(p, inverse.TransformPoint(m.TransformPoint(p)), 1e-7);
}

TEST(Matrix4dTest, SingularMatrixIsLeftUnchanged)
{
    Matrix4d flat;
    flat.MakeScale(0.0, {1, 1, 1});
    const Matrix4d before = flat;
    EXPECT_FALSE(flat.Inverse());
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(before.Get(row, col), flat.Get(row, col));
        }
    }
    // Starts as true so that the check proves Inversed wrote false.
    bool ok = true;
    flat.Inversed(&ok);
    EXPECT_FALSE(ok);

    // Projects onto the XY plane: rank 3 of 4.
    Matrix4d projection;
    projection.Set(2, 2, 0.0);
    EXPECT_FALSE(projection.Inverse());
}
