#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

class IElement;
class IMoveContext;

class RASK_EXPORT MoveUtils
{
public:
    // Moves a link element or a generic element by offset, inside a started transaction. The context is
    // kept for callers that pass one and may be null.
    static bool MoveElement(IElement* element, const Vector3d& offset, IMoveContext* context);
};

} // namespace rask
