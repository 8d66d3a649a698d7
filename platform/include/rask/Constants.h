#pragma once

#include "rask/RaskExport.h"

namespace rask {

// Mathematical constants and the tolerances every geometric comparison of the host uses.
struct RASK_EXPORT Constants
{
    static constexpr double MATH_PI = 3.14159265358979323846;
    static constexpr double MATH_PI_2 = MATH_PI / 2.0;
    static constexpr double MATH_PI_4 = MATH_PI / 4.0;
    static constexpr double MATH_2PI = MATH_PI * 2.0;
    // Model units are millimetres.
    static constexpr double DISTANCE_EPS = 1e-4;
    // Radians.
    static constexpr double ANGLE_EPS = 1e-6;
    static constexpr double DOUBLE_EPS = 1e-9;
};

struct RASK_EXPORT MathUtils
{
    static bool IsEqual(double a, double b, double tolerance = Constants::DOUBLE_EPS);
    static bool IsZero(double a, double tolerance = Constants::DOUBLE_EPS);
};

} // namespace rask
