/*
 * Opens the link management dialog on the current document and returns no action once it is
 * closed; the command takes no parameters into account.
 */
#include "Link/VemLinkModelManagementCommand.h"

#include "Link/VemLinkModelManagementDlg.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/IAction.h"
#include "rask/ICommandManager.h"

LinkModelManagementCommand::LinkModelManagementCommand()
    : tolv::TolvCommandBase(L"VemLinkModelManagement", true)
{}

LinkModelManagementCommand::~LinkModelManagementCommand() = default;

bool LinkModelManagementCommand::IsEnabledImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

bool LinkModelManagementCommand::IsVisibleImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

rask::OwnerPtr<rask::IAction> LinkModelManagementCommand::ExecuteCommand(const rask::CommandParameters&)
{
    // exec blocks until the dialog closes, so a local object lives long enough. Its result is not
    // used.
    vem::SvLinkModelManagementDlg dialog(GetCurrentDocument(), nullptr);
    dialog.exec();
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, LinkModelManagementCommand)
