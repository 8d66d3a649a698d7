#pragma once

namespace tolv {

struct TolvConstants
{
    // mm: two lengths closer than this are one length.
    static constexpr double MinSizeTolerance = 1e-3;
};

} // namespace tolv
