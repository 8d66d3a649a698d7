/*
 * Supplies the neutral defaults and the shared services of an action. The event hooks are empty or
 * return false, apart from PreviewViewSwitched, which returns true, so a derived action overrides
 * just those it needs. The services go through host::ActionStack, which takes child actions and
 * finish marks and tells which view an action runs in. Temporary graphics are handed to that view
 * together with the action's pointer, and are cleared by the same pointer.
 */
#include "rask/ActionBase.h"

#include "command/ActionStack.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IGraphicsNode.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask {

IAction::~IAction() = default;

ActionBase::ActionBase() = default;

ActionBase::~ActionBase()
{
    // The view knows the graphics by this pointer, so they have to go before the object does.
    if (host::UiView* view = host::ActionStack::FindViewOf(this)) {
        view->ClearTempGraphics(this);
    }
}

void ActionBase::InitAction(IUiView*) {}
void ActionBase::ActionCancelled() {}
bool ActionBase::OnLButtonDown(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnLButtonUp(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnLButtonDoubleClick(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnRButtonDown(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnRButtonUp(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnMovePoint(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::OnKeyDown(IUiView*, int)
{
    return false;
}
bool ActionBase::OnKeyUp(IUiView*, int)
{
    return false;
}
bool ActionBase::OnReceiveViewInputData(IUiView*, const std::wstring&)
{
    return false;
}
bool ActionBase::OnCommand(IUiView*, const std::wstring&)
{
    return false;
}
void ActionBase::OnViewSwitched(IUiView*) {}
bool ActionBase::PreviewViewSwitched(IUiView*)
{
    // Unlike the other hooks the default is true, so an action that does not override this one
    // answers yes.
    return true;
}
void ActionBase::OnChildActionFinished(IUiView*, const ActionOutput&) {}
std::wstring ActionBase::GetCursorPath() const
{
    return std::wstring();
}
std::wstring ActionBase::GetMouseTooltipMessage() const
{
    return std::wstring();
}
void ActionBase::PrepareContextMenu(IUiView*) {}
bool ActionBase::GetValidRangeOfLength(double&, double&) const
{
    // Neither limit is written, so a caller may read them only after a true result. The angle
    // range works the same way.
    return false;
}
bool ActionBase::GetValidRangeOfAngle(double&, double&) const
{
    return false;
}
bool ActionBase::PreviewKeyEvent(IUiView*, int)
{
    return false;
}
bool ActionBase::PreviewMouseEvent(IUiView*, const Vector3d&)
{
    return false;
}
bool ActionBase::PreviewCommand(const std::wstring&)
{
    return false;
}
void ActionBase::SetCommandId(const std::wstring& commandId)
{
    m_output.commandId = commandId;
}
void ActionBase::OnMoveCallback(IUiView*, const Vector3d&) {}

void ActionBase::SetPromptMessage(const std::wstring& prompt)
{
    m_prompt = prompt;
}

void ActionBase::StartChildAction(OwnerPtr<IAction> child)
{
    if (!child) {
        DBG_WARN(L"子动作为空", L"host", L"2026-12-26");
        return;
    }
    // Ownership of the child passes to the stack; this action is named as the one that asked for
    // it.
    host::ActionStack::RequestChild(this, std::move(child));
}

void ActionBase::MarkFinishStatus(ActionFinishStatus status)
{
    // Stored before the stack is told, so the status is already in m_output when the stack reacts.
    m_output.status = status;
    host::ActionStack::OnStatusMarked(this);
}

IUiDocument* ActionBase::GetUiDocument() const
{
    // The action's own document goes first; the current one is only the fallback and can change as
    // the user switches.
    return m_pUiDocument ? m_pUiDocument : IUiDocumentViewManager::Get()->GetCurrentUiDocument();
}

IDocument* ActionBase::GetDoc() const
{
    IUiDocument* uiDocument = GetUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

IUiView* ActionBase::GetView() const
{
    // The view whose stack holds the action wins over the current view, which may be another one.
    // An action on no stack falls back to the current view, which may be null, as UpdateView
    // allows for.
    if (host::UiView* view = host::ActionStack::FindViewOf(this)) {
        return view;
    }
    return IUiDocumentViewManager::Get()->GetCurrentUiView();
}

void ActionBase::UpdateView()
{
    if (IUiView* view = GetView()) {
        view->Redraw();
    }
}

void ActionBase::CleanupTempGraphicsShape()
{
    // An action on no stack has none: its view cleared them when it ended.
    if (host::UiView* view = host::ActionStack::FindViewOf(this)) {
        view->ClearTempGraphics(this);
    }
}

namespace {

// Only an action on a view's stack draws, in that view: graphics of an ended action would outlive it.
void DrawTempGraphics(const ActionBase* action, OwnerPtr<IGraphicsNode> node)
{
    // Looked up without the fallback of GetView: the current view would be the wrong place for an
    // action that is on no stack.
    host::UiView* view = host::ActionStack::FindViewOf(action);
    if (!view) {
        DBG_WARN(L"动作不在运行，不画它的临时图形", L"host", L"2026-12-26");
        return;
    }
    view->SetTempGraphics(action, std::move(node));
}

} // namespace

void ActionBase::DrawTempGraphicsNodeGroup(OwnerPtr<IGraphicsNodeGroup> group)
{
    // Moved into a pointer to the base node type, so that groups and element shapes share one path
    // and one check.
    DrawTempGraphics(this, OwnerPtr<IGraphicsNode>(std::move(group)));
}

void ActionBase::DrawTempGraphicsElementShape(OwnerPtr<IGraphicsElementShape> shape)
{
    DrawTempGraphics(this, OwnerPtr<IGraphicsNode>(std::move(shape)));
}

} // namespace rask
