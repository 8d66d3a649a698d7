#pragma once

#include "rask/RaskExport.h"

namespace rask {
class IElement;
}

namespace tolv {

class IMepCurveSegment;

// The product's element kinds from host elements: null for another kind or null, never a throw.
class RASK_EXPORT TolvAndRaskElementConverter
{
public:
    static IMepCurveSegment* ToMepCurveSegment(rask::IElement* element);
};

} // namespace tolv
