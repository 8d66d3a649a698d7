#pragma once

#include "rask/RaskExport.h"

#include <limits>

namespace rask {

// A closed range of a parameter; either end may be infinite. The default is the whole line.
struct RASK_EXPORT Interval
{
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();

    static Interval Infinite() noexcept { return Interval(); }
    // False for a NaN end or an end below the other.
    bool IsValid() const noexcept { return min <= max; }
    bool IsInfinite() const noexcept
    {
        return min == -std::numeric_limits<double>::infinity() &&
               max == std::numeric_limits<double>::infinity();
    }
    bool Contains(double value) const noexcept { return value >= min && value <= max; }
};

} // namespace rask
