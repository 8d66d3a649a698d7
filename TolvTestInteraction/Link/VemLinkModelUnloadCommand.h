#pragma once

#include "tolv/TolvCommandBase.h"

// Unloads one link, given by "LinkDocumentTypeId", outside the undo history.
class UnloadLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    UnloadLinkModelCommand();
    ~UnloadLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};

// Unloads the links of the selected link elements, outside the undo history.
class UnloadSelectedLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    UnloadSelectedLinkModelCommand();
    ~UnloadSelectedLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};

// Unloads every link of the document, outside the undo history.
class UnloadAllLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    UnloadAllLinkModelCommand();
    ~UnloadAllLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};
