#pragma once

#include "rask/RaskExport.h"

namespace rask {

class IDocument;
class IGraphicsNode;

class RASK_EXPORT GraphicsNodeUtils
{
public:
    // Drops the graphics styles of the node and every node below it, so the node draws in the style its
    // parent or the view gives it. Materials are not modelled by this host.
    static void CleanGraphicsNodeStyleAndMaterial(IDocument* document, IGraphicsNode* node);
};

} // namespace rask
