#pragma once

#include "rask/RaskExport.h"

#include <limits>

namespace rask {

// Mathematical constants and the tolerances every geometric comparison of the host uses.
struct RASK_EXPORT Constants
{
    static constexpr double MATH_PI = 3.14159265358979323846;
    static constexpr double MATH_PI_2 = MATH_PI / 2.0;
    static constexpr double MATH_PI_4 = MATH_PI / 4.0;
    static constexpr double MATH_PI_6 = MATH_PI / 6.0;
    static constexpr double MATH_2PI = MATH_PI * 2.0;
    // Model units are millimetres.
    static constexpr double DISTANCE_EPS = 1e-4;
    // The same tolerance under the name length comparisons use.
    static constexpr double LENGTH_EPS = DISTANCE_EPS;
    // Radians.
    static constexpr double ANGLE_EPS = 1e-6;
    static constexpr double DOUBLE_EPS = 1e-9;
    static constexpr double MATH_INFINITY = std::numeric_limits<double>::infinity();
    static constexpr double MATH_NEGINFINITY = -std::numeric_limits<double>::infinity();
    // The largest extent a model may have along any axis, in millimetres (1,000 km): a coordinate beyond
    // it is a fault, not a building.
    static constexpr double MAX_MODEL_SIZE = 1.0e9;
};

struct RASK_EXPORT MathUtils
{
    static bool IsEqual(double a, double b, double tolerance = Constants::DOUBLE_EPS);
    static bool IsZero(double a, double tolerance = Constants::DOUBLE_EPS);
    // a < b and not equal within the tolerance; a > b and not equal within the tolerance.
    static bool IsLessThan(double a, double b, double tolerance = Constants::DOUBLE_EPS);
    static bool IsGreaterThan(double a, double b, double tolerance = Constants::DOUBLE_EPS);
};

} // namespace rask
