#pragma once

#include "tolv/TolvCommandBase.h"

// Loads one link again, given by "LinkDocumentTypeId", as one undo step.
class ReloadLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    ReloadLinkModelCommand();
    ~ReloadLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};

// Loads every link of the document again, outside the undo history.
class ReloadAllLinkModelCommand final : public tolv::TolvCommandBase
{
public:
    ReloadAllLinkModelCommand();
    ~ReloadAllLinkModelCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};
