#pragma once

#include "rask/RaskExport.h"

namespace tolv {

class RASK_EXPORT TolvMathUtils
{
public:
    // a >= b - tolerance; false when either is NaN.
    static bool IsGreaterOrEqualThan(double a, double b, double tolerance);
};

} // namespace tolv
