#include "command/ActionStack.h"

#include "command/ExceptionBarrier.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "ui/UiDocument.h"
#include "ui/UiView.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace rask::host {

namespace {

std::vector<ActionStack*>& AllStacks()
{
    static NeverDestroyed<std::vector<ActionStack*>> stacks;
    return stacks.get();
}

// Calls into actions running now, over every view.
int s_callDepth = 0;
bool s_settlePosted = false;
bool s_dispatcherHooked = false;

// A modeless dialog's slot may mark a status or start a child between view events: settle after the
// Qt event that ran it.
void HookEventDispatcher()
{
    if (s_dispatcherHooked || !QCoreApplication::instance()) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [] { ActionStack::SettleAll(); });
        s_dispatcherHooked = true;
    }
}

void PostSettle()
{
    if (s_settlePosted || !QCoreApplication::instance()) {
        return;
    }
    s_settlePosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            s_settlePosted = false;
            ActionStack::SettleAll();
        },
        Qt::QueuedConnection);
}

} // namespace

ActionStack::ActionStack(UiView* view) : m_view(view)
{
    AllStacks().push_back(this);
}

ActionStack::~ActionStack()
{
    CancelAll();
    m_doomed.clear();
    auto& stacks = AllStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

IAction* ActionStack::GetInnermost() const
{
    return m_frames.empty() ? nullptr : m_frames.back().action.get();
}

bool ActionStack::IsRunning(const Frame& frame) const
{
    return !frame.forcedEnd && frame.action->GetActionOutput().status == ActionFinishStatus::Running;
}

ActionStack::Frame* ActionStack::FindFrame(const IAction* action)
{
    for (Frame& frame : m_frames) {
        if (frame.action.get() == action) {
            return &frame;
        }
    }
    return nullptr;
}

void ActionStack::Call(Frame& frame, const std::function<void(IAction&)>& call)
{
    IAction* action = frame.action.get();
    const CallOwnerScope owner(frame.owner);
    ++s_callDepth;
    const bool ok = RunBehindBarrier(L"动作", [&] { call(*action); });
    --s_callDepth;
    if (!ok) {
        // The frame may have moved; look it up again.
        if (Frame* current = FindFrame(action)) {
            current->forcedEnd = true;
        }
    }
}

void ActionStack::Start(OwnerPtr<IAction> action)
{
    if (!action) {
        return;
    }
    HookEventDispatcher();
    action->SetUiDocument(m_view->GetHostUiDocument());
    m_frames.push_back(Frame{std::move(action), false, false, OwnerPtr<IAction>()});
    Call(m_frames.back(), [this](IAction& a) { a.InitAction(m_view); });
    Settle();
}

void ActionStack::CancelAll()
{
    while (!m_frames.empty()) {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        IAction* action = frame.action.get();
        {
            const CallOwnerScope owner(frame.owner);
            ++s_callDepth;
            RunBehindBarrier(L"动作", [action] { action->ActionCancelled(); });
            --s_callDepth;
        }
        m_view->ClearTempGraphics(action);
        if (s_callDepth > 0) {
            m_doomed.push_back(std::move(frame.action));
        }
    }
}

void ActionStack::EndTop()
{
    Frame ended = std::move(m_frames.back());
    m_frames.pop_back();
    m_view->ClearTempGraphics(ended.action.get());
    if (ended.isChild && !m_frames.empty()) {
        ActionOutput output = ended.action->GetActionOutput();
        // Cancelled by the host (an unhandled Escape, an exception): the parent is told so.
        if (ended.forcedEnd && output.status == ActionFinishStatus::Running) {
            output.status = ActionFinishStatus::Cancelled;
        }
        Call(m_frames.back(),
             [this, &output](IAction& parent) { parent.OnChildActionFinished(m_view, output); });
    }
    // The child goes after its parent has read what it left in the exchange record.
}

void ActionStack::Settle()
{
    if (s_callDepth > 0 || m_settling) {
        return;
    }
    m_settling = true;
    m_doomed.clear();
    while (!m_frames.empty()) {
        Frame& top = m_frames.back();
        if (top.pendingChild) {
            OwnerPtr<IAction> child = std::move(top.pendingChild);
            child->SetUiDocument(m_view->GetHostUiDocument());
            m_frames.push_back(Frame{std::move(child), true, false, OwnerPtr<IAction>()});
            Call(m_frames.back(), [this](IAction& a) { a.InitAction(m_view); });
            continue;
        }
        if (IsRunning(top)) {
            break;
        }
        EndTop();
    }
    m_settling = false;
}

void ActionStack::SettleAll()
{
    // A settle may close views; work on a copy.
    const std::vector<ActionStack*> stacks = AllStacks();
    for (ActionStack* stack : stacks) {
        auto& live = AllStacks();
        if (std::find(live.begin(), live.end(), stack) != live.end()) {
            stack->Settle();
        }
    }
}

bool ActionStack::RequestChild(const IAction* parent, OwnerPtr<IAction> child)
{
    if (!child) {
        return false;
    }
    for (ActionStack* stack : AllStacks()) {
        if (Frame* frame = stack->FindFrame(parent)) {
            if (frame->pendingChild) {
                DBG_WARN(L"已有待启动的子动作，被新的子动作替换", L"host", L"2026-12-26");
            }
            frame->pendingChild = std::move(child);
            if (s_callDepth == 0) {
                PostSettle();
            }
            return true;
        }
    }
    DBG_WARN(L"父动作未在运行，子动作无法启动", L"host", L"2026-12-26");
    return false;
}

void ActionStack::OnStatusMarked(const IAction* action)
{
    if (s_callDepth == 0 && FindViewOf(action)) {
        PostSettle();
    }
}

UiView* ActionStack::FindViewOf(const IAction* action)
{
    for (ActionStack* stack : AllStacks()) {
        if (stack->FindFrame(action)) {
            return stack->m_view;
        }
    }
    return nullptr;
}

void ActionStack::DispatchMouse(double x, double y, bool (IAction::*handler)(IUiView*, const Vector3d&))
{
    m_view->SetLastMousePosition(x, y);
    Settle();
    if (m_frames.empty()) {
        return;
    }
    const Vector3d world = m_view->ScreenToWorkPlane(x, y);
    Call(m_frames.back(), [this, handler, &world](IAction& a) { (a.*handler)(m_view, world); });
    Settle();
}

void ActionStack::MouseMove(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnMovePoint);
}

void ActionStack::LButtonDown(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnLButtonDown);
}

void ActionStack::LButtonUp(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnLButtonUp);
}

void ActionStack::LButtonDoubleClick(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnLButtonDoubleClick);
}

void ActionStack::RButtonDown(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnRButtonDown);
}

void ActionStack::RButtonUp(double x, double y)
{
    DispatchMouse(x, y, &IAction::OnRButtonUp);
}

void ActionStack::KeyDown(int key)
{
    Settle();
    if (m_frames.empty()) {
        return;
    }
    IAction* target = m_frames.back().action.get();
    bool taken = false;
    Call(m_frames.back(), [this, key, &taken](IAction& a) { taken = a.OnKeyDown(m_view, key); });
    // An Escape that nobody took cancels the action, so that none is left hanging.
    Frame* frame = FindFrame(target);
    if (key == ActionKeys::Escape && !taken && frame && frame == &m_frames.back() && IsRunning(*frame) &&
        !frame->pendingChild) {
        Call(*frame, [](IAction& a) { a.ActionCancelled(); });
        if (Frame* again = FindFrame(target)) {
            again->forcedEnd = true;
        }
    }
    Settle();
}

void ActionStack::KeyUp(int key)
{
    Settle();
    if (m_frames.empty()) {
        return;
    }
    Call(m_frames.back(), [this, key](IAction& a) { a.OnKeyUp(m_view, key); });
    Settle();
}

void ActionStack::Command(const std::wstring& commandId)
{
    Settle();
    if (m_frames.empty()) {
        return;
    }
    Call(m_frames.back(), [this, &commandId](IAction& a) { a.OnCommand(m_view, commandId); });
    Settle();
}

} // namespace rask::host
