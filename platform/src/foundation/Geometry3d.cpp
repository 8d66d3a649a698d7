#include "rask/AlgorithmIntersect.h"
#include "rask/Color.h"
#include "rask/IGraphicsPlane.h"
#include "rask/ILine3d.h"

#include <cmath>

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

namespace {

class Line3d final : public ILine3d
{
public:
    Line3d(const Vector3d& start, const Vector3d& direction) : m_start(start), m_direction(direction) {}
    Vector3d GetStartPoint() const override { return m_start; }
    Vector3d GetDirection() const override { return m_direction; }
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

} // namespace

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
    const double along = line.GetDirection().Dot(plane.normal);
    if (std::abs(along) < Constants::DOUBLE_EPS) {
        return false;
    }
    const double t = (plane.origin - line.GetStartPoint()).Dot(plane.normal) / along;
    point = line.GetPoint(t);
    return true;
}

} // namespace rask
