#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/UniIdentity.h"
#include "tolv/TolvCommandBase.h"

#include <string>

namespace tolv {

// Places pipe fittings of the family and type given by "FamilyName"/"FamilyType", else of the preset, else
// of the default family.
class TOLVTESTINTERACTION_EXPORT CmdDrawPipeFitting final : public TolvCommandBase
{
public:
    CmdDrawPipeFitting();
    ~CmdDrawPipeFitting() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool ShouldPopExistingActionsBeforeExecution() const override { return true; }
    bool ShouldClearSelectionBeforeExecution() const override { return true; }
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

private:
    const rask::UniIdentity& GetCategory() const;
    // The preset index of the placement.
    int GetCategorySecondKey() const { return 0; }
    bool GetDefaultFamilyNameAndInstanceType(std::wstring& familyName, std::wstring& typeName) const;
};

} // namespace tolv
