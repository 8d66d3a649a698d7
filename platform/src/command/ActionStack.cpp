/*
 * Runs the actions of each view as a stack of frames, sending input to the top frame and changing
 * which frame is on top mainly between calls. An event settles the stack, goes through Call to the
 * innermost action, then settles again; Settle is where requested children are pushed and finished
 * frames are popped. Cancelled frames pass through m_doomed, so an action outlives a call into it
 * that is still unwinding. The lists of stacks and of running calls are shared by all views, which
 * lets an action be found without knowing its view.
 */
#include "command/ActionStack.h"

#include "foundation/HostCallScope.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IPropertyPanelEventHandler.h"
#include "ui/HostUiServices.h"
#include "ui/UiDocument.h"
#include "ui/UiView.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <memory>

namespace rask::host {

namespace {

// Plain pointers: the constructor adds one and the destructor removes it, so a listed stack is a
// live one.
std::vector<ActionStack*>& AllStacks()
{
    static NeverDestroyed<std::vector<ActionStack*>> stacks;
    return stacks.get();
}

// The actions whose calls are running now, outermost first.
std::vector<const IAction*>& RunningActions()
{
    static NeverDestroyed<std::vector<const IAction*>> running;
    return running.get();
}

// The stacks the views own, made on first use.
std::vector<std::unique_ptr<ActionStack>>& OwnedStacks()
{
    static NeverDestroyed<std::vector<std::unique_ptr<ActionStack>>> stacks;
    return stacks.get();
}

// Closed only cancels the actions and keeps the stack; any other event that gets this far destroys
// the stack if OwnedStacks holds it.
void OnViewEvent(UiView& view, ViewEvent event)
{
    ActionStack* stack = ActionStack::Find(&view);
    if (!stack) {
        return;
    }
    if (event == ViewEvent::Closed) {
        stack->CancelAll();
        return;
    }
    // Still listed while it goes: its actions' last calls may look for their view.
    auto& owned = OwnedStacks();
    auto found = std::find_if(owned.begin(), owned.end(),
                              [stack](const std::unique_ptr<ActionStack>& s) { return s.get() == stack; });
    if (found != owned.end()) {
        // Moved out before the erase, so the destructor runs when the list is whole again and a
        // last call may add a stack for another view.
        std::unique_ptr<ActionStack> gone = std::move(*found);
        owned.erase(found);
    }
}

// The innermost running action of the view that listens to the panel (a placement listens while its pick
// child runs) is called like a view event would call it.
bool TellPanelListener(UiView& view, const PanelEventTell& tell)
{
    ActionStack* stack = ActionStack::Find(&view);
    // A copy of the pointers. The loop returns right after its call, so it reads none of them once
    // that call may have ended actions.
    const std::vector<IAction*> actions = stack ? stack->GetActions() : std::vector<IAction*>();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        if (dynamic_cast<IPropertyPanelEventHandler*>(*it)) {
            stack->CallAction(
                *it, [&tell](IAction& action) { tell(dynamic_cast<IPropertyPanelEventHandler&>(action)); });
            return true;
        }
    }
    return false;
}

// The comma expression makes both registrations run during static initialization; the constant
// exists only to carry them.
const bool s_listening = (AddViewListener(&OnViewEvent), SetPanelEventDispatcher(&TellPanelListener), true);

bool s_settlePosted = false;
bool s_dispatcherHooked = false;

// A modeless dialog's slot may mark a status or start a child between view events: settle after the
// Qt event that ran it.
void HookEventDispatcher()
{
    // Start tries this each time until both the application and its dispatcher exist; the flag
    // then prevents a second connection.
    if (s_dispatcherHooked || !QCoreApplication::instance()) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                         [] { ActionStack::SettleAll(); });
        s_dispatcherHooked = true;
    }
}

// Merges requests: while one settle is queued, later ones return early, so three marks in one
// event lead to one SettleAll.
void PostSettle()
{
    if (s_settlePosted || !QCoreApplication::instance()) {
        return;
    }
    s_settlePosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // Cleared first, so that a status marked while SettleAll runs can queue another.
            s_settlePosted = false;
            ActionStack::SettleAll();
        },
        Qt::QueuedConnection);
}

} // namespace

ActionStack::ActionStack(UiView* view) : m_view(view)
{
    AllStacks().push_back(this);
    HostCallScope::SetSettle(&ActionStack::SettleAll);
}

ActionStack::~ActionStack()
{
    CancelAll();
    // Frames that CancelAll left waiting go here, since no later Settle of this stack will come.
    DestroyDoomed();
    auto& stacks = AllStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

ActionStack& ActionStack::For(UiView& view)
{
    if (ActionStack* stack = Find(&view)) {
        return *stack;
    }
    // The unique_ptr keeps the stack's address fixed when the vector grows, so the returned
    // reference survives later additions.
    OwnedStacks().push_back(std::make_unique<ActionStack>(&view));
    return *OwnedStacks().back();
}

ActionStack* ActionStack::Find(const UiView* view)
{
    for (ActionStack* stack : AllStacks()) {
        if (stack->m_view == view) {
            return stack;
        }
    }
    return nullptr;
}

IAction* ActionStack::GetInnermost() const
{
    return m_frames.empty() ? nullptr : m_frames.back().action.get();
}

std::vector<IAction*> ActionStack::GetActions() const
{
    std::vector<IAction*> actions;
    for (const Frame& frame : m_frames) {
        actions.push_back(frame.action.get());
    }
    return actions;
}

// forcedEnd outranks the action's own status: an action the host has ended counts as over even if
// it still reports Running.
bool ActionStack::IsRunning(const Frame& frame) const
{
    return !frame.forcedEnd && frame.action->GetActionOutput().status == ActionFinishStatus::Running;
}

// The pointer goes stale when m_frames grows or shrinks, so code that needs the frame after a call
// into an action looks it up again.
ActionStack::Frame* ActionStack::FindFrame(const IAction* action)
{
    for (Frame& frame : m_frames) {
        if (frame.action.get() == action) {
            return &frame;
        }
    }
    return nullptr;
}

ActionStack::Frame* ActionStack::FindDoomed(const IAction* action)
{
    for (Frame& frame : m_doomed) {
        if (frame.action.get() == action) {
            return &frame;
        }
    }
    return nullptr;
}

bool ActionStack::IsInCall(const IAction* action)
{
    const auto& running = RunningActions();
    return std::find(running.begin(), running.end(), action) != running.end();
}

void ActionStack::Call(IAction* action, const std::function<void(IAction&)>& call)
{
    const Frame* called = FindFrame(action);
    // An action being cancelled is already in m_doomed, and its ActionCancelled must still run
    // under its own owner.
    called = called ? called : FindDoomed(action);
    RunningActions().push_back(action);
    bool ok = false;
    {
        const CallOwnerScope owner(called ? called->owner.Get() : CurrentCallOwner());
        ok = RunBehindBarrier(L"动作", [&] { call(*action); });
    }
    RunningActions().pop_back();
    if (!ok) {
        // Looked up afresh, since the call may have moved the frame to m_doomed or made the vector
        // reallocate.
        if (Frame* frame = FindFrame(action)) {
            frame->threw = true;
        } else if (Frame* doomed = FindDoomed(action)) {
            doomed->threw = true;
        }
    }
    // An outer call into the same action finishes what this one left.
    if (!IsInCall(action)) {
        // If A is called from inside A, the list ends in A, A: the inner return leaves one A and
        // skips this, the outer return leaves none and gets here.
        AfterCall(action);
    }
}

// Carries out what was only flagged during the call: threw means cancel, force the end and roll
// back, while cancelDue means cancel only. The action's own frame is not removed here; that is
// left to Settle.
void ActionStack::AfterCall(IAction* action)
{
    Frame* frame = FindFrame(action);
    const bool onStack = frame != nullptr;
    if (!frame) {
        frame = FindDoomed(action);
    }
    if (!frame || (!frame->threw && !frame->cancelDue)) {
        return;
    }
    const bool threw = frame->threw;
    // Copied out, because the calls below can move or destroy the frame.
    const DocumentMarks startMarks = frame->startMarks;
    const CallOwner owner = frame->owner.Get();
    // Cleared before ActionCancelled, whose own Call comes back here and would otherwise repeat
    // the work. If ActionCancelled throws, threw is set anew and that inner pass rolls back too,
    // but cancelled keeps the action from being told twice.
    frame->threw = false;
    frame->cancelDue = false;
    // Subtracting data() gives the frame's index: a thrower at index 1 of 3 frames cancels from 2
    // up and stays on the stack itself, so that EndTop can still report its end to a parent.
    if (onStack && threw) {
        // Its children end with it.
        CancelFrom(static_cast<std::size_t>(frame - m_frames.data()) + 1);
        // Their ActionCancelled may have taken this one off the stack as well (a pop, a close).
        frame = FindFrame(action);
        if (frame) {
            frame->forcedEnd = true;
        } else {
            frame = FindDoomed(action);
        }
    }
    if (frame && !frame->cancelled) {
        frame->cancelled = true;
        Call(action, [](IAction& a) { a.ActionCancelled(); });
        // Removes what ActionCancelled may have drawn.
        m_view->ClearTempGraphics(action);
    }
    if (threw) {
        // Transactions nest and have no owner: those opened since it started go. Of the groups only its
        // own go (the barrier of the call that threw has ended those opened in that call): a group that
        // another owner opened in another call since, such as a command run while it waited, stays.
        startMarks.RestoreTransactions();
        AbortOpenGroupsOf(owner);
    }
}

void ActionStack::Push(OwnerPtr<IAction> action, bool isChild)
{
    IAction* raw = action.get();
    raw->SetUiDocument(m_view->GetHostUiDocument());
    Frame frame;
    frame.action = std::move(action);
    frame.isChild = isChild;
    // Taken before InitAction, so that whatever InitAction opens counts as opened since the start.
    frame.startMarks = DocumentMarks::Take();
    // On the stack before InitAction runs, so that a child request or an exception from it finds
    // the frame.
    m_frames.push_back(std::move(frame));
    Call(raw, [this](IAction& a) { a.InitAction(m_view); });
}

void ActionStack::Start(OwnerPtr<IAction> action)
{
    const HostCallScope scope;
    if (!action) {
        return;
    }
    HookEventDispatcher();
    Push(std::move(action), false);
    // Deals with an action that already finished or asked for a child in InitAction.
    Settle();
}

void ActionStack::CancelAll()
{
    const HostCallScope scope;
    CancelFrom(0);
}

void ActionStack::CancelFrom(std::size_t index)
{
    // The size is read again each round, since ActionCancelled may itself change the stack.
    while (m_frames.size() > index) {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        IAction* action = frame.action.get();
        m_view->ClearTempGraphics(action);
        if (IsInCall(action)) {
            // Told once the running call into it returns, so that it is never cancelled inside itself.
            frame.cancelDue = !frame.cancelled;
            m_doomed.push_back(std::move(frame));
            continue;
        }
        const bool tell = !frame.cancelled;
        // Set before the call, so that AfterCall sends no second ActionCancelled if this one
        // throws.
        frame.cancelled = true;
        m_doomed.push_back(std::move(frame));
        if (tell) {
            Call(action, [](IAction& a) { a.ActionCancelled(); });
            m_view->ClearTempGraphics(action);
        }
        // Searched again by address, because the call may have changed m_doomed. While module code
        // runs the frame stays there for a later Settle.
        if (GetModuleCallDepth() == 0) {
            auto doomed = std::find_if(m_doomed.begin(), m_doomed.end(),
                                       [action](const Frame& f) { return f.action.get() == action; });
            if (doomed != m_doomed.end()) {
                Frame gone = std::move(*doomed);
                m_doomed.erase(doomed);
            }
        }
    }
}

// The frames are destroyed on return, when m_doomed is already empty, so a destructor that leads
// back here does not meet a half-destroyed list.
void ActionStack::DestroyDoomed()
{
    std::vector<Frame> doomed = std::move(m_doomed);
    m_doomed.clear();
}

// Needs a non-empty stack. The frame is popped first, so that the parent is the innermost action
// while it hears of the child's end and may ask for another child.
void ActionStack::EndTop()
{
    Frame ended = std::move(m_frames.back());
    m_frames.pop_back();
    m_view->ClearTempGraphics(ended.action.get());
    if (ended.isChild && !m_frames.empty()) {
        ActionOutput output = ended.action->GetActionOutput();
        // Cancelled by the host (an unhandled Escape, an exception): the parent is told so.
        if (ended.forcedEnd && output.status == ActionFinishStatus::Running) {
            // Only a status left at Running is replaced; one the action set itself reaches the
            // parent unchanged.
            output.status = ActionFinishStatus::Cancelled;
        }
        Call(m_frames.back().action.get(),
             [this, &output](IAction& parent) { parent.OnChildActionFinished(m_view, output); });
    }
    // The child goes after its parent has read what it left in the exchange record.
}

// Works from the top down until a running action is met. With child B finished above A, the first
// round pops B and tells A; if A then marks itself finished, the second round pops A, and if it
// asks for a new child, that child is pushed instead.
void ActionStack::Settle()
{
    // m_settling stops re-entry: a call made by the loop can lead back here, and a nested loop
    // would pop frames under this one.
    if (GetModuleCallDepth() > 0 || m_settling) {
        return;
    }
    m_settling = true;
    DestroyDoomed();
    while (!m_frames.empty()) {
        Frame& top = m_frames.back();
        if (top.pendingChild && (top.forcedEnd || top.cancelled)) {
            // An action the host ends starts no child.
            top.pendingChild.Reset();
        }
        // Checked before the status, so a finished action with a child waiting starts that child
        // first.
        if (top.pendingChild) {
            Push(std::move(top.pendingChild), true);
            // Push may have reallocated m_frames, so top must be fetched again.
            continue;
        }
        if (IsRunning(top)) {
            break;
        }
        EndTop();
    }
    DestroyDoomed();
    m_settling = false;
}

void ActionStack::SettleAll()
{
    const HostCallScope scope;
    // A settle may close views; work on a copy.
    const std::vector<ActionStack*> stacks = AllStacks();
    for (ActionStack* stack : stacks) {
        auto& live = AllStacks();
        // Tested by address before the pointer is used, since settling an earlier stack may have
        // destroyed this one.
        if (std::find(live.begin(), live.end(), stack) != live.end()) {
            stack->Settle();
        }
    }
}

// Only stores the child; the parent's stack pushes it when it next settles. False means the child
// is null or the parent is on no stack.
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
            // Inside module code the settling waits for the call to return; at depth 0 there is no
            // such call, so a settle is queued.
            if (GetModuleCallDepth() == 0) {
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
    // A mark on an action that is on no stack queues nothing.
    if (GetModuleCallDepth() == 0 && FindViewOf(action)) {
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
    const HostCallScope scope;
    // Recorded even when no action is there to receive the event.
    m_view->SetLastMousePosition(x, y);
    // Comes before the choice of target, so that a finished action still on top does not get the
    // event.
    Settle();
    if (m_frames.empty()) {
        return;
    }
    const Vector3d world = m_view->ScreenToWorkPlane(x, y);
    Call(m_frames.back().action.get(), [this, handler, &world](IAction& a) { (a.*handler)(m_view, world); });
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
    const HostCallScope scope;
    Settle();
    if (m_frames.empty()) {
        return;
    }
    IAction* target = m_frames.back().action.get();
    bool taken = false;
    Call(target, [this, key, &taken](IAction& a) { taken = a.OnKeyDown(m_view, key); });
    // An Escape that nobody took cancels the action, so that none is left hanging.
    Frame* frame = FindFrame(target);
    // The action must still be on top, running, without a waiting child and not yet cancelled. If
    // OnKeyDown threw, AfterCall has already set forcedEnd and cancelled, so it is not cancelled
    // again here.
    if (key == ActionKeys::Escape && !taken && frame && frame == &m_frames.back() && IsRunning(*frame) &&
        !frame->pendingChild && !frame->cancelled) {
        frame->cancelled = true;
        Call(target, [](IAction& a) { a.ActionCancelled(); });
        if (Frame* again = FindFrame(target)) {
            // Makes Settle pop the frame even if ActionCancelled left the status at Running.
            again->forcedEnd = true;
        }
    }
    Settle();
}

void ActionStack::KeyUp(int key)
{
    const HostCallScope scope;
    Settle();
    if (m_frames.empty()) {
        return;
    }
    Call(m_frames.back().action.get(), [this, key](IAction& a) { a.OnKeyUp(m_view, key); });
    Settle();
}

void ActionStack::Command(const std::wstring& commandId)
{
    const HostCallScope scope;
    Settle();
    if (m_frames.empty()) {
        return;
    }
    Call(m_frames.back().action.get(), [this, &commandId](IAction& a) { a.OnCommand(m_view, commandId); });
    Settle();
}

// Unlike the input events this does not settle first: the caller names its target, which need not
// be the innermost action.
bool ActionStack::CallAction(const IAction* action, const std::function<void(IAction&)>& call)
{
    const HostCallScope scope;
    Frame* frame = FindFrame(action);
    if (!frame) {
        return false;
    }
    Call(frame->action.get(), call);
    Settle();
    return true;
}

} // namespace rask::host
