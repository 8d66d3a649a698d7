#include "tolv/ActionDrawTolvInstanceBase.h"

#include "rask/IDocument.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/ILine3d.h"
#include "rask/IPickResult.h"
#include "rask/IPickTarget.h"
#include "rask/IPicker.h"
#include "rask/IPointPickContext.h"
#include "rask/IUiView.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

namespace rask {
WeakReferenceable::~WeakReferenceable() = default;
IPropertyPanelEventHandler::~IPropertyPanelEventHandler() = default;
} // namespace rask

namespace {

// Pipes only, and only those the action's own filter (when it has one) allows.
class PipeFilter final : public rask::IPickFilter
{
public:
    PipeFilter(rask::IDocument* document, rask::IPickFilter* installed)
        : m_document(document), m_installed(installed)
    {}
    bool AllowElement(const rask::ElementId& id) const override
    {
        return tolv::IPipe::Cast(m_document->GetElement(id)) &&
               (!m_installed || m_installed->AllowElement(id));
    }
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference& reference) const override
    {
        return !m_installed || m_installed->AllowGraphicsNode(reference);
    }
    bool SetPickTargetOption(rask::IPickTarget* target) override
    {
        return !m_installed || m_installed->SetPickTargetOption(target);
    }

private:
    rask::IDocument* m_document;
    rask::IPickFilter* m_installed;
};

struct PickedPipe
{
    tolv::IPipe* pipe = nullptr;
    // The point of its axis nearest the view ray through the place point.
    rask::Vector3d point;
};

// The element pick at the place point through the view's camera (a plan ray and a pixel of one model unit
// without a view), nearest first.
PickedPipe PickPipe(rask::IDocument* document, rask::IUiView* view, const rask::Vector3d& placePoint,
                    rask::IPickFilter* installed)
{
    if (!document) {
        return {};
    }
    PipeFilter filter(document, installed);
    rask::OwnerPtr<rask::IPickTarget> target = rask::IPickTarget::Create();
    filter.SetPickTargetOption(target.get());
    rask::OwnerPtr<rask::IPointPickContext> context = rask::IPointPickContext::Create();
    context->SetDocument(document);
    if (view) {
        context->SetViewValue(view->GetPickContextValue());
        context->SetViewItems(view->GetPickContextItems());
        context->SetRay(rask::UiViewUtility::WorldPositionToWorldRay(view, placePoint));
    } else {
        context->SetRay(rask::ILine3d::Create(placePoint, -rask::Vector3d::UnitZ));
    }
    context->SetPickTolerance(rask::UiViewUtility::GetPickTolerance(view));
    context->SetPickTarget(std::move(target));
    context->SetPickFilter(&filter);
    rask::OwnerPtr<rask::IPickResult> result = rask::IPicker::PickByPoint(*context);
    const rask::IGraphicsNodeReference* front = result->GetFront();
    if (!front) {
        return {};
    }
    return {tolv::IPipe::Cast(document->GetElement(front->GetElementId())), front->GetPickedPoint()};
}

} // namespace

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
    return PickPipe(GetCurrentDocument(), GetCurrentUIView(), m_placePoint, m_opPickFilter.get()).pipe;
}

rask::IElement* ActionDrawTolvInstanceBase::GetPickedDuct() const
{
    return nullptr;
}

rask::ElementId ActionDrawTolvInstanceBase::GetAssociatedPlaneId() const
{
    rask::ElementId levelId;
    if (tolv::TolvElementPresetParameterUtils::GetPresetBaseLevel(GetCurrentDocument(), m_categoryUid,
                                                                  m_presetIndex, levelId)) {
        return levelId;
    }
    return GetDefaultLevelElementId();
}

rask::Vector3d ActionDrawTolvInstanceBase::GetPositionOnPickedPipe() const
{
    const PickedPipe picked =
        PickPipe(GetCurrentDocument(), GetCurrentUIView(), m_placePoint, m_opPickFilter.get());
    return picked.pipe ? picked.point : m_placePoint;
}

bool ActionDrawTolvInstanceBase::IsElevationView() const
{
    return false;
}

void ActionDrawTolvInstanceBase::UpdatePresetParameters() const {}

void ActionDrawTolvInstanceBase::UpdateDeviceGraphicsShape() {}

void ActionDrawTolvInstanceBase::OnPropertyPanelInstanceTypeChanged(const rask::ElementId& typeId)
{
    m_instanceTypeId = typeId;
    UpdatePresetParameters();
}

void ActionDrawTolvInstanceBase::OnPropertyPanelParameterChanged(const std::wstring&, const std::wstring&) {}
