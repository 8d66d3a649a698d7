#pragma once

#include "rask/Vector3d.h"
#include "rask/testing/TestingExport.h"

namespace rask {
class IAction;
class IUiView;
} // namespace rask

namespace rask::testing {

// Sends view events the way the window does: to the view's running action (its innermost child first).
// Screen coordinates have their origin at the upper left of the view. Events to a view whose document was
// closed reach nothing.
class RASK_TESTING_EXPORT EventDriver
{
public:
    // The current view when null.
    explicit EventDriver(IUiView* view = nullptr);

    // The events at a world point go to its pixel; false, and no event, when the view has none for it
    // (see WorldToScreen).
    void MoveTo(int x, int y);
    bool MoveToWorld(const Vector3d& world);
    void LButtonDown(int x, int y);
    void LButtonUp(int x, int y);
    void Click(int x, int y);
    bool ClickWorld(const Vector3d& world);
    void LButtonDoubleClick(int x, int y);
    void RButtonClick(int x, int y);
    bool RButtonClickWorld(const Vector3d& world);
    void KeyDown(int key);
    void KeyUp(int key);
    void PressKey(int key);
    void PressEscape();
    void SendCommand(const wchar_t* commandId);

    // The screen pixel of a world point in the driver's view. False, with 0 0, without an open view or
    // when the pixel lies beyond the int range (no event could name it).
    bool WorldToScreen(const Vector3d& world, int& x, int& y) const;
    // Actions running in the view (children included).
    int GetActionDepth() const;
    IAction* GetInnermostAction() const;
    // Null when there is none, or its document was closed.
    IUiView* GetView() const;

private:
    IUiView* m_view;
};

} // namespace rask::testing
