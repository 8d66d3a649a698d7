#pragma once

#include "tolv/TolvCommandBase.h"

// Unloads and deletes one link, given by "LinkDocumentTypeId", outside the undo history. Running actions
// end first: a placement of the link must not outlive it.
class DeleteLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    DeleteLinkModelCommand();
    ~DeleteLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool ShouldPopExistingActionsBeforeExecution() const override;
};

// Unloads and deletes every link of the document, outside the undo history. Running actions end first.
class ClearLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    ClearLinkModelCommand();
    ~ClearLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool ShouldPopExistingActionsBeforeExecution() const override;
};
