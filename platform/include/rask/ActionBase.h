#pragma once

#include "rask/IAction.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IDocument;
class IGraphicsNodeGroup;
class IGraphicsElementShape;
class ISnapCandidatesPreprocessor;

// Default behaviour of an action: every event handler takes nothing (returns false), so an Escape that
// the action does not handle makes the host cancel it.
class RASK_EXPORT ActionBase : public IAction
{
public:
    ActionBase();
    ~ActionBase() override;
    ActionBase(const ActionBase&) = delete;
    ActionBase& operator=(const ActionBase&) = delete;

    void InitAction(IUiView* pCurrentView) override;
    void ActionCancelled() override;
    const ActionOutput& GetActionOutput() const override { return m_output; }
    bool OnLButtonDown(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnLButtonUp(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnLButtonDoubleClick(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnRButtonDown(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnRButtonUp(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnMovePoint(IUiView* pCurrentView, const Vector3d& pos) override;
    bool OnKeyDown(IUiView* pCurrentView, int key) override;
    bool OnKeyUp(IUiView* pCurrentView, int key) override;
    bool OnReceiveViewInputData(IUiView* pCurrentView, const std::wstring& data) override;
    bool OnCommand(IUiView* pCurrentView, const std::wstring& commandId) override;
    void OnViewSwitched(IUiView* pCurrentView) override;
    bool PreviewViewSwitched(IUiView* pCurrentView) override;
    void OnChildActionFinished(IUiView* pCurrentView, const ActionOutput& childOutput) override;
    std::wstring GetCursorPath() const override;
    std::wstring GetMouseTooltipMessage() const override;
    void PrepareContextMenu(IUiView* pCurrentView) override;
    std::wstring GetPromptMessage() const override { return m_prompt; }
    bool GetValidRangeOfLength(double& minLength, double& maxLength) const override;
    bool GetValidRangeOfAngle(double& minAngle, double& maxAngle) const override;
    bool PreviewKeyEvent(IUiView* pCurrentView, int key) override;
    bool PreviewMouseEvent(IUiView* pCurrentView, const Vector3d& pos) override;
    bool PreviewCommand(const std::wstring& commandId) override;
    void SetCommandId(const std::wstring& commandId) override;
    const std::wstring& GetCommandId() const override { return m_output.commandId; }
    void OnMoveCallback(IUiView* pCurrentView, const Vector3d& pos) override;
    void SetUiDocument(IUiDocument* pUiDocument) override { m_pUiDocument = pUiDocument; }

    void SetPromptMessage(const std::wstring& prompt);
    void SetCursorType(int cursorType) { m_cursorType = cursorType; }
    int GetCursorType() const { return m_cursorType; }
    // The host starts the child after the current call returns; it then gets the events until it ends,
    // and this action's OnChildActionFinished runs.
    void StartChildAction(OwnerPtr<IAction> child);
    // 1 finished, 2 cancelled. The host ends the action once no child of it runs.
    void MarkFinishStatus(ActionFinishStatus status);
    void MarkFinishStatus(int status) { MarkFinishStatus(static_cast<ActionFinishStatus>(status)); }
    ActionFinishStatus GetFinishStatus() const { return m_output.status; }
    bool IsFinished() const { return m_output.status != ActionFinishStatus::Running; }

    // What the action's picks use to shape snap candidates; null: no preprocessing.
    ISnapCandidatesPreprocessor* GetSnapCandidatesPreprocessor() const { return m_snapPreprocessor; }
    void SetSnapCandidatesPreprocessor(ISnapCandidatesPreprocessor* preprocessor)
    {
        m_snapPreprocessor = preprocessor;
    }

    IUiDocument* GetUiDocument() const;
    IDocument* GetDoc() const;
    IUiView* GetView() const;
    void UpdateView();
    // Replace this action's temporary graphics in its view. An action that is on no view's stack (not
    // started yet, or ended, also inside its own call) draws nothing: refused with a debug warning.
    void CleanupTempGraphicsShape();
    void DrawTempGraphicsNodeGroup(OwnerPtr<IGraphicsNodeGroup> group);
    void DrawTempGraphicsElementShape(OwnerPtr<IGraphicsElementShape> shape);

private:
    ActionOutput m_output;
    std::wstring m_prompt;
    int m_cursorType = 0;
    IUiDocument* m_pUiDocument = nullptr;
    ISnapCandidatesPreprocessor* m_snapPreprocessor = nullptr;
};

} // namespace rask
