/*
 * Turns a mouse drag in a view into a screen rectangle for the snapshot dialog and draws the drag
 * as a dashed frame. InitAction opens the dialog; button down notes the first corner, moves redraw
 * the rubber band, and button up hands both corners to the dialog and leaves a final frame. The
 * dialog calls back through FinishPick, which removes the frames and ends the action. The mouse
 * handlers, ClearSnapShotBourndaries and the destructor share the two frame pointers. While the
 * off-screen flag is set, drags draw nothing and leave the scope alone.
 */
#include "SnapshotValidator/SnapshotValidatorAction.h"

#include "SnapshotValidator/SnapshotValidatorDlg.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/AlgorithmIntersect.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/Color.h"
#include "rask/Coordinate3d.h"
#include "rask/DebugMessageMgr.h"
#include "rask/DebugMode.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsPlane.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IGraphicsStyleData.h"
#include "rask/ILine3d.h"
#include "rask/IPureGraphicsElement.h"
#include "rask/IUiView.h"

#include <map>
#include <string>
#include <utility>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2022-01-20";

// Off by default. It is read in ClearSnapShotBourndaries, so the rebuild comes with the clearing
// of the frames, not with the opening of the dialog.
rask::DebugMode s_rebuildScenceWhenSnapshotValidatorOpen(L"RebuildScenceWhenSnapshotValidatorOpen",
                                                         L"开启机电截图验证器时是否重建场景", L"0", kAuthor,
                                                         kDate, L"开启机电截图验证器时是否重建场景");

// Cursor ids of the host: the cross hair while framing, the arrow otherwise.
constexpr int kFramingCursor = 8;
// The render layer of temporary graphics drawn over the model.
constexpr int kFrameRenderLayer = 7;
constexpr int kTemporary = 1;

// The frames' graphics style of each document, by the document's runtime id.
std::map<int, rask::ElementId>& BoundaryStyleByDocument()
{
    static std::map<int, rask::ElementId> s_boundaryStyleByDocument;
    return s_boundaryStyleByDocument;
}

// Slides the point along the line of sight onto the plane, so it keeps its place on the screen.
// Without a ray the default-constructed vector is returned.
rask::Vector3d IntersectViewRay(rask::IUiView* pView, const rask::Vector3d& point, const rask::Plane& plane)
{
    rask::Vector3d result;
    if (rask::OwnerPtr<rask::ILine3d> opRay = rask::UiViewUtility::WorldPositionToWorldRay(pView, point)) {
        rask::AlgorithmIntersect::Intersect(*opRay, plane, result);
    }
    return result;
}

// The cached style while it still exists, else a new dashed orange temporary style; invalid on failure.
rask::ElementId GetBoundaryStyleId(rask::IDocument* pDoc)
{
    std::map<int, rask::ElementId>& cache = BoundaryStyleByDocument();
    const auto it = cache.find(pDoc->GetRuntimeId());
    // A cached id can outlive its style, so the element is looked up again before the id is
    // reused.
    if (it != cache.end() && it->second.IsValidId() &&
        rask::IGraphicsStyle::Cast(pDoc->GetElement(it->second))) {
        return it->second;
    }
    rask::OwnerPtr<rask::IGraphicsStyleData> opGraphicsStyleData = rask::IGraphicsStyleData::Create();
    if (!opGraphicsStyleData) {
        DBG_WARN(L"opGraphicsStyleData为空", kAuthor, kDate);
        return rask::ElementId::InvalidID;
    }
    // Created after the style data, so that a failure there leaves no unused style in the
    // document.
    rask::IGraphicsStyle* pBoundaryStyle = rask::IGraphicsStyle::Create(pDoc, kTemporary);
    if (!pBoundaryStyle) {
        DBG_WARN(L"pBoundaryStyle为空", kAuthor, kDate);
        return rask::ElementId::InvalidID;
    }
    opGraphicsStyleData->Reset();
    opGraphicsStyleData->SetColor(rask::Color::Orange);
    opGraphicsStyleData->SetLineTypeName(L"Overhead");
    pBoundaryStyle->SetGraphicsStyleData(*opGraphicsStyleData);
    cache[pDoc->GetRuntimeId()] = pBoundaryStyle->GetElementId();
    return pBoundaryStyle->GetElementId();
}

} // namespace

SnapshotValidatorAction::SnapshotValidatorAction() = default;

SnapshotValidatorAction::~SnapshotValidatorAction()
{
    // Covers an end that did not come through FinishPick; once FinishPick has deleted the frames
    // the pointers are null and nothing is deleted twice.
    ClearSnapShotBourndaries();
    if (m_dlg) {
        // A click queued before the deferred delete must not reach this action.
        m_dlg->SetAction(nullptr);
        // The action may be ending inside one of the dialog's own slots, so the delete waits for
        // the event loop.
        m_dlg->deleteLater();
    }
}

void SnapshotValidatorAction::InitAction(rask::IUiView*)
{
    m_pSnapShotBoundaryElement = nullptr;
    m_pRubberBandElement = nullptr;
    m_isPicking = false;
    m_isOffScreen = false;

    // Owned by the main window; without one, the destructor's deleteLater frees it.
    m_dlg = new SnapshotValidatorDlg(GetMainWindow());
    if (!m_dlg) {
        DBG_WARN(L"m_dlg为空", kAuthor, kDate);
        return;
    }
    m_dlg->SetAction(this);
    m_dlg->show();
    SetCursorType(kFramingCursor);
    SetPromptMessage(Translate(L"截图验证：按鼠标左键框选截图范围，按回车或OK键确认截图"));
}

bool SnapshotValidatorAction::OnLButtonDown(rask::IUiView* pCurrentView, const rask::Vector3d& pos)
{
    if (!m_isOffScreen) {
        ClearSnapShotBourndaries();
        m_isPicking = true;
        m_startPoint = pos;
        float depth = 0.0f;
        // The pixel position is taken now and kept until button up, because the dialog gets both
        // corners together. The depth is only there to satisfy the call.
        rask::UiViewUtility::WorldPositionToScreenPosition(pCurrentView, pos, m_x1, m_y1, depth);
        // Still without a shape; the first move supplies it.
        m_pRubberBandElement = CreateFrameElement();
    }
    return ActionBase::OnLButtonDown(pCurrentView, pos);
}

bool SnapshotValidatorAction::OnMovePoint(rask::IUiView* pCurrentView, const rask::Vector3d& pos)
{
    ActionBase::OnMovePoint(pCurrentView, pos);
    if (m_isPicking && !m_isOffScreen && m_pRubberBandElement) {
        rask::OwnerPtr<rask::IGraphicsElementShape> opShape =
            CreatRectangleGrep(pCurrentView, m_startPoint, pos);
        m_pRubberBandElement->GetBasicInformation()->SetCategoryUid(
            rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
        m_pRubberBandElement->GetModelShape()->SetGraphicsElementShape(std::move(opShape));
        UpdateView();
    }
    return true;
}

bool SnapshotValidatorAction::OnLButtonUp(rask::IUiView* pCurrentView, const rask::Vector3d& pos)
{
    if (!m_isOffScreen) {
        float depth = 0.0f;
        rask::UiViewUtility::WorldPositionToScreenPosition(pCurrentView, pos, m_x2, m_y2, depth);
        if (m_dlg) {
            m_dlg->SetSnapshotScope(m_x1, m_y1, m_x2, m_y2);
        }
        m_isPicking = false;
        // A second element beside the rubber band, which stays until ClearSnapShotBourndaries
        // deletes both.
        m_pSnapShotBoundaryElement = CreateFrameElement();
        if (!m_pSnapShotBoundaryElement) {
            DBG_WARN(L"m_pSnapShotBoundaryElement为空", kAuthor, kDate);
            return false;
        }
        rask::OwnerPtr<rask::IGraphicsElementShape> opShape =
            CreatRectangleGrep(pCurrentView, m_startPoint, pos);
        if (rask::IPureGraphicsElement* pPure =
                rask::IPureGraphicsElement::Cast(m_pSnapShotBoundaryElement)) {
            // Ties the final frame to the model view it was drawn in; the rubber band gets no such
            // id.
            pPure->SetModelViewId(pCurrentView ? pCurrentView->GetModelViewId() : rask::ElementId::InvalidID);
        }
        m_pSnapShotBoundaryElement->GetBasicInformation()->SetCategoryUid(
            rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
        m_pSnapShotBoundaryElement->GetModelShape()->SetGraphicsElementShape(std::move(opShape));
        UpdateView();
    }
    return ActionBase::OnLButtonUp(pCurrentView, pos);
}

// Lets Escape and Enter pressed in the view act as the dialog's Cancel and OK. The base handler
// still gets the key afterwards.
bool SnapshotValidatorAction::OnKeyDown(rask::IUiView* pCurrentView, int key)
{
    if (m_dlg) {
        if (key == rask::ActionKeys::Escape) {
            m_dlg->Reject();
        } else if (key == rask::ActionKeys::Enter) {
            m_dlg->Accept();
        }
    }
    return ActionBase::OnKeyDown(pCurrentView, key);
}

void SnapshotValidatorAction::ClearSnapShotBourndaries()
{
    rask::IDocument* pDoc = GetDoc();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return;
    }
    // Loops over the addresses of the members so that each one can be nulled after its element is
    // deleted, which lets the method be called repeatedly.
    for (rask::IElement** ppElement : {&m_pSnapShotBoundaryElement, &m_pRubberBandElement}) {
        if (*ppElement) {
            pDoc->DeleteElement((*ppElement)->GetElementId(), 0);
            *ppElement = nullptr;
        }
    }
    if (s_rebuildScenceWhenSnapshotValidatorOpen.IsOn()) {
        rask::IUiView* pView = GetCurrentUIView();
        if (rask::ICanvas* pCanvas = pView ? pView->GetCanvas() : nullptr) {
            pCanvas->RebuildScene(true);
        }
    }
    UpdateView();
}

// The dialog calls this for OK, Cancel and closing alike, so the action does not learn which one
// it was.
void SnapshotValidatorAction::FinishPick()
{
    ClearSnapShotBourndaries();
    MarkFinishStatus(rask::ActionFinishStatus::Finished);
}

rask::OwnerPtr<rask::IGraphicsElementShape>
SnapshotValidatorAction::CreatRectangleGrep(rask::IUiView* pCurrentView, const rask::Vector3d& start,
                                            const rask::Vector3d& current)
{
    if (!pCurrentView) {
        DBG_WARN(L"pCurrentView为空", kAuthor, kDate);
        return nullptr;
    }
    rask::ICanvas* pCanvas = pCurrentView->GetCanvas();
    if (!pCanvas) {
        DBG_WARN(L"pCanvas为空", kAuthor, kDate);
        return nullptr;
    }
    const rask::ICamera* pCamera = pCanvas->GetCamera();
    if (!pCamera) {
        DBG_WARN(L"pCamera为空", kAuthor, kDate);
        return nullptr;
    }

    // The frame lies across the view direction, at the depth of the current point.
    const rask::Vector3d direction = pCamera->GetDirection();
    const rask::Vector3d yAxis = pCamera->GetUpDirection();
    // The cross product gives the screen's right-hand direction: looking down with direction
    // (0,0,-1) and up (0,1,0), it is (1,0,0). Normalizing matters because the projections below
    // take the axes as unit vectors.
    const rask::Vector3d xAxis = direction.Cross(yAxis).Normalized();
    // Only the Z of the current point enters the origin, so the plane passes through (0,0,Z) and
    // both points must be brought onto it along their view rays.
    const rask::Coordinate3d coordinate(rask::Vector3d(0.0, 0.0, current.Z()), xAxis, yAxis);
    rask::OwnerPtr<rask::IGraphicsPlane> opPlane = rask::IGraphicsPlane::CreateByDirections(
        coordinate.GetOrigin(), coordinate.GetX(), coordinate.GetY());
    const rask::Plane plane = opPlane ? opPlane->GetPlane() : rask::Plane{coordinate.GetOrigin(), direction};
    const rask::Vector3d p1 = IntersectViewRay(pCurrentView, start, plane);
    const rask::Vector3d p3 = IntersectViewRay(pCurrentView, current, plane);
    const rask::Vector3d diagonal = p3 - p1;
    // Splitting the diagonal along the two axes gives the missing corners. In that downward view,
    // p1 (2,1,0) and p3 (6,4,0) have the diagonal (4,3,0), so the others are (6,1,0) and (2,4,0).
    const rask::Vector3d corners[4] = {p1, p1 + coordinate.GetX() * diagonal.Dot(coordinate.GetX()), p3,
                                       p1 + coordinate.GetY() * diagonal.Dot(coordinate.GetY())};

    rask::OwnerPtr<rask::IGraphicsElementShape> opResultGrep =
        rask::IGraphicsElementShape::Create(kFrameRenderLayer);
    if (!opResultGrep) {
        DBG_WARN(L"opResultGrep为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IDocument* pDoc = GetDoc();
    if (!pDoc) {
        DBG_WARN(L"pDoc为空", kAuthor, kDate);
        return nullptr;
    }
    const rask::ElementId styleId = GetBoundaryStyleId(pDoc);
    if (!styleId.IsValidId()) {
        return nullptr;
    }
    // The modulo closes the outline: the last line joins corner 3 to corner 0.
    for (int i = 0; i < 4; ++i) {
        opResultGrep->AddChild(rask::IGraphicsLine::Create(corners[i], corners[(i + 1) % 4]));
    }
    opResultGrep->SetGraphicsStyleId(styleId);
    // Picks and snaps pass through the frame.
    opResultGrep->SetIsSnappable(false);
    return opResultGrep;
}

// The document keeps the element; the action holds a plain pointer and later deletes it by id.
// Callers check for null before giving it a shape.
rask::IElement* SnapshotValidatorAction::CreateFrameElement() const
{
    return rask::IPureGraphicsElement::Create(GetDoc(), kTemporary);
}

} // namespace tolv
