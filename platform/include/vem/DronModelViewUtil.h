#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

namespace rask {
class IDocument;
class IModelView;
} // namespace rask

namespace vem {

class RASK_EXPORT DronModelViewUtil
{
public:
    // The view's work-plane element when it is a reference plane; else the invalid id.
    static rask::ElementId GetReferencePlaneIdOfWorkPlane(const rask::IModelView* modelView);
    // The view's work-plane element when it is a level; else the invalid id.
    static rask::ElementId GetWorkLevelId(const rask::IModelView* modelView);
    // The document's level of the lowest elevation (the first by id among equals); else the invalid id.
    static rask::ElementId GetLowestLevelId(rask::IDocument* document);
};

} // namespace vem
