#pragma once

#include "rask/Coordinate3d.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// A plane by a point on it and its unit normal.
struct RASK_EXPORT Plane
{
    Vector3d origin;
    Vector3d normal = Vector3d::UnitZ;
    // Signed distance of a point from the plane, along the normal.
    double DistanceTo(const Vector3d& point) const noexcept { return (point - origin).Dot(normal); }
};

// A plane with its two in-plane axes.
class RASK_EXPORT IGraphicsPlane
{
public:
    // Null when the axes are (nearly) parallel or zero.
    static OwnerPtr<IGraphicsPlane> CreateByDirections(const Vector3d& origin, const Vector3d& xAxis,
                                                       const Vector3d& yAxis);
    static OwnerPtr<IGraphicsPlane> Create(const Coordinate3d& coordinate);
    virtual ~IGraphicsPlane();
    virtual Plane GetPlane() const = 0;
    virtual Coordinate3d GetCoordinate() const = 0;
};

} // namespace rask
