#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/ActionBase.h"
#include "rask/ElementId.h"
#include "rask/Vector3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rask {
class IDocument;
class IGraphicsPlane;
class IUiView;
} // namespace rask

// How a placement cycle finds where the instance goes.
enum class EnWayToSetupRelatedPlane : std::int32_t
{
    // Picked on the view's work plane.
    PickOnWorkPlane = 1
};

namespace tolv {

// Places instances of one family type, one per pick, on the work plane of the view. Each cycle creates the
// instance hidden inside a transaction group, lets a copy of its graphics follow the cursor, and on the
// pick moves and shows it and merges the group into one undo step; ending the pick aborts the open cycle.
class TOLVTESTINTERACTION_EXPORT ActionCreatePointFamilyInstance : public rask::ActionBase
{
public:
    TOLVTESTINTERACTION_EXPORT ActionCreatePointFamilyInstance(EnWayToSetupRelatedPlane way,
                                                               const rask::ElementId& familyId,
                                                               const std::wstring& typeName);
    ~ActionCreatePointFamilyInstance() override;

    void InitAction(rask::IUiView* pCurrentView) override;
    void OnChildActionFinished(rask::IUiView* pCurrentView, const rask::ActionOutput& childOutput) override;
    void ActionCancelled() override;

private:
    void SelectPosition(rask::IUiView* pCurrentView);
    // False when no pick child could be made.
    bool SelectPositionOnWorkPlane();
    void PreviewOnWorkPlane(rask::IUiView* pCurrentView, const rask::Vector3d& pos,
                            const rask::Vector3d& rawPos);
    void PreviewInstanceMoveOnPlane(rask::IDocument* pDoc, const rask::Vector3d& pos,
                                    rask::IGraphicsPlane* pPlane);
    bool MoveInstanceOnPlane(rask::IDocument* pDoc, const rask::Vector3d& pos, rask::IGraphicsPlane* pPlane,
                             rask::IUiView* pCurrentView);
    // Ends the open cycle: its group is aborted on the document it was started on, with the hidden
    // instance created in it.
    void AbortCycle();

    bool m_isPickEnded = false;
    rask::Vector3d m_placePoint;
    EnWayToSetupRelatedPlane m_way;
    int m_groupId = -1;
    rask::ElementId m_instanceId = rask::ElementId::InvalidID;
    rask::ElementId m_familyId;
    std::wstring m_typeName;
    // Handed to the pick child; never read.
    std::vector<rask::Vector3d> m_pickedPoints;
    // Where the open group was started, with the document's run-time id: the group is aborted there, and
    // only while that document is still open.
    rask::IDocument* m_groupDocument = nullptr;
    int m_groupDocumentRuntimeId = -1;
};

} // namespace tolv
