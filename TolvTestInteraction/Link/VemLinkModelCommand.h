#pragma once

#include "tolv/TolvCommandBase.h"

// Links a model file chosen by the user into the current document, then offers to place it.
class LinkModelCmd final : public tolv::TolvCommandBase
{
public:
    LinkModelCmd();
    ~LinkModelCmd() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override;
    bool IsVisibleImpl() const override;
};
