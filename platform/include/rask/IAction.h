/*
 * Defines the contract between the host and a piece of interactive work. The host passes in view,
 * mouse, key and command events, and the bool handlers answer whether the event was taken. The
 * outcome is read through GetActionOutput, and a parent action receives its child's outcome in
 * OnChildActionFinished. Apart from the destructor the members of IAction are pure virtual, so a
 * concrete action has to implement even the events it ignores.
 */
#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask {

class IUiView;
class IUiDocument;

enum class ActionFinishStatus : int
{
    Running = 0,
    Finished = 1,
    Cancelled = 2
};

// What an ended child action hands its parent.
struct RASK_EXPORT ActionOutput
{
    // Starts as Running, so an action must set Finished or Cancelled itself before its output
    // reads as ended.
    ActionFinishStatus status = ActionFinishStatus::Running;
    std::wstring commandId;
};

// Key codes the host passes to actions.
struct RASK_EXPORT ActionKeys
{
    static constexpr int Enter = 13;
    static constexpr int Escape = 27;
    static constexpr int Space = 32;
    // 46 is also the character code of a full stop, so compare it with key codes, not with typed
    // characters.
    static constexpr int Delete = 46;
};

// Interactive work the host drives with view events. Handlers return true when they took the event.
class RASK_EXPORT IAction
{
public:
    virtual ~IAction();
    virtual void InitAction(IUiView* pCurrentView) = 0;
    virtual void ActionCancelled() = 0;
    // Returned by reference: the action must keep the output in a member, as a local would dangle.
    virtual const ActionOutput& GetActionOutput() const = 0;
    virtual bool OnLButtonDown(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnLButtonUp(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnLButtonDoubleClick(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnRButtonDown(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnRButtonUp(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnMovePoint(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual bool OnKeyDown(IUiView* pCurrentView, int key) = 0;
    virtual bool OnKeyUp(IUiView* pCurrentView, int key) = 0;
    virtual bool OnReceiveViewInputData(IUiView* pCurrentView, const std::wstring& data) = 0;
    virtual bool OnCommand(IUiView* pCurrentView, const std::wstring& commandId) = 0;
    virtual void OnViewSwitched(IUiView* pCurrentView) = 0;
    virtual bool PreviewViewSwitched(IUiView* pCurrentView) = 0;
    virtual void OnChildActionFinished(IUiView* pCurrentView, const ActionOutput& childOutput) = 0;
    virtual std::wstring GetCursorPath() const = 0;
    virtual std::wstring GetMouseTooltipMessage() const = 0;
    virtual void PrepareContextMenu(IUiView* pCurrentView) = 0;
    virtual std::wstring GetPromptMessage() const = 0;
    // Both limits come back through the reference parameters, so callers should initialise them
    // and check the bool result.
    virtual bool GetValidRangeOfLength(double& minLength, double& maxLength) const = 0;
    virtual bool GetValidRangeOfAngle(double& minAngle, double& maxAngle) const = 0;
    virtual bool PreviewKeyEvent(IUiView* pCurrentView, int key) = 0;
    virtual bool PreviewMouseEvent(IUiView* pCurrentView, const Vector3d& pos) = 0;
    // Gets no view, unlike OnCommand, so an answer that depends on one needs a view the action
    // stored earlier.
    virtual bool PreviewCommand(const std::wstring& commandId) = 0;
    virtual void SetCommandId(const std::wstring& commandId) = 0;
    virtual const std::wstring& GetCommandId() const = 0;
    virtual void OnMoveCallback(IUiView* pCurrentView, const Vector3d& pos) = 0;
    virtual void SetUiDocument(IUiDocument* pUiDocument) = 0;
};

} // namespace rask
