#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <array>

namespace rask {

// Affine 4x4 matrix acting on column vectors: p' = M * p.
class RASK_EXPORT Matrix4d
{
public:
    Matrix4d() noexcept; // identity
    static Matrix4d Identity() noexcept { return Matrix4d(); }

    double Get(int row, int col) const noexcept { return m_m[row * 4 + col]; }
    void Set(int row, int col, double v) noexcept { m_m[row * 4 + col] = v; }

    Matrix4d& MakeIdentity() noexcept;
    Matrix4d& MakeTranslate(const Vector3d& offset) noexcept;
    // Rotation by angle (radians, right-handed) about the axis through point. A zero axis gives identity.
    Matrix4d& MakeRotate(const Vector3d& point, const Vector3d& axis, double angle) noexcept;
    Matrix4d& MakeScale(double factor, const Vector3d& center = Vector3d()) noexcept;

    Matrix4d operator*(const Matrix4d& o) const noexcept;
    Vector3d TransformPoint(const Vector3d& p) const noexcept;
    Vector3d TransformVector(const Vector3d& v) const noexcept;
    // False when the matrix is singular; the matrix is then unchanged.
    bool Inverse() noexcept;
    Matrix4d Inversed(bool* ok = nullptr) const noexcept;
    bool IsIdentity(double tolerance = Constants::DOUBLE_EPS) const noexcept;
    Vector3d GetTranslation() const noexcept { return {Get(0, 3), Get(1, 3), Get(2, 3)}; }

private:
    std::array<double, 16> m_m{};
};

} // namespace rask
