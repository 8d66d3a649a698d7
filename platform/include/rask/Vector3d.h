/*
 * Does three-component arithmetic in doubles, with one type serving both points and directions.
 * The binary operators return new values, and the compound assignments, Substract and Distance are
 * built on them. Construction and arithmetic check nothing, so infinities and NaN travel through
 * results until a caller asks IsValid.
 */
#pragma once

#include "rask/Constants.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

// A point or vector of three doubles in model units.
class RASK_EXPORT Vector3d
{
public:
    static const Vector3d Zero;
    static const Vector3d UnitX;
    static const Vector3d UnitY;
    static const Vector3d UnitZ;

    constexpr Vector3d() noexcept = default;
    constexpr Vector3d(double x, double y, double z) noexcept : m_x(x), m_y(y), m_z(z) {}

    constexpr double X() const noexcept { return m_x; }
    constexpr double Y() const noexcept { return m_y; }
    constexpr double Z() const noexcept { return m_z; }
    void SetX(double v) noexcept { m_x = v; }
    void SetY(double v) noexcept { m_y = v; }
    void SetZ(double v) noexcept { m_z = v; }
    // The arguments are copies, so v.Set(v.Y(), v.X(), v.Z()) swaps two components correctly.
    void Set(double x, double y, double z) noexcept
    {
        m_x = x;
        m_y = y;
        m_z = z;
    }

    double Length() const noexcept;
    // Needs no square root: (3, 4, 0) gives 25, so compare it with a squared limit.
    double SqrLength() const noexcept { return m_x * m_x + m_y * m_y + m_z * m_z; }
    // Returns false and leaves the vector unchanged when it is (nearly) zero.
    bool Normalize() noexcept;
    Vector3d Normalized() const noexcept;
    double Dot(const Vector3d& o) const noexcept { return m_x * o.m_x + m_y * o.m_y + m_z * o.m_z; }
    Vector3d Cross(const Vector3d& o) const noexcept
    {
        // Order matters: UnitX.Cross(UnitY) is (0, 0, 1), and swapping the operands flips the
        // sign. Parallel vectors give zero, which has no direction to normalize.
        return {m_y * o.m_z - m_z * o.m_y, m_z * o.m_x - m_x * o.m_z, m_x * o.m_y - m_y * o.m_x};
    }
    double Distance(const Vector3d& o) const noexcept { return (*this - o).Length(); }
    // Angle in radians between this and o, in [0, pi]; 0 when either is zero.
    double AngleTo(const Vector3d& o) const noexcept;
    bool IsZero(double tolerance = Constants::DISTANCE_EPS) const noexcept;
    // False when a component is not finite.
    bool IsValid() const noexcept;
    Vector3d Substract(const Vector3d& o) const noexcept { return *this - o; }
    bool IsEqual(const Vector3d& o, double tolerance = Constants::DISTANCE_EPS) const noexcept;
    bool IsParallel(const Vector3d& o, double angleTolerance = Constants::ANGLE_EPS) const noexcept;
    bool IsPerpendicular(const Vector3d& o, double angleTolerance = Constants::ANGLE_EPS) const noexcept;
    std::wstring ToWString() const;

    constexpr Vector3d operator+(const Vector3d& o) const noexcept
    {
        return {m_x + o.m_x, m_y + o.m_y, m_z + o.m_z};
    }
    constexpr Vector3d operator-(const Vector3d& o) const noexcept
    {
        return {m_x - o.m_x, m_y - o.m_y, m_z - o.m_z};
    }
    constexpr Vector3d operator-() const noexcept { return {-m_x, -m_y, -m_z}; }
    constexpr Vector3d operator*(double s) const noexcept { return {m_x * s, m_y * s, m_z * s}; }
    // A zero divisor is not caught: under IEEE rules (1, 0, 0) / 0.0 gives infinity and two NaNs.
    constexpr Vector3d operator/(double s) const noexcept { return {m_x / s, m_y / s, m_z / s}; }
    Vector3d& operator+=(const Vector3d& o) noexcept { return *this = *this + o; }
    Vector3d& operator-=(const Vector3d& o) noexcept { return *this = *this - o; }
    Vector3d& operator*=(double s) noexcept { return *this = *this * s; }
    // Exact comparison; use IsEqual for a tolerance.
    constexpr bool operator==(const Vector3d& o) const noexcept
    {
        // A NaN component makes a vector unequal even to itself, while 0.0 and -0.0 compare equal.
        return m_x == o.m_x && m_y == o.m_y && m_z == o.m_z;
    }
    constexpr bool operator!=(const Vector3d& o) const noexcept { return !(*this == o); }

private:
    // These zeros make a default-constructed vector the origin, which Matrix4d::MakeScale relies
    // on for its default center.
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
};

// A free function, because a member operator cannot have a double as its left operand.
constexpr Vector3d operator*(double s, const Vector3d& v) noexcept
{
    return v * s;
}

} // namespace rask
