#pragma once

#include "rask/RaskExport.h"

namespace rask {

// A point or vector of two doubles, such as the coordinates of a point in a plane.
class RASK_EXPORT Vector2d
{
public:
    constexpr Vector2d() noexcept = default;
    constexpr Vector2d(double x, double y) noexcept : m_x(x), m_y(y) {}

    constexpr double X() const noexcept { return m_x; }
    constexpr double Y() const noexcept { return m_y; }
    void Set(double x, double y) noexcept
    {
        m_x = x;
        m_y = y;
    }
    // False when a component is not finite.
    bool IsValid() const noexcept;
    constexpr bool operator==(const Vector2d& o) const noexcept { return m_x == o.m_x && m_y == o.m_y; }
    constexpr bool operator!=(const Vector2d& o) const noexcept { return !(*this == o); }

private:
    double m_x = 0.0;
    double m_y = 0.0;
};

} // namespace rask
