/*
 * Implements a view: its link to a document and a model view, its canvas, and the temporary
 * graphics that running actions show in it. It also converts between screen and world through the
 * canvas camera, both for callers of UiViewUtility and for picking points on the work plane. View
 * events go through one registry shared by all views, and each view announces its own destruction
 * there.
 */
#include "ui/UiView.h"

#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"
#include "model/ModelView.h"
#include "rask/ILine3d.h"
#include "ui/UiDocument.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rask {

IUiView::~IUiView() = default;
ICanvas::~ICanvas() = default;

bool UiViewUtility::WorldPositionToScreenPosition(IUiView* view, const Vector3d& world, int& x, int& y,
                                                  float& depth)
{
    if (!view || !view->GetCanvas() || !view->GetCanvas()->GetCamera()) {
        return false;
    }
    double sx = 0.0;
    double sy = 0.0;
    double d = 0.0;
    view->GetCanvas()->GetCamera()->WorldToScreen(world, sx, sy, d);
    // Rounds to the nearest pixel, since the casts below would cut towards zero: 10.6 becomes 11
    // and not 10.
    sx = std::round(sx);
    sy = std::round(sy);
    // Beyond the int range a pixel would wrap to some other pixel, maybe inside the view.
    constexpr double kMaxPixel = std::numeric_limits<int>::max();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // The outputs are left untouched on failure.
    if (!(std::abs(sx) <= kMaxPixel) || !(std::abs(sy) <= kMaxPixel)) {
        return false;
    }
    x = static_cast<int>(sx);
    y = static_cast<int>(sy);
    depth = static_cast<float>(d);
    return true;
}

OwnerPtr<ILine3d> UiViewUtility::WorldPositionToWorldRay(IUiView* view, const Vector3d& world)
{
    if (!view || !view->GetCanvas() || !view->GetCanvas()->GetCamera()) {
        return OwnerPtr<ILine3d>();
    }
    // The line passes through the given point along the camera's direction, not from the eye
    // through the point.
    return ILine3d::Create(world, view->GetCanvas()->GetCamera()->GetDirection());
}

double UiViewUtility::GetPickTolerance(IUiView*)
{
    // The same for each view, so a null view is accepted here.
    return DefaultPickTolerance;
}

} // namespace rask

namespace rask::host {

namespace {

ListenerRegistry<UiView&, ViewEvent>& ViewListeners()
{
    // One registry for all views; listeners tell them apart by the reference they receive.
    static NeverDestroyed<ListenerRegistry<UiView&, ViewEvent>> listeners;
    return listeners.get();
}

} // namespace

int AddViewListener(ViewListener listener)
{
    return ViewListeners().Add(std::move(listener));
}

void RemoveViewListener(int token)
{
    ViewListeners().Remove(token);
}

void NotifyViewEvent(UiView& view, ViewEvent event)
{
    ViewListeners().Notify(view, event);
}

UiView::UiView(UiDocument* uiDocument, ModelView* modelView, const std::wstring& name, int width, int height)
    : m_uiDocument(uiDocument), m_modelView(modelView), m_name(name), m_canvas(*this, width, height)
{}

UiView::~UiView()
{
    // Sent from the destructor's body, while the members still exist, so listeners can read the
    // view one last time and must then drop their pointers to it.
    NotifyViewEvent(*this, ViewEvent::Destroyed);
}

IUiDocument* UiView::GetUiDocument() const
{
    return m_uiDocument;
}

IModelView* UiView::GetModelView() const
{
    return m_modelView;
}

ElementId UiView::GetModelViewId() const
{
    // A view without a model view reports the invalid id instead of failing.
    return m_modelView ? m_modelView->GetElementId() : ElementId::InvalidID;
}

PickContextValue UiView::GetPickContextValue() const
{
    PickContextValue value;
    // Read from the camera at the time of the call, so a value kept across a zoom is out of date.
    value.unitsPerPixel = m_canvas.GetCamera()->GetScale();
    return value;
}

PickContextItems UiView::GetPickContextItems() const
{
    PickContextItems items;
    items.modelViewId = GetModelViewId();
    return items;
}

void UiView::SetTempGraphics(const IAction* owner, OwnerPtr<IGraphicsNode> node)
{
    // Each owner has at most one node in a view. Passing null just clears it, and a replacement
    // goes to the end: after A and B, setting A again gives B, A.
    ClearTempGraphics(owner);
    if (node) {
        m_tempGraphics.push_back({owner, std::move(node)});
    }
}

void UiView::ClearTempGraphics(const IAction* owner)
{
    // Owners are compared by address only, and erasing the entry destroys the node it owns.
    m_tempGraphics.erase(std::remove_if(m_tempGraphics.begin(), m_tempGraphics.end(),
                                        [owner](const TempGraphics& g) { return g.owner == owner; }),
                         m_tempGraphics.end());
}

std::vector<const IGraphicsNode*> UiView::GetTempGraphics() const
{
    std::vector<const IGraphicsNode*> nodes;
    for (const auto& graphics : m_tempGraphics) {
        // Still owned by the view; a pointer is good only until its owner sets or clears its
        // graphics.
        nodes.push_back(graphics.node.get());
    }
    return nodes;
}

Vector3d UiView::ScreenToWorkPlane(double x, double y) const
{
    const ICamera* camera = m_canvas.GetCamera();
    Vector3d origin;
    Vector3d normal = Vector3d::UnitZ;
    if (m_modelView) {
        const OwnerPtr<IPlane> plane = m_modelView->GetWorkPlane();
        // Origin and normal are both taken from the plane when there is one, else both from the
        // model view's own values, so the two always describe the same plane.
        origin = plane ? plane->GetOrigin() : m_modelView->GetWorkPlaneOrigin();
        normal = plane ? plane->GetNormal() : m_modelView->GetWorkPlaneNormal();
    }
    Vector3d result;
    if (camera->ScreenToPlane(x, y, origin, normal, result)) {
        return result;
    }
    // When the camera finds no point on the plane, its plain screen-to-world conversion is used,
    // so the caller gets a point either way, though it need not lie on the work plane.
    return camera->ScreenToWorld(x, y);
}

} // namespace rask::host
