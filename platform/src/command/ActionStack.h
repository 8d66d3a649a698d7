#pragma once

#include "command/ExceptionBarrier.h"
#include "model/CallOwner.h"
#include "rask/IAction.h"
#include "rask/OwnerPtr.h"
#include "rask/host/HostExport.h"

#include <functional>
#include <vector>

namespace rask::host {

class UiView;

// The running actions of one view; the command layer keeps one per view, made when first asked for and
// gone with the view. The actions of a view whose UI document closes are cancelled. The innermost one (the
// top of the stack) gets the events. A child started by an action runs until it ends, then its parent's
// OnChildActionFinished runs. An action ends when it has a finish status and no running child; this is
// checked when no call into module code runs, never inside one. A top-level action started while others run
// goes on top; the one below resumes when it ends.
//
// Every call into an action goes through Call. An action whose call throws gets ActionCancelled and
// ends, and what was open when it started (transactions, groups, on every live document) is restored. An
// action cancelled inside its own call leaves the stack at once and gets ActionCancelled when that call
// returns. No action is destroyed while a call into module code runs.
class RASK_HOST_EXPORT ActionStack
{
public:
    explicit ActionStack(UiView* view);
    ~ActionStack();
    // The view's stack, made on first use.
    static ActionStack& For(UiView& view);
    // Null when the view has none yet.
    static ActionStack* Find(const UiView* view);
    ActionStack(const ActionStack&) = delete;
    ActionStack& operator=(const ActionStack&) = delete;

    // The public operations open a host call scope: when they return the stack may be gone (its document
    // closed meanwhile), and nothing after the scope uses it.
    void Start(OwnerPtr<IAction> action);
    // Every action gets ActionCancelled, innermost first, and ends.
    void CancelAll();

    void MouseMove(double x, double y);
    void LButtonDown(double x, double y);
    void LButtonUp(double x, double y);
    void LButtonDoubleClick(double x, double y);
    void RButtonDown(double x, double y);
    void RButtonUp(double x, double y);
    void KeyDown(int key);
    void KeyUp(int key);
    void Command(const std::wstring& commandId);
    // Calls an action of this stack for an event from outside the view (the property panel), then
    // settles. False when the action is not on the stack.
    bool CallAction(const IAction* action, const std::function<void(IAction&)>& call);

    bool IsEmpty() const { return m_frames.empty(); }
    int GetDepth() const { return static_cast<int>(m_frames.size()); }
    IAction* GetInnermost() const;
    // Outermost first.
    std::vector<IAction*> GetActions() const;
    UiView* GetView() const { return m_view; }

    // Ends finished actions and starts requested children, unless a call into module code is running.
    void Settle();
    static void SettleAll();

    // Called by ActionBase.
    static bool RequestChild(const IAction* parent, OwnerPtr<IAction> child);
    static void OnStatusMarked(const IAction* action);
    // The view of the stack the action is on; null when it is on none (never started, or ended).
    static UiView* FindViewOf(const IAction* action);
    // A call into the action is running now.
    static bool IsInCall(const IAction* action);

private:
    struct Frame
    {
        // Owns the transaction groups and steps the action's calls make. It goes after the action, whose
        // destructor may still end its own groups, and aborts those left open.
        OwnedCallOwner owner;
        OwnerPtr<IAction> action;
        bool isChild = false;
        bool forcedEnd = false;
        // The host has called its ActionCancelled.
        bool cancelled = false;
        // Its ActionCancelled runs when the running call into it returns.
        bool cancelDue = false;
        // A call into it threw; dealt with when the outermost call into it returns.
        bool threw = false;
        OwnerPtr<IAction> pendingChild;
        // What was open when it started: after a throw, the transactions opened since are abandoned.
        DocumentMarks startMarks;
    };
    void Call(IAction* action, const std::function<void(IAction&)>& call);
    void AfterCall(IAction* action);
    void Push(OwnerPtr<IAction> action, bool isChild);
    // Cancels the frames from index up, innermost first.
    void CancelFrom(std::size_t index);
    void DispatchMouse(double x, double y, bool (IAction::*handler)(IUiView*, const Vector3d&));
    Frame* FindFrame(const IAction* action);
    Frame* FindDoomed(const IAction* action);
    bool IsRunning(const Frame& frame) const;
    void EndTop();
    void DestroyDoomed();

    UiView* m_view;
    std::vector<Frame> m_frames;
    // Off the stack, kept alive until no call into module code runs.
    std::vector<Frame> m_doomed;
    bool m_settling = false;
};

} // namespace rask::host
