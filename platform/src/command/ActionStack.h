#pragma once

#include "model/CallOwner.h"
#include "rask/IAction.h"
#include "rask/OwnerPtr.h"

#include <functional>
#include <vector>

namespace rask::host {

class UiView;

// The running actions of one view. The innermost one (the top of the stack) gets the events. A child
// started by an action runs until it ends, then its parent's OnChildActionFinished runs. An action ends
// when it has a finish status and no running child; this is checked after every call into an action
// returns, never inside it. A top-level action started while others run goes on top; the one below
// resumes when it ends.
class ActionStack
{
public:
    explicit ActionStack(UiView* view);
    ~ActionStack();
    ActionStack(const ActionStack&) = delete;
    ActionStack& operator=(const ActionStack&) = delete;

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

    bool IsEmpty() const { return m_frames.empty(); }
    int GetDepth() const { return static_cast<int>(m_frames.size()); }
    IAction* GetInnermost() const;
    UiView* GetView() const { return m_view; }

    // Ends finished actions and starts requested children, unless a call into an action is running.
    void Settle();
    static void SettleAll();

    // Called by ActionBase.
    static bool RequestChild(const IAction* parent, OwnerPtr<IAction> child);
    static void OnStatusMarked(const IAction* action);
    static UiView* FindViewOf(const IAction* action);

private:
    struct Frame
    {
        OwnerPtr<IAction> action;
        bool isChild = false;
        bool forcedEnd = false;
        OwnerPtr<IAction> pendingChild;
        // Owns the transaction groups and steps the action's calls make.
        CallOwner owner = NewCallOwner();
    };
    void Call(Frame& frame, const std::function<void(IAction&)>& call);
    void DispatchMouse(double x, double y, bool (IAction::*handler)(IUiView*, const Vector3d&));
    Frame* FindFrame(const IAction* action);
    bool IsRunning(const Frame& frame) const;
    void EndTop();

    UiView* m_view;
    std::vector<Frame> m_frames;
    // Cancelled while a call was running; destroyed once it returns.
    std::vector<OwnerPtr<IAction>> m_doomed;
    bool m_settling = false;
};

} // namespace rask::host
