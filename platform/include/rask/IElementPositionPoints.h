#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// The points an element is placed by, in world coordinates; an instance has one, its insertion point.
class RASK_EXPORT IElementPositionPoints
{
public:
    virtual ~IElementPositionPoints();
    virtual int GetCount() const = 0;
    // The origin for an index outside [0, GetCount()).
    virtual Vector3d GetPoint(int index) const = 0;
};

} // namespace rask
