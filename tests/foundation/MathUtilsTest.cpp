/*
 * Checks that the tolerant less, greater and equal comparisons agree with one another, and that
 * some shared constants keep their relations. One table drives the comparisons, each row giving
 * two numbers, a tolerance and the expected answers.
 */
#include "rask/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

using rask::Constants;
using rask::MathUtils;

TEST(MathUtilsTest, OrderComparisonsLeaveNumbersWithinTheToleranceEqual)
{
    struct Case
    {
        double a;
        double b;
        double tolerance;
        bool less;
        bool greater;
    };
    // The rows lie on both sides of a tolerance: with LENGTH_EPS a gap of 5e-5 counts as equal,
    // while 2e-4 does not, in either direction. NaN is neither less nor greater.
    const Case cases[] = {
        {1.0, 2.0, Constants::DOUBLE_EPS, true, false},
        {2.0, 1.0, Constants::DOUBLE_EPS, false, true},
        {1.0, 1.0 + 1e-10, Constants::DOUBLE_EPS, false, false},
        {1.0, 1.0 + 5e-5, Constants::LENGTH_EPS, false, false},
        {1.0, 1.0 + 2e-4, Constants::LENGTH_EPS, true, false},
        {1.0 + 2e-4, 1.0, Constants::LENGTH_EPS, false, true},
        {Constants::MATH_NEGINFINITY, 0.0, Constants::DOUBLE_EPS, true, false},
        {Constants::MATH_INFINITY, Constants::MAX_MODEL_SIZE, Constants::DOUBLE_EPS, false, true},
        {std::nan(""), 0.0, Constants::DOUBLE_EPS, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.tolerance));
        EXPECT_EQ(MathUtils::IsLessThan(c.a, c.b, c.tolerance), c.less);
        EXPECT_EQ(MathUtils::IsGreaterThan(c.a, c.b, c.tolerance), c.greater);
        // Exactly one of less, equal within the tolerance and greater holds for finite numbers.
        if (std::isfinite(c.a) && std::isfinite(c.b)) {
            // The bools add up as 0 or 1, so 1 + 2e-4 against 1 gives 0 + 1 + 0.
            EXPECT_EQ(c.less + c.greater + MathUtils::IsEqual(c.a, c.b, c.tolerance), 1);
        }
    }
    EXPECT_EQ(Constants::LENGTH_EPS, Constants::DISTANCE_EPS);
    EXPECT_DOUBLE_EQ(Constants::MATH_PI_6 * 6.0, Constants::MATH_PI);
    EXPECT_TRUE(std::isinf(Constants::MATH_INFINITY) && Constants::MATH_INFINITY > 0);
    EXPECT_EQ(Constants::MATH_NEGINFINITY, -Constants::MATH_INFINITY);
}
