#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {
class IElement;
class IModelView;
} // namespace rask

namespace tolv {

class RASK_EXPORT DronMoveUtils
{
public:
    // Inside a started transaction: moves an instance's insertion point by the offset, and a link or a
    // generic element as rask::MoveUtils does. False for any other element and for an offset that is not
    // finite. The model view is kept for callers and may be null.
    static bool MoveElement(rask::IElement* element, const rask::Vector3d& offset,
                            const rask::IModelView* modelView);
};

} // namespace tolv
