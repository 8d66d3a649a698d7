#pragma once

#include "rask/ElementId.h"
#include "rask/OwnerPtr.h"
#include "rask/Vector3d.h"
#include "tolv/TolvCommandBase.h"

namespace rask {
class IGraphicsNodeGroup;
class IUiView;
} // namespace rask

// Places a link element of the link type given by "LinkDocumentTypeId", by the placement type given by
// "LinkModePlacementType" or chosen in the placement dialog. The manual types pick the point first.
class CreateLinkDocumentElementCommand final : public tolv::TolvCommandBase
{
public:
    CreateLinkDocumentElementCommand();
    ~CreateLinkDocumentElementCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override;
    bool IsVisibleImpl() const override;

    // Places the link at the picked point in one undo step, with the link type and placement type of the
    // latest run.
    void OnPickPointFinishedCallback(rask::IUiView* pCurrentView, const rask::Vector3d& point);
    // The preview of the link placed at the point; the model is left as it was.
    rask::OwnerPtr<rask::IGraphicsNodeGroup> OnPickPointUpdateCallback(rask::IUiView* pCurrentView,
                                                                       const rask::Vector3d& point);

private:
    // What one run chose. Its pick keeps it: the command may run again while the pick waits.
    struct RunChoice
    {
        rask::ElementId linkDocumentTypeId;
        int placementType;
    };
    void PlaceAtPickedPoint(const RunChoice& run, rask::IUiView* pCurrentView, const rask::Vector3d& point);
    rask::OwnerPtr<rask::IGraphicsNodeGroup> PreviewAtPoint(const RunChoice& run, rask::IUiView* pCurrentView,
                                                            const rask::Vector3d& point);

    rask::ElementId m_linkDocumentTypeId = rask::ElementId::Create(-1);
    int m_placementType = 0;
};
