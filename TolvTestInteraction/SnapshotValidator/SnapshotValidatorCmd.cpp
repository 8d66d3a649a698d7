/*
 * Registers with the module a command that does no work itself but hands the host a new
 * SnapshotValidatorAction to run.
 */
#include "SnapshotValidator/SnapshotValidatorCmd.h"

#include "SnapshotValidator/SnapshotValidatorAction.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/IAction.h"

namespace tolv {

SnapshotValidatorCmd::SnapshotValidatorCmd() : TolvCommandBase(L"tolvSnapshotValidatorCmd", false) {}

SnapshotValidatorCmd::~SnapshotValidatorCmd() = default;

rask::OwnerPtr<rask::IAction> SnapshotValidatorCmd::ExecuteCommand(const rask::CommandParameters&)
{
    return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<SnapshotValidatorAction>());
}

// False keeps the host from popping the running action first, which is what lets it resume.
bool SnapshotValidatorCmd::ShouldPopExistingActionsBeforeExecution() const
{
    return false;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::SnapshotValidatorCmd)
