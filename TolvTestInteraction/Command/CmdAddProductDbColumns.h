#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

namespace tolv {

// Brings the attribute tables of the product library database next to the host up to date with the
// category library: every property of a leaf category that a table lacks becomes a column. No dialog, no
// message; the changes are not undoable and take effect at once.
class TOLVTESTINTERACTION_EXPORT CmdAddProductDbColumns final : public TolvCommandBase
{
public:
    CmdAddProductDbColumns();
    ~CmdAddProductDbColumns() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }
};

} // namespace tolv
