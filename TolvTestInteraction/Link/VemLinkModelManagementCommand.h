#pragma once

#include "tolv/TolvCommandBase.h"

// Opens the link management dialog on the current document.
class LinkModelManagementCommand final : public tolv::TolvCommandBase
{
public:
    LinkModelManagementCommand();
    ~LinkModelManagementCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override;
    bool IsVisibleImpl() const override;
};
