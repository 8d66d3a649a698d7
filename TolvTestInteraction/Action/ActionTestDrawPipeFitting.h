#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"
#include "tolv/ActionDrawTolvInstanceBase.h"

#include <vector>

namespace rask {
class IUiView;
}

namespace tolv {
class IPipeFitting;
}

// Places pipe fittings at picked points, one per pick, each joined to the pipe it is placed on; a preview
// follows the cursor.
class TOLVTESTINTERACTION_EXPORT ActionDrawPipeFitting : public ActionDrawTolvInstanceBase
{
public:
    TOLVTESTINTERACTION_EXPORT ActionDrawPipeFitting(const rask::UniIdentity& category, int presetIndex,
                                                     const rask::ElementId& familyId,
                                                     const rask::ElementId& typeId);
    TOLVTESTINTERACTION_EXPORT ActionDrawPipeFitting();
    ~ActionDrawPipeFitting() override;

    void InitAction(rask::IUiView* pCurrentView) override;
    void OnChildActionFinished(rask::IUiView* pCurrentView, const rask::ActionOutput& childOutput) override;
    void UpdatePresetParameters() const override;

private:
    tolv::IPipeFitting* CreatePipeFitting(bool firstFlag, bool secondFlag,
                                          rask::ElementCreationOptions option) const;
    void GettingInstancePlacePoint();
    void PreviewByPlacePoint(rask::IUiView* pCurrentView, const rask::Vector3d& pos,
                             const rask::Vector3d& rawPos);

    // Written by the pick child.
    std::vector<rask::Vector3d> m_pickedPoints;
};
