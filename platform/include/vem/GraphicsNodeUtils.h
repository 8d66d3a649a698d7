#pragma once

#include "rask/IGraphicsNode.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

namespace vem {

class RASK_EXPORT GraphicsNodeUtils
{
public:
    // A group holding copies of the shape's children, with the shape's style, visibility,
    // render priority and snap setting; empty for an empty shape pointer.
    static rask::OwnerPtr<rask::IGraphicsNodeGroup>
    TransferGRepToGGroup(rask::OwnerPtr<rask::IGraphicsElementShape> shape);
};

} // namespace vem
