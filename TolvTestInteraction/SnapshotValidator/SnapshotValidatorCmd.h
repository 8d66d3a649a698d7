#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

namespace tolv {

// Starts the snapshot capture over whatever action runs: that one resumes when the capture ends.
class TOLVTESTINTERACTION_EXPORT SnapshotValidatorCmd final : public TolvCommandBase
{
public:
    SnapshotValidatorCmd();
    ~SnapshotValidatorCmd() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool ShouldPopExistingActionsBeforeExecution() const override;
};

} // namespace tolv
