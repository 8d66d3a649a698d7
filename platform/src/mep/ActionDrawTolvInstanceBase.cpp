/*
 * Shared base for actions that place one instance: it keeps what to place (category, preset index,
 * family, type, placement mode), looks up the pipe nearest to m_placePoint and picks the level to
 * place on. Several hooks, such as the restart, preset and graphics updates, have empty bodies at
 * this level. Both ways of ending drop the temporary graphics before they set the finish status.
 */
#include "tolv/ActionDrawTolvInstanceBase.h"

#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IDocument.h"
#include "rask/IUiView.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

namespace rask {
// These two destructors are defined out of line, so the program may hold no second definition of
// them in another source file.
WeakReferenceable::~WeakReferenceable() = default;
IPropertyPanelEventHandler::~IPropertyPanelEventHandler() = default;
} // namespace rask

ActionDrawTolvInstanceBase::ActionDrawTolvInstanceBase() = default;

ActionDrawTolvInstanceBase::ActionDrawTolvInstanceBase(const rask::UniIdentity& category, int presetIndex,
                                                       const rask::ElementId& familyId,
                                                       const rask::ElementId& instanceTypeId,
                                                       int placementMode)
    : m_categoryUid(category), m_presetIndex(presetIndex), m_familyId(familyId),
      m_instanceTypeId(instanceTypeId), m_placementMode(placementMode)
{}

ActionDrawTolvInstanceBase::~ActionDrawTolvInstanceBase() = default;

void ActionDrawTolvInstanceBase::ActionCancelled()
{
    CleanupTempGraphicsShape();
    MarkFinishStatus(rask::ActionFinishStatus::Cancelled);
}

void ActionDrawTolvInstanceBase::RestartPointMode() {}

void ActionDrawTolvInstanceBase::RestartLineMode() {}

void ActionDrawTolvInstanceBase::FinishedAction()
{
    CleanupTempGraphicsShape();
    MarkFinishStatus(rask::ActionFinishStatus::Finished);
}

tolv::IPipe* ActionDrawTolvInstanceBase::GetPickedPipe() const
{
    rask::IDocument* document = GetCurrentDocument();
    if (!document) {
        return nullptr;
    }
    // Without a view, one pixel counts as one model unit.
    double unitsPerPixel = 1.0;
    if (rask::IUiView* view = GetCurrentUIView()) {
        unitsPerPixel = view->GetCanvas()->GetCamera()->GetScale();
    }
    tolv::IPipe* nearest = nullptr;
    double nearestDistance = 0.0;
    for (const rask::ElementId& id :
         document->GetElementIdsByCategory(tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE)) {
        tolv::IPipe* pipe = tolv::IPipe::Cast(document->GetElement(id));
        if (!pipe) {
            continue;
        }
        const double distance = pipe->DistanceToAxis(m_placePoint);
        // The reach is the pipe's radius plus the pixel margin in model units, so the margin stays
        // the same on screen at each zoom. A diameter of 100 at a scale of 2 gives 50 + 2 *
        // PickDistancePixels.
        const double reach = pipe->GetDiameter() / 2.0 + PickDistancePixels * unitsPerPixel;
        // The strict comparison lets the first pipe in the id order win a tie.
        if (distance <= reach && (!nearest || distance < nearestDistance)) {
            nearest = pipe;
            nearestDistance = distance;
        }
    }
    return nearest;
}

rask::IElement* ActionDrawTolvInstanceBase::GetPickedDuct() const
{
    return nullptr;
}

// The preset's base level comes first; the default level serves when the preset gives none.
rask::ElementId ActionDrawTolvInstanceBase::GetAssociatedPlaneId() const
{
    rask::ElementId levelId;
    if (tolv::TolvElementPresetParameterUtils::GetPresetBaseLevel(GetCurrentDocument(), m_categoryUid,
                                                                  m_presetIndex, levelId)) {
        return levelId;
    }
    return GetDefaultLevelElementId();
}

// With no pipe in reach the result is the place point itself, so a caller that must know whether a
// pipe was hit has to ask GetPickedPipe.
rask::Vector3d ActionDrawTolvInstanceBase::GetPositionOnPickedPipe() const
{
    const tolv::IPipe* pipe = GetPickedPipe();
    return pipe ? pipe->ProjectOnAxis(m_placePoint) : m_placePoint;
}

bool ActionDrawTolvInstanceBase::IsElevationView() const
{
    return false;
}

void ActionDrawTolvInstanceBase::UpdatePresetParameters() const {}

void ActionDrawTolvInstanceBase::UpdateDeviceGraphicsShape() {}

void ActionDrawTolvInstanceBase::OnPropertyPanelInstanceTypeChanged(const rask::ElementId& typeId)
{
    // Stored before the update, so that UpdatePresetParameters already sees the new type.
    m_instanceTypeId = typeId;
    UpdatePresetParameters();
}

void ActionDrawTolvInstanceBase::OnPropertyPanelParameterChanged(const std::wstring&, const std::wstring&) {}
