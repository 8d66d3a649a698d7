#pragma once

#include "rask/OwnerPtr.h"
#include "rask/Vector3d.h"
#include "tolv/TolvActionBase.h"

#include <QPointer>

namespace rask {
class IElement;
class IGraphicsElementShape;
class IUiView;
} // namespace rask

namespace tolv {

class SnapshotValidatorDlg;

// Frames the snapshot area with a drag in the view while its modeless dialog collects the tolerance and
// the mode; the dialog ends the action.
class SnapshotValidatorAction : public TolvActionBase
{
public:
    SnapshotValidatorAction();
    ~SnapshotValidatorAction() override;

    void InitAction(rask::IUiView* pCurrentView) override;
    bool OnLButtonDown(rask::IUiView* pCurrentView, const rask::Vector3d& pos) override;
    bool OnLButtonUp(rask::IUiView* pCurrentView, const rask::Vector3d& pos) override;
    bool OnMovePoint(rask::IUiView* pCurrentView, const rask::Vector3d& pos) override;
    bool OnKeyDown(rask::IUiView* pCurrentView, int key) override;

    // Deletes both frames.
    void ClearSnapShotBourndaries();
    // A dashed frame across the view direction with corners at start and current; empty on failure.
    rask::OwnerPtr<rask::IGraphicsElementShape> CreatRectangleGrep(rask::IUiView* pCurrentView,
                                                                   const rask::Vector3d& start,
                                                                   const rask::Vector3d& current);
    // The frames go and the action ends.
    void FinishPick();

    // Written by the dialog.
    void SetOffScreen(bool offScreen) { m_isOffScreen = offScreen; }
    bool IsOffScreen() const { return m_isOffScreen; }

private:
    rask::IElement* CreateFrameElement() const;

    // Guarded: the main window, its parent, may go first.
    QPointer<SnapshotValidatorDlg> m_dlg;
    rask::Vector3d m_startPoint;
    rask::IElement* m_pSnapShotBoundaryElement = nullptr;
    rask::IElement* m_pRubberBandElement = nullptr;
    bool m_isPicking = false;
    bool m_isOffScreen = false;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};

} // namespace tolv
