#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// An infinite line through a start point along a unit direction.
class RASK_EXPORT ILine3d
{
public:
    // Null when the direction is (nearly) zero.
    static OwnerPtr<ILine3d> Create(const Vector3d& startPoint, const Vector3d& direction);
    virtual ~ILine3d();
    virtual Vector3d GetStartPoint() const = 0;
    virtual Vector3d GetDirection() const = 0;
    virtual Vector3d GetPoint(double parameter) const = 0;
};

} // namespace rask
