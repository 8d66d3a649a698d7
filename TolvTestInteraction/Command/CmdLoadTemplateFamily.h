#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

#include <string>
#include <vector>

namespace tolv {

// Loads the template family types of the components a list file names (by public component id, library
// table or component name, resolved through the ComponentId table of the product library database) into
// the current document, in one undo step, under a progress bar; a notification gives the number loaded.
class TOLVTESTINTERACTION_EXPORT CmdLoadTemplateFamily final : public TolvCommandBase
{
public:
    CmdLoadTemplateFamily();
    ~CmdLoadTemplateFamily() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

    // The ids of the list file the user picks, in list order: the "F:" ids and the ids of the "T:" tables
    // as their lines come, then those of the "N:" names. Empty when the dialog is cancelled.
    std::vector<std::wstring> GetLoadFamilyPublicId() const;
    // For each name in order, the id of the first row with that name (rows with an empty name or id
    // left out); names no row has give nothing.
    std::vector<std::wstring> GetLoadFamilyPublicIdByNames(const std::vector<std::wstring>& names) const;
    // The non-empty ids of the table's rows, in the order the database gives them.
    std::vector<std::wstring> GetLoadFamilyPublicIdByTableName(const std::wstring& tableName) const;

private:
    // Whether a component of the category must be of a product category to load.
    bool JudgeTolvComponent(const std::wstring& categoryCode) const;
    // The name and category code of the first row of the id; both empty when there is none.
    void ReadComponent(const std::wstring& publicId, std::wstring& name, std::wstring& categoryCode) const;

    // Fixed when the module loads.
    std::wstring m_productDbFilePath;
};

} // namespace tolv
