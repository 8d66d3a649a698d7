#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

#include <string>
#include <vector>

namespace tolv {

// Gives the category element of every component file below a chosen folder the name the current
// document's category library gives the family's category, saves each changed file in place and lists the
// files and the changed names in a log in the temporary folder.
class TOLVTESTINTERACTION_EXPORT CmdRenameCategoryName final : public TolvCommandBase
{
public:
    CmdRenameCategoryName();
    ~CmdRenameCategoryName() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

private:
    // True when every file was handled; false when a failure stopped the run.
    bool RenameCategory(const std::vector<std::wstring>& files) const;
};

} // namespace tolv
