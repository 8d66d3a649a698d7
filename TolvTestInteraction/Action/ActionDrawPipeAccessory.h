#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/IPickPointAction.h"
#include "rask/OwnerPtr.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"
#include "tolv/ActionDrawTolvInstanceBase.h"

#include <vector>

namespace rask {
class IUiView;
}

namespace tolv {

class IMepDevice;

// Places pipe accessories of one type at picked points, one per pick; one placed on a pipe is joined into
// it by its first connector. The pipe under the cursor is picked through a filter that admits only pipes.
// Other modules construct it with a category of their own.
class TOLVTESTINTERACTION_EXPORT ActionDrawPipeAccessory : public ActionDrawTolvInstanceBase
{
public:
    TOLVTESTINTERACTION_EXPORT ActionDrawPipeAccessory(const rask::UniIdentity& category, int presetIndex,
                                                       const rask::ElementId& familyId,
                                                       const rask::ElementId& typeId);
    ~ActionDrawPipeAccessory() override;

    void InitAction(rask::IUiView* pCurrentView) override;
    void OnChildActionFinished(rask::IUiView* pCurrentView, const rask::ActionOutput& childOutput) override;
    void UpdatePresetParameters() const override;

private:
    IMepDevice* CreatePipeAccessory(bool firstFlag, bool secondFlag,
                                    rask::ElementCreationOptions option) const;
    void GettingInstancePlacePoint();
    void PreviewByPlacePoint(rask::IUiView* pCurrentView, const rask::Vector3d& pos,
                             const rask::Vector3d& rawPos);

    // Written by the pick child, never read.
    std::vector<rask::Vector3d> m_pickedPoints;
    // Handed to the pick child as its snap.
    rask::OwnerPtr<rask::ISnap> m_opSnap;
};

} // namespace tolv
