/*
 * Runs a point pick as a child action and reports through two callbacks. InitAction starts the
 * child, which writes its results into this action's members; cursor moves reach OnPointUpdate,
 * which draws what the update callback returns. When the child ends, OnChildActionFinished reads
 * the cancel flag and either clears the preview or hands the picked point on. Either callback may
 * be left unset: then there is no preview, or the point is not reported.
 */
#include "Link/VemPickLinkModelPlacePointAction.h"

#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IGraphicsNode.h"

#include <string>
#include <utility>

using tolv::Translate;

namespace vem {

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

// The cursor shown while the placement point is picked.
constexpr int kPickCursorType = 2;
// The render layer of the preview shape.
constexpr int kPreviewRenderLayer = 6;

} // namespace

PickLinkModelPlacementPointAction::~PickLinkModelPlacementPointAction() = default;

void PickLinkModelPlacementPointAction::InitAction(rask::IUiView*)
{
    EnterGettingPickPointState();
}

void PickLinkModelPlacementPointAction::ActionCancelled()
{
    CleanupTempGraphicsShape();
    MarkFinishStatus(rask::ActionFinishStatus::Cancelled);
    UpdateView();
}

void PickLinkModelPlacementPointAction::OnChildActionFinished(rask::IUiView* pCurrentView,
                                                              const rask::ActionOutput&)
{
    // The flag written by the child decides. A cancelled pick skips the callback and still ends
    // this action as Finished; the status Cancelled is set only in ActionCancelled.
    if (m_isPickCancelled) {
        CleanupTempGraphicsShape();
        MarkFinishStatus(rask::ActionFinishStatus::Finished);
        UpdateView();
        return;
    }
    if (m_pickPointFinishedCallback) {
        // The callback gets a reference to a member of this action, so a receiver that needs the
        // point later has to copy it.
        m_pickPointFinishedCallback(pCurrentView, m_pickedPoint);
    }
    MarkFinishStatus(rask::ActionFinishStatus::Finished);
}

int PickLinkModelPlacementPointAction::GetPickCursorType() const
{
    // Virtual, and read when the child is set up, so a derived action can show another cursor.
    return kPickCursorType;
}

bool PickLinkModelPlacementPointAction::SetPickPointFinishedCallback(PickPointFinishedCallback callback)
{
    if (!callback) {
        return false;
    }
    m_pickPointFinishedCallback = std::move(callback);
    return true;
}

bool PickLinkModelPlacementPointAction::SetPickPointUpdateCallback(PickPointUpdateCallback callback)
{
    if (!callback) {
        return false;
    }
    m_pickPointUpdateCallback = std::move(callback);
    return true;
}

void PickLinkModelPlacementPointAction::EnterGettingPickPointState()
{
    // Clears what an earlier pick left; a cancel flag still set would make the next pick look
    // cancelled.
    m_isPickCancelled = false;
    m_snap.Reset();
    m_pickedPoints.clear();
    SetPromptMessage(Translate(L"请拾取链接模型放置点"));

    // The child gets addresses of members, and the lambda below captures this, so this action must
    // outlive the child.
    const rask::PickPointExchangeData exchangeData(&m_pickedPoint, &m_isPickCancelled, &m_pickedPoints,
                                                   &m_snap, nullptr, 0, false, 1);
    rask::OwnerPtr<rask::IPickPointAction> upPickPointAction = rask::IPickPointAction::Create(
        exchangeData,
        [this](rask::IUiView* pView, const rask::Vector3d& pos, const rask::Vector3d& rawPos) {
            OnPointUpdate(pView, pos, rawPos);
        },
        0, false, nullptr);
    if (!upPickPointAction) {
        DBG_WARN(L"upPickPointAction指针为空", kAuthor, kDate);
        return;
    }
    rask::OwnerPtr<rask::IPickPointContext> context = upPickPointAction->GetContext();
    if (!context) {
        DBG_WARN(L"context指针为空", kAuthor, kDate);
        return;
    }
    context->SetSnapCandidatesPreprocessor(GetSnapCandidatesPreprocessor());
    // The context was handed out as an owned object, so it is given back once the preprocessor is
    // set.
    upPickPointAction->SetContext(std::move(context));
    upPickPointAction->SetCursorType(GetPickCursorType());
    // Ownership of the child passes on here, so its context and cursor have to be set before this
    // call.
    StartChildAction(std::move(upPickPointAction));
}

void PickLinkModelPlacementPointAction::OnPointUpdate(rask::IUiView* pCurrentView, const rask::Vector3d& pos,
                                                      const rask::Vector3d&)
{
    if (!m_pickPointUpdateCallback) {
        return;
    }
    rask::OwnerPtr<rask::IGraphicsElementShape> upTempGRep =
        rask::IGraphicsElementShape::Create(kPreviewRenderLayer);
    if (!upTempGRep) {
        DBG_WARN(L"upTempGRep指针为空", kAuthor, kDate);
        return;
    }
    // The callback is asked only once there is a shape to hold its group. A null group is allowed:
    // the shape is then drawn without children.
    rask::OwnerPtr<rask::IGraphicsNodeGroup> upGroup = m_pickPointUpdateCallback(pCurrentView, pos);
    if (upGroup) {
        upTempGRep->AddChild(std::move(upGroup));
    }
    DrawTempGraphicsElementShape(std::move(upTempGRep));
    UpdateView();
}

} // namespace vem
