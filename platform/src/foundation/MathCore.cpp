/*
 * Provides the geometric base of the program: comparisons within a tolerance, 3D vectors, 4x4
 * matrices and right-handed coordinate frames. Matrices act on column vectors, with the
 * translation in the last column, so the right-hand factor of a product is applied first. Vector
 * normalization reports failure for a length at or below DOUBLE_EPS, and the rotation and frame
 * builders use that result to fall back to an identity matrix or a default axis. Frames keep their
 * axes orthonormal, which lets them convert to local coordinates with dot products instead of a
 * matrix inverse.
 */
#include "rask/Constants.h"
#include "rask/Coordinate3d.h"
#include "rask/Matrix4d.h"
#include "rask/Vector3d.h"

#include <charconv>
#include <cmath>

namespace rask {

// The limit itself still counts as equal. A NaN operand gives false, and so do two equal
// infinities, because their difference is NaN.
bool MathUtils::IsEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool MathUtils::IsZero(double a, double tolerance)
{
    return std::fabs(a) <= tolerance;
}

// Strictly below the tolerance band: with tolerance 0.5, 1.0 is less than 2.0 but not less than
// 1.5, which IsEqual takes as equal.
bool MathUtils::IsLessThan(double a, double b, double tolerance)
{
    return a < b - tolerance;
}

bool MathUtils::IsGreaterThan(double a, double b, double tolerance)
{
    return a > b + tolerance;
}

const Vector3d Vector3d::Zero{0.0, 0.0, 0.0};
const Vector3d Vector3d::UnitX{1.0, 0.0, 0.0};
const Vector3d Vector3d::UnitY{0.0, 1.0, 0.0};
const Vector3d Vector3d::UnitZ{0.0, 0.0, 1.0};

double Vector3d::Length() const noexcept
{
    return std::sqrt(SqrLength());
}

// On false the vector keeps its old components, so a caller must test the result before it relies
// on unit length.
bool Vector3d::Normalize() noexcept
{
    const double length = Length();
    if (length <= Constants::DOUBLE_EPS) {
        return false;
    }
    m_x /= length;
    m_y /= length;
    m_z /= length;
    return true;
}

// A vector too short to normalize comes back as it is, not as a unit vector.
Vector3d Vector3d::Normalized() const noexcept
{
    Vector3d v = *this;
    v.Normalize();
    return v;
}

// The result is unsigned, from 0 to pi. The inputs need not be unit vectors, since both atan2
// arguments grow with the product of the lengths: (1,0,0) and (0,2,0) give atan2(2, 0), which is
// pi/2.
double Vector3d::AngleTo(const Vector3d& o) const noexcept
{
    if (Length() <= Constants::DOUBLE_EPS || o.Length() <= Constants::DOUBLE_EPS) {
        return 0.0;
    }
    // atan2 keeps its precision near 0 and pi, where acos of the dot product does not.
    return std::atan2(Cross(o).Length(), Dot(o));
}

bool Vector3d::IsValid() const noexcept
{
    return std::isfinite(m_x) && std::isfinite(m_y) && std::isfinite(m_z);
}

bool Vector3d::IsZero(double tolerance) const noexcept
{
    return Length() <= tolerance;
}

bool Vector3d::IsEqual(const Vector3d& o, double tolerance) const noexcept
{
    return Distance(o) <= tolerance;
}

bool Vector3d::IsParallel(const Vector3d& o, double angleTolerance) const noexcept
{
    // AngleTo gives 0 for a vector without a direction, which would pass as parallel below.
    if (Length() <= Constants::DOUBLE_EPS || o.Length() <= Constants::DOUBLE_EPS) {
        return false;
    }
    const double angle = AngleTo(o);
    // Opposite directions count as parallel too, hence the second test near pi.
    return angle <= angleTolerance || angle >= Constants::MATH_PI - angleTolerance;
}

bool Vector3d::IsPerpendicular(const Vector3d& o, double angleTolerance) const noexcept
{
    if (Length() <= Constants::DOUBLE_EPS || o.Length() <= Constants::DOUBLE_EPS) {
        return false;
    }
    return std::fabs(AngleTo(o) - Constants::MATH_PI_2) <= angleTolerance;
}

namespace {

// Shortest text that reads back to the same double, independent of the locale.
std::wstring ShortestText(double v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
    // to_chars writes no terminator, so the end of the text comes from result.ptr.
    return std::wstring(buffer, result.ptr);
}

} // namespace

std::wstring Vector3d::ToWString() const
{
    return L"(" + ShortestText(m_x) + L", " + ShortestText(m_y) + L", " + ShortestText(m_z) + L")";
}

Matrix4d::Matrix4d() noexcept
{
    MakeIdentity();
}

Matrix4d& Matrix4d::MakeIdentity() noexcept
{
    m_m.fill(0.0);
    for (int i = 0; i < 4; ++i) {
        Set(i, i, 1.0);
    }
    return *this;
}

Matrix4d& Matrix4d::MakeTranslate(const Vector3d& offset) noexcept
{
    MakeIdentity();
    Set(0, 3, offset.X());
    Set(1, 3, offset.Y());
    Set(2, 3, offset.Z());
    return *this;
}

// The angle is in radians and turns counterclockwise when seen against the axis. About Z by pi/2,
// c = 0, s = 1 and t = 1, so UnitX goes to UnitY.
Matrix4d& Matrix4d::MakeRotate(const Vector3d& point, const Vector3d& axis, double angle) noexcept
{
    MakeIdentity();
    Vector3d k = axis;
    // An axis without a direction leaves the identity set above.
    if (!k.Normalize()) {
        return *this;
    }
    // Rodrigues: R = cos I + sin [k]x + (1 - cos) k k^T.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    const double x = k.X();
    const double y = k.Y();
    const double z = k.Z();
    Set(0, 0, c + t * x * x);
    Set(0, 1, t * x * y - s * z);
    Set(0, 2, t * x * z + s * y);
    Set(1, 0, t * x * y + s * z);
    Set(1, 1, c + t * y * y);
    Set(1, 2, t * y * z - s * x);
    Set(2, 0, t * x * z - s * y);
    Set(2, 1, t * y * z + s * x);
    Set(2, 2, c + t * z * z);
    // The axis passes through point, which therefore stays fixed: T = p - R p.
    const Vector3d moved = TransformVector(point);
    // The 3x3 part had to be complete before the point was turned by it. For the quarter turn
    // about Z and point (1,0,0), the turned point is (0,1,0) and the translation becomes (1,-1,0),
    // which brings it back.
    Set(0, 3, point.X() - moved.X());
    Set(1, 3, point.Y() - moved.Y());
    Set(2, 3, point.Z() - moved.Z());
    return *this;
}

Matrix4d& Matrix4d::MakeScale(double factor, const Vector3d& center) noexcept
{
    MakeIdentity();
    for (int i = 0; i < 3; ++i) {
        Set(i, i, factor);
    }
    // Keeps the center in place: factor 2 and center (1,0,0) give offset (-1,0,0), and 2 * 1 - 1
    // is 1 again.
    const Vector3d offset = center - center * factor;
    Set(0, 3, offset.X());
    Set(1, 3, offset.Y());
    Set(2, 3, offset.Z());
    return *this;
}

Matrix4d Matrix4d::operator*(const Matrix4d& o) const noexcept
{
    Matrix4d r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += Get(row, k) * o.Get(k, col);
            }
            r.Set(row, col, sum);
        }
    }
    return r;
}

// The bottom row is not read and there is no division by w, so this holds for affine matrices
// only.
Vector3d Matrix4d::TransformPoint(const Vector3d& p) const noexcept
{
    return TransformVector(p) + GetTranslation();
}

Vector3d Matrix4d::TransformVector(const Vector3d& v) const noexcept
{
    return {Get(0, 0) * v.X() + Get(0, 1) * v.Y() + Get(0, 2) * v.Z(),
            Get(1, 0) * v.X() + Get(1, 1) * v.Y() + Get(1, 2) * v.Z(),
            Get(2, 0) * v.X() + Get(2, 1) * v.Y() + Get(2, 2) * v.Z()};
}

// Elimination runs on copies, and m_m is replaced only at the end. A singular matrix therefore
// returns false and stays unchanged.
bool Matrix4d::Inverse() noexcept
{
    // Gauss-Jordan with partial pivoting on [A | I].
    std::array<double, 16> a = m_m;
    Matrix4d inv;
    double largest = 0.0;
    for (double v : a) {
        largest = std::fmax(largest, std::fabs(v));
    }
    if (largest == 0.0) {
        return false;
    }
    // Relative to the largest entry, so multiplying all sixteen entries by one factor does not
    // change the verdict.
    const double singularBelow = largest * 1e-12;
    for (int col = 0; col < 4; ++col) {
        // Rows above col have already served as pivots and must not be swapped again.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row * 4 + col]) > std::fabs(a[pivot * 4 + col])) {
                pivot = row;
            }
        }
        if (std::fabs(a[pivot * 4 + col]) <= singularBelow) {
            return false;
        }
        if (pivot != col) {
            for (int k = 0; k < 4; ++k) {
                std::swap(a[pivot * 4 + k], a[col * 4 + k]);
                std::swap(inv.m_m[pivot * 4 + k], inv.m_m[col * 4 + k]);
            }
        }
        const double scale = 1.0 / a[col * 4 + col];
        for (int k = 0; k < 4; ++k) {
            a[col * 4 + k] *= scale;
            inv.m_m[col * 4 + k] *= scale;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col) {
                continue;
            }
            // Copied first, because the pass with k == col overwrites this entry while the later
            // columns still need it.
            const double factor = a[row * 4 + col];
            if (factor == 0.0) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                a[row * 4 + k] -= factor * a[col * 4 + k];
                inv.m_m[row * 4 + k] -= factor * inv.m_m[col * 4 + k];
            }
        }
    }
    m_m = inv.m_m;
    return true;
}

// When ok receives false, the returned matrix is the unchanged original, not an inverse.
Matrix4d Matrix4d::Inversed(bool* ok) const noexcept
{
    Matrix4d r = *this;
    const bool inverted = r.Inverse();
    if (ok) {
        *ok = inverted;
    }
    return r;
}

bool Matrix4d::IsIdentity(double tolerance) const noexcept
{
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (std::fabs(Get(row, col) - (row == col ? 1.0 : 0.0)) > tolerance) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// Any unit vector perpendicular to the unit vector v.
Vector3d AnyPerpendicular(const Vector3d& v)
{
    // Removes the part of X that lies along v, which is correct only while v has unit length. For
    // v = UnitX nothing remains and Y takes over.
    Vector3d p = Vector3d::UnitX - v * v.Dot(Vector3d::UnitX);
    // World X nearly along v would leave a short, imprecise remainder.
    if (p.Length() < 1e-6) {
        p = Vector3d::UnitY - v * v.Dot(Vector3d::UnitY);
    }
    p.Normalize();
    return p;
}

} // namespace

Coordinate3d::Coordinate3d() noexcept = default;

Coordinate3d::Coordinate3d(const Vector3d& origin, const Vector3d& zAxis) noexcept : m_origin(origin)
{
    m_z = zAxis;
    if (!m_z.Normalize()) {
        m_z = Vector3d::UnitZ;
    }
    m_x = AnyPerpendicular(m_z);
    // Z cross X, in this order, keeps the frame right-handed.
    m_y = m_z.Cross(m_x);
}

Coordinate3d::Coordinate3d(const Vector3d& origin, const Vector3d& xAxis, const Vector3d& yAxis) noexcept
    : m_origin(origin)
{
    m_x = xAxis;
    if (!m_x.Normalize()) {
        m_x = Vector3d::UnitX;
    }
    // The X direction is kept and Y is corrected against it: (1,0,0) with (1,1,0) gives Y =
    // (0,1,0). A yAxis parallel to X leaves no remainder and gets a substitute.
    m_y = yAxis - m_x * m_x.Dot(yAxis);
    if (!m_y.Normalize()) {
        m_y = AnyPerpendicular(m_x);
    }
    m_z = m_x.Cross(m_y);
}

// Z is derived anew from X and Y, so even a mirroring matrix leaves a right-handed frame.
Coordinate3d& Coordinate3d::Transform(const Matrix4d& m) noexcept
{
    // Orthonormalised again: a scaling or rounding must not leave skewed or stretched axes.
    *this = Coordinate3d(m.TransformPoint(m_origin), m.TransformVector(m_x), m.TransformVector(m_y));
    return *this;
}

Vector3d Coordinate3d::GetLocalPoint(const Vector3d& world) const noexcept
{
    return GetLocalVector(world - m_origin);
}

Vector3d Coordinate3d::GetWorldPoint(const Vector3d& local) const noexcept
{
    return m_origin + GetWorldVector(local);
}

Vector3d Coordinate3d::GetLocalVector(const Vector3d& world) const noexcept
{
    // Dot products undo GetWorldVector only because the axes are orthonormal.
    return {world.Dot(m_x), world.Dot(m_y), world.Dot(m_z)};
}

Vector3d Coordinate3d::GetWorldVector(const Vector3d& local) const noexcept
{
    return m_x * local.X() + m_y * local.Y() + m_z * local.Z();
}

Matrix4d Coordinate3d::GetWorldMatrix() const noexcept
{
    Matrix4d m;
    // The origin must come last, as column 3 holds the translation. The bottom row stays 0, 0, 0,
    // 1 from the constructor.
    const Vector3d* columns[] = {&m_x, &m_y, &m_z, &m_origin};
    for (int col = 0; col < 4; ++col) {
        m.Set(0, col, columns[col]->X());
        m.Set(1, col, columns[col]->Y());
        m.Set(2, col, columns[col]->Z());
    }
    return m;
}

} // namespace rask
