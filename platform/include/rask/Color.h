/*
 * Holds a colour as four byte channels that can be built and compared at compile time, with named
 * constants for common colours.
 */
#pragma once

#include "rask/RaskExport.h"

#include <cstdint>

namespace rask {

// An 8-bit RGBA colour.
struct RASK_EXPORT Color
{
    static const Color Black;
    static const Color White;
    static const Color Gray;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Orange;

    constexpr Color() noexcept = default;
    constexpr Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                    std::uint8_t alpha = 255) noexcept
        : r(red), g(green), b(blue), a(alpha)
    {}
    constexpr bool operator==(const Color& o) const noexcept
    {
        // Alpha counts too: Color(255, 0, 0) gets alpha 255 and so differs from Color(255, 0, 0,
        // 128).
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color& o) const noexcept { return !(*this == o); }

    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    // Opaque by default, so Color() is solid black, not transparent.
    std::uint8_t a = 255;
};

} // namespace rask
