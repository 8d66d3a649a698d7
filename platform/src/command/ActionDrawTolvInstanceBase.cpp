/*
 * Base of the actions that place an instance: it keeps the chosen category, preset, family, type
 * and placement mode, and works out the pipe, position and level to use. PickPipe does the main
 * work, an element pick at m_placePoint that settles on one pipe. GetPickedPipe and
 * GetPositionOnPickedPipe each run it anew, so their answers follow the place point, view and
 * filter of the moment. Cancelling and finishing both clear the temporary graphics and then mark
 * the status. The restart, preset and graphics updates do nothing here.
 */
#include "tolv/ActionDrawTolvInstanceBase.h"

#include "rask/IDocument.h"
#include "rask/IGraphicsNode.h"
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

#include <algorithm>
#include <vector>

namespace rask {
WeakReferenceable::~WeakReferenceable() = default;
IPropertyPanelEventHandler::~IPropertyPanelEventHandler() = default;
} // namespace rask

namespace {

// The pipes' axis nodes: the filter of an action that installs none of its own.
class PipeAxisFilter final : public rask::IPickFilter
{
public:
    // The document is borrowed and used without a null check; PickPipe returns early on a null one
    // before it makes this filter.
    explicit PipeAxisFilter(rask::IDocument* document) : m_document(document) {}
    bool AllowElement(const rask::ElementId& id) const override
    {
        return tolv::IPipe::Cast(m_document->GetElement(id)) != nullptr;
    }
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference& reference) const override
    {
        // Only the first node of the path is judged: it must be a line in state 0. An empty path
        // is refused before front() is read.
        const std::vector<const rask::IGraphicsNode*> nodes = reference.GetGraphicsNodePath();
        return !nodes.empty() && nodes.front()->GetNodeType() == rask::GraphicsNodeType::Line &&
               nodes.front()->GetNodeState() == 0;
    }
    // Leaves the pick target as it was created.
    bool SetPickTargetOption(rask::IPickTarget*) override { return true; }

private:
    rask::IDocument* m_document;
};

// A null pipe means that nothing was found, and the point then has no meaning.
struct PickedPipe
{
    tolv::IPipe* pipe = nullptr;
    // The point of its axis nearest the view ray through the place point.
    rask::Vector3d point;
};

// The element pick at the place point through the view's camera (a plan ray and a pixel of one model unit
// without a view), with the installed filter, else one that admits the pipes' axes. Of the pipes it finds,
// the one nearest the cursor on screen (nearest the ray) wins; at equal distances, the one nearest the
// viewer.
PickedPipe PickPipe(rask::IDocument* document, rask::IUiView* view, const rask::Vector3d& placePoint,
                    rask::IPickFilter* installed)
{
    if (!document) {
        return {};
    }
    // Made even when another filter is installed. The context takes a plain pointer to the filter,
    // so this one must live until the pick is done.
    PipeAxisFilter own(document);
    rask::IPickFilter* filter = installed ? installed : &own;
    rask::OwnerPtr<rask::IPickTarget> target = rask::IPickTarget::Create();
    // The filter may change the target, so this comes before the curve option is read. That option
    // is kept in a local, as the target is later moved into the context.
    filter->SetPickTargetOption(target.get());
    // With curves enabled a pipe counts only through its axis node: a pipe taken as a whole then had its
    // node refused by the filter.
    const bool byNode = target->IsCurveEnabled();
    rask::OwnerPtr<rask::IPointPickContext> context = rask::IPointPickContext::Create();
    context->SetDocument(document);
    if (view) {
        context->SetViewValue(view->GetPickContextValue());
        context->SetViewItems(view->GetPickContextItems());
        context->SetRay(rask::UiViewUtility::WorldPositionToWorldRay(view, placePoint));
    } else {
        // Without a view the ray starts at the place point and runs straight down.
        context->SetRay(rask::ILine3d::Create(placePoint, -rask::Vector3d::UnitZ));
    }
    const rask::ILine3d* ray = context->GetRay();
    if (!ray) {
        return {};
    }
    const rask::Vector3d origin = ray->GetStartPoint();
    // Unit length, so that the dot product below is a true distance along the ray.
    const rask::Vector3d direction = ray->GetDirection().Normalized();
    context->SetPickTolerance(rask::UiViewUtility::GetPickTolerance(view));
    context->SetPickTarget(std::move(target));
    context->SetPickFilter(filter);
    rask::OwnerPtr<rask::IPickResult> result = rask::IPicker::PickByPoint(*context);

    PickedPipe best;
    double bestDistance = 0.0;
    double bestDepth = 0.0;
    for (int i = 0; i < result->GetCount(); ++i) {
        const rask::IGraphicsNodeReference* reference = result->GetAt(i);
        if (byNode && reference->GetGraphicsNodeIndexPath().empty()) {
            continue;
        }
        tolv::IPipe* pipe = tolv::IPipe::Cast(document->GetElement(reference->GetElementId()));
        if (!pipe) {
            continue;
        }
        const rask::Vector3d point = reference->GetPickedPoint();
        // Depth is measured along the ray, distance at right angles to it. With origin (0,0,10),
        // direction (0,0,-1) and point (3,4,2), the depth is 8, the foot on the ray is (0,0,2) and
        // the distance is 5.
        const double depth = (point - origin).Dot(direction);
        const double distance = point.Distance(origin + direction * depth);
        // Makes the tolerance relative for large distances, while the floor of 1.0 keeps it from
        // vanishing near zero.
        const double scale = std::max({1.0, distance, bestDistance});
        // The first pipe is taken as it comes. After that, with a best of distance 5 and depth 8,
        // a pipe at distance 4.9 wins at any depth, and one at distance 5 wins only with a depth
        // below 8. The tolerance keeps rounding noise from deciding between equal distances.
        const bool nearer = !best.pipe || distance < bestDistance - 1e-9 * scale ||
                            (distance <= bestDistance + 1e-9 * scale && depth < bestDepth);
        if (nearer) {
            best = {pipe, point};
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    return best;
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
    // The cleanup finds the view through the action stack, so it must run while the action is
    // still on it, before the status is marked.
    CleanupTempGraphicsShape();
    MarkFinishStatus(rask::ActionFinishStatus::Cancelled);
}

void ActionDrawTolvInstanceBase::RestartPointMode() {}

void ActionDrawTolvInstanceBase::RestartLineMode() {}

void ActionDrawTolvInstanceBase::FinishedAction()
{
    // Same order as in ActionCancelled, for the same reason.
    CleanupTempGraphicsShape();
    MarkFinishStatus(rask::ActionFinishStatus::Finished);
}

tolv::IPipe* ActionDrawTolvInstanceBase::GetPickedPipe() const
{
    // Null without a document or when the pick finds no pipe.
    return PickPipe(GetCurrentDocument(), GetCurrentUIView(), m_placePoint, m_opPickFilter.get()).pipe;
}

rask::IElement* ActionDrawTolvInstanceBase::GetPickedDuct() const
{
    return nullptr;
}

rask::ElementId ActionDrawTolvInstanceBase::GetAssociatedPlaneId() const
{
    rask::ElementId levelId;
    // The level stored with the preset of this category and index goes first; the default level is
    // used only when the preset gives none.
    if (tolv::TolvElementPresetParameterUtils::GetPresetBaseLevel(GetCurrentDocument(), m_categoryUid,
                                                                  m_presetIndex, levelId)) {
        return levelId;
    }
    return GetDefaultLevelElementId();
}

rask::Vector3d ActionDrawTolvInstanceBase::GetPositionOnPickedPipe() const
{
    // Pipe and point come from one pick, so they belong together.
    const PickedPipe picked =
        PickPipe(GetCurrentDocument(), GetCurrentUIView(), m_placePoint, m_opPickFilter.get());
    // Without a pipe the place point comes back unchanged, so the result alone does not tell
    // whether one was hit; GetPickedPipe does.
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
    // Stored first, so that the preset update runs with the new type.
    m_instanceTypeId = typeId;
    UpdatePresetParameters();
}

void ActionDrawTolvInstanceBase::OnPropertyPanelParameterChanged(const std::wstring&, const std::wstring&) {}
