#pragma once

#include "rask/Matrix4d.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// A right-handed orthonormal coordinate system: origin and three axes in world space.
class RASK_EXPORT Coordinate3d
{
public:
    Coordinate3d() noexcept; // world system
    // Z axis given; X chosen perpendicular to it (world X projected, else world Y).
    Coordinate3d(const Vector3d& origin, const Vector3d& zAxis) noexcept;
    // X and Y given; both are orthonormalised, Z = X x Y.
    Coordinate3d(const Vector3d& origin, const Vector3d& xAxis, const Vector3d& yAxis) noexcept;

    const Vector3d& GetOrigin() const noexcept { return m_origin; }
    const Vector3d& GetX() const noexcept { return m_x; }
    const Vector3d& GetY() const noexcept { return m_y; }
    const Vector3d& GetZ() const noexcept { return m_z; }
    const Vector3d& X() const noexcept { return m_x; }
    const Vector3d& Y() const noexcept { return m_y; }
    const Vector3d& Z() const noexcept { return m_z; }

    // Moves the origin and turns the axes by the matrix.
    Coordinate3d& Transform(const Matrix4d& m) noexcept;
    Vector3d GetLocalPoint(const Vector3d& world) const noexcept;
    Vector3d GetWorldPoint(const Vector3d& local) const noexcept;
    Vector3d GetLocalVector(const Vector3d& world) const noexcept;
    Vector3d GetWorldVector(const Vector3d& local) const noexcept;
    // Matrix taking local coordinates to world coordinates.
    Matrix4d GetWorldMatrix() const noexcept;

private:
    Vector3d m_origin;
    Vector3d m_x = Vector3d::UnitX;
    Vector3d m_y = Vector3d::UnitY;
    Vector3d m_z = Vector3d::UnitZ;
};

} // namespace rask
