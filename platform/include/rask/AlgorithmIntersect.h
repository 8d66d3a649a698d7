#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

class ILine3d;
struct Plane;

class RASK_EXPORT AlgorithmIntersect
{
public:
    // The point where the line meets the plane; false (point unchanged) when the line runs along it.
    static bool Intersect(const ILine3d& line, const Plane& plane, Vector3d& point);
};

} // namespace rask
