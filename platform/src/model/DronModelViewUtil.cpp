/*
 * Turns a view's work plane element, or a document's levels, into element ids, giving the invalid
 * id when there is no match.
 */
#include "vem/DronModelViewUtil.h"

#include "rask/IDocument.h"
#include "rask/IModelView.h"
#include "rask/IReferencePlane.h"
#include "vem/ILevel.h"

namespace vem {

namespace {

rask::IElement* WorkPlaneElement(const rask::IModelView* modelView)
{
    rask::IDocument* document = modelView ? modelView->GetDocument() : nullptr;
    // A view's work plane can be of more than one element kind, so the plain element is returned
    // and each caller casts it to the kind it wants.
    return document ? document->GetElement(modelView->GetWorkPlaneId()) : nullptr;
}

} // namespace

rask::ElementId DronModelViewUtil::GetReferencePlaneIdOfWorkPlane(const rask::IModelView* modelView)
{
    const rask::IReferencePlane* plane = rask::IReferencePlane::Cast(WorkPlaneElement(modelView));
    return plane ? plane->GetElementId() : rask::ElementId::InvalidID;
}

rask::ElementId DronModelViewUtil::GetWorkLevelId(const rask::IModelView* modelView)
{
    const ILevel* level = ILevel::Cast(WorkPlaneElement(modelView));
    return level ? level->GetElementId() : rask::ElementId::InvalidID;
}

rask::ElementId DronModelViewUtil::GetLowestLevelId(rask::IDocument* document)
{
    // The list runs from low to high, so its first entry is the lowest level; the empty check must
    // come before front().
    const std::vector<ILevel*> levels = LevelUtils::GetLevelsFromLowToHigh(document);
    return levels.empty() ? rask::ElementId::InvalidID : levels.front()->GetElementId();
}

} // namespace vem
