#pragma once

#include "rask/IPickPointAction.h"
#include "rask/OwnerPtr.h"
#include "rask/Vector3d.h"
#include "tolv/TolvActionBase.h"

#include <functional>
#include <vector>

namespace rask {
class IGraphicsNodeGroup;
class IUiView;
} // namespace rask

namespace vem {

// Picks the point a linked model is placed at. While the cursor moves, the update callback gives the
// preview; a pick hands the point to the finished callback.
class PickLinkModelPlacementPointAction : public tolv::TolvActionBase
{
public:
    using PickPointFinishedCallback = std::function<void(rask::IUiView*, const rask::Vector3d&)>;
    using PickPointUpdateCallback =
        std::function<rask::OwnerPtr<rask::IGraphicsNodeGroup>(rask::IUiView*, const rask::Vector3d&)>;

    PickLinkModelPlacementPointAction() = default;
    ~PickLinkModelPlacementPointAction() override;

    void InitAction(rask::IUiView* pCurrentView) override;
    void ActionCancelled() override;
    void OnChildActionFinished(rask::IUiView* pCurrentView, const rask::ActionOutput& childOutput) override;
    virtual int GetPickCursorType() const;

    // False, and nothing stored, for an empty function.
    bool SetPickPointFinishedCallback(PickPointFinishedCallback callback);
    bool SetPickPointUpdateCallback(PickPointUpdateCallback callback);

private:
    void EnterGettingPickPointState();
    void OnPointUpdate(rask::IUiView* pCurrentView, const rask::Vector3d& pos, const rask::Vector3d& rawPos);

    PickPointFinishedCallback m_pickPointFinishedCallback;
    PickPointUpdateCallback m_pickPointUpdateCallback;
    // Written by the pick child.
    std::vector<rask::Vector3d> m_pickedPoints;
    rask::Vector3d m_pickedPoint;
    bool m_isPickCancelled = false;
    rask::OwnerPtr<rask::ISnap> m_snap;
};

} // namespace vem
