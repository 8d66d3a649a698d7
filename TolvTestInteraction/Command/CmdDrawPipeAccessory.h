#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

#include <string>

namespace tolv {

// Places pipe accessories of the family and type given by "FamilyName"/"FamilyType", else of the preset,
// else of the default valve family.
class TOLVTESTINTERACTION_EXPORT CmdDrawPipeAccessory final : public TolvCommandBase
{
public:
    CmdDrawPipeAccessory();
    ~CmdDrawPipeAccessory() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool ShouldPopExistingActionsBeforeExecution() const override { return true; }
    bool ShouldClearSelectionBeforeExecution() const override { return true; }
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

private:
    // The preset index of the placement.
    int GetCategorySecondKey() const { return 0; }
    bool GetDefaultFamilyNameAndInstanceType(std::wstring& familyName, std::wstring& typeName) const;
};

} // namespace tolv
