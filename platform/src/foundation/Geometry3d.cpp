/*
 * Supplies the colour constants, the concrete objects behind the line, graphics-plane and plane
 * interfaces, and the projection and intersection arithmetic for infinite planes. The implementing
 * classes are local, so callers obtain them through the static factories. ILine3d::Create,
 * IPlane::Create and CreateByDirections return an empty owner for degenerate directions, so their
 * results need a test before use. The two algorithms report failure through their bool result
 * instead.
 */
#include "rask/AlgorithmIntersect.h"
#include "rask/AlgorithmProject.h"
#include "rask/Color.h"
#include "rask/IGraphicsPlane.h"
#include "rask/ILine3d.h"
#include "rask/IPlane.h"
#include "rask/Vector2d.h"

#include <cmath>
#include <limits>

namespace rask {

const Color Color::Black(0, 0, 0);
const Color Color::White(255, 255, 255);
const Color Color::Gray(128, 128, 128);
const Color Color::Red(255, 0, 0);
const Color Color::Green(0, 160, 0);
const Color Color::Blue(0, 0, 255);
const Color Color::Orange(255, 165, 0);

ILine3d::~ILine3d() = default;
IGraphicsPlane::~IGraphicsPlane() = default;
IPlane::~IPlane() = default;

bool Vector2d::IsValid() const noexcept
{
    return std::isfinite(m_x) && std::isfinite(m_y);
}

namespace {

class Line3d final : public ILine3d
{
public:
    Line3d(const Vector3d& start, const Vector3d& direction) : m_start(start), m_direction(direction) {}
    Vector3d GetStartPoint() const override { return m_start; }
    Vector3d GetDirection() const override { return m_direction; }
    // With the unit direction that ILine3d::Create passes in, the parameter is a signed distance:
    // start (1,0,0), direction (0,0,1) and parameter 5 give (1,0,5).
    Vector3d GetPoint(double parameter) const override { return m_start + m_direction * parameter; }

private:
    Vector3d m_start;
    Vector3d m_direction;
};

class GraphicsPlane final : public IGraphicsPlane
{
public:
    explicit GraphicsPlane(const Coordinate3d& coordinate) : m_coordinate(coordinate) {}
    Plane GetPlane() const override { return Plane{m_coordinate.GetOrigin(), m_coordinate.GetZ()}; }
    Coordinate3d GetCoordinate() const override { return m_coordinate; }

private:
    Coordinate3d m_coordinate;
};

class PlaneImpl final : public IPlane
{
public:
    // The axes are kept as given, beside a Coordinate3d built from them. GetXAxis and GetYAxis
    // answer from the former, GetNormal and the U and V directions from the latter, so the two
    // pairs need not be equal.
    PlaneImpl(const Vector3d& origin, const Vector3d& xAxis, const Vector3d& yAxis, const Interval& u,
              const Interval& v)
        : m_origin(origin), m_xAxis(xAxis), m_yAxis(yAxis), m_coordinate(origin, xAxis, yAxis), m_u(u), m_v(v)
    {}
    OwnerPtr<IPlane> Clone() const override { return OwnerPtr<IPlane>(MakeOwner<PlaneImpl>(*this)); }
    Vector3d GetOrigin() const override { return m_origin; }
    Vector3d GetXAxis() const override { return m_xAxis; }
    Vector3d GetYAxis() const override { return m_yAxis; }
    Vector3d GetNormal() const override { return m_coordinate.GetZ(); }
    Vector3d GetDirectionU() const override { return m_coordinate.GetX(); }
    Vector3d GetDirectionV() const override { return m_coordinate.GetY(); }
    Interval GetIntervalU() const override { return m_u; }
    Interval GetIntervalV() const override { return m_v; }

private:
    Vector3d m_origin;
    Vector3d m_xAxis;
    Vector3d m_yAxis;
    Coordinate3d m_coordinate;
    Interval m_u;
    Interval m_v;
};

// NaN compares unequal even to itself, so this result cannot pass for a real point.
Vector3d NotFinite()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return Vector3d(nan, nan, nan);
}

} // namespace

OwnerPtr<IPlane> IPlane::Create(const Vector3d& origin, const Vector3d& xAxis, const Vector3d& yAxis,
                                const Interval& u, const Interval& v)
{
    if (!origin.IsValid() || !xAxis.IsValid() || !yAxis.IsValid() || !u.IsValid() || !v.IsValid()) {
        return OwnerPtr<IPlane>();
    }
    // The test uses normalized copies, so the plane keeps the caller's axis lengths. For unit
    // vectors the length of the cross product is the sine of the angle between them, so parallel
    // and opposite axes both fail. Axes (2,0,0) and (0,3,0) give 1, pass, and are stored with
    // lengths 2 and 3.
    Vector3d x = xAxis;
    Vector3d y = yAxis;
    if (!x.Normalize() || !y.Normalize() || x.Cross(y).Length() < Constants::ANGLE_EPS) {
        return OwnerPtr<IPlane>();
    }
    return OwnerPtr<IPlane>(MakeOwner<PlaneImpl>(origin, xAxis, yAxis, u, v));
}

bool AlgorithmProject::Project(const Vector3d& point, const Plane& plane, Vector2d& uv, Vector3d& projected)
{
    Vector3d normal = plane.normal;
    // Both outputs are written on failure too, so stale values from an earlier call do not
    // survive.
    if (!point.IsValid() || !plane.origin.IsValid() || !normal.IsValid() || !normal.Normalize()) {
        projected = NotFinite();
        uv.Set(projected.X(), projected.Y());
        return false;
    }
    // The unit normal makes the dot product the signed distance to the plane. Point (1,2,5) over a
    // plane at the origin with normal (0,0,2) has distance 5 and lands on (1,2,0).
    projected = point - normal * (point - plane.origin).Dot(normal);
    // The caller gives no in-plane axes, so uv is measured along those Coordinate3d derives from
    // the origin and normal.
    const Coordinate3d axes(plane.origin, normal);
    const Vector3d local = axes.GetLocalPoint(projected);
    uv.Set(local.X(), local.Y());
    return true;
}

OwnerPtr<ILine3d> ILine3d::Create(const Vector3d& startPoint, const Vector3d& direction)
{
    Vector3d unit = direction;
    if (!unit.Normalize()) {
        return OwnerPtr<ILine3d>();
    }
    return OwnerPtr<ILine3d>(MakeOwner<Line3d>(startPoint, unit));
}

OwnerPtr<IGraphicsPlane> IGraphicsPlane::CreateByDirections(const Vector3d& origin, const Vector3d& xAxis,
                                                            const Vector3d& yAxis)
{
    // Parallel axes have a zero cross product and span no plane.
    if (xAxis.Cross(yAxis).IsZero(Constants::DOUBLE_EPS) || xAxis.IsZero() || yAxis.IsZero()) {
        return OwnerPtr<IGraphicsPlane>();
    }
    return Create(Coordinate3d(origin, xAxis, yAxis));
}

OwnerPtr<IGraphicsPlane> IGraphicsPlane::Create(const Coordinate3d& coordinate)
{
    return OwnerPtr<IGraphicsPlane>(MakeOwner<GraphicsPlane>(coordinate));
}

bool AlgorithmIntersect::Intersect(const ILine3d& line, const Plane& plane, Vector3d& point)
{
    // A line lying in the plane counts as parallel too: the result is false and point is left
    // untouched.
    const double along = line.GetDirection().Dot(plane.normal);
    if (std::abs(along) < Constants::DOUBLE_EPS) {
        return false;
    }
    // The normal's length cancels in this quotient, so it need not be a unit vector. Start
    // (0,0,10), direction (0,0,-1), a plane at the origin and normal (0,0,2) give -20 / -2 = 10,
    // which is the point (0,0,0). A negative t is accepted, as the line runs both ways.
    const double t = (plane.origin - line.GetStartPoint()).Dot(plane.normal) / along;
    point = line.GetPoint(t);
    return true;
}

} // namespace rask
