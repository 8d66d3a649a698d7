#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

namespace tolv {

// Places instances of the family and type named by "FamilyName" and "FamilyType" on the work plane of the
// current view, one per pick.
class TOLVTESTINTERACTION_EXPORT CmdCreatePointFamilyInstance final : public TolvCommandBase
{
public:
    CmdCreatePointFamilyInstance();
    ~CmdCreatePointFamilyInstance() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }
};

} // namespace tolv
