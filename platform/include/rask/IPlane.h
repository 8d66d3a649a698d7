#pragma once

#include "rask/Interval.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// A plane by its origin and two axes, bounded by a range of each axis's parameter (infinite ranges allowed).
class RASK_EXPORT IPlane
{
public:
    // Null for a zero, parallel or non-finite axis, an origin that is not finite or a range that is no range.
    static OwnerPtr<IPlane> Create(const Vector3d& origin, const Vector3d& xAxis, const Vector3d& yAxis,
                                   const Interval& u = Interval(), const Interval& v = Interval());
    virtual ~IPlane();
    virtual OwnerPtr<IPlane> Clone() const = 0;
    virtual Vector3d GetOrigin() const = 0;
    // The axes as given.
    virtual Vector3d GetXAxis() const = 0;
    virtual Vector3d GetYAxis() const = 0;
    // Unit length, U x V.
    virtual Vector3d GetNormal() const = 0;
    // The unit X axis, and the Y axis made perpendicular to it and unit.
    virtual Vector3d GetDirectionU() const = 0;
    virtual Vector3d GetDirectionV() const = 0;
    virtual Interval GetIntervalU() const = 0;
    virtual Interval GetIntervalV() const = 0;
};

} // namespace rask
