#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector2d.h"
#include "rask/Vector3d.h"

namespace rask {

struct Plane;

class RASK_EXPORT AlgorithmProject
{
public:
    // The foot of the perpendicular from the point on the plane, with its coordinates in the axes of
    // Coordinate3d(plane.origin, plane.normal). False for a zero or non-finite normal or origin, or a point
    // that is not finite; uv and projected are then not finite.
    static bool Project(const Vector3d& point, const Plane& plane, Vector2d& uv, Vector3d& projected);
};

} // namespace rask
