#pragma once

#include "tolv/TolvCommandBase.h"

// Tells in one notification which loaded links lost their file or have a file changed since the load.
class LinkModelCheckUpdateCommand final : public tolv::TolvCommandBase
{
public:
    LinkModelCheckUpdateCommand();
    ~LinkModelCheckUpdateCommand() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
};
