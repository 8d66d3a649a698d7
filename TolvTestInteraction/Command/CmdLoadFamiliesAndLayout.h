#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/UniIdentity.h"
#include "tolv/TolvCommandBase.h"

#include <set>
#include <string>
#include <vector>

namespace tolv {

// A batch test of the component library: loads the component files of the categories a list file names
// into the current document, places one instance of every type the product dataset records for each on
// a grid, and writes a full and an error report into the temporary folder, then opens the error report.
class TOLVTESTINTERACTION_EXPORT CmdLoadFamiliesAndLayout final : public TolvCommandBase
{
public:
    CmdLoadFamiliesAndLayout();
    ~CmdLoadFamiliesAndLayout() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

    // The batch's folder list: the non-blank lines of the list file, trimmed (a CR of a CR LF line end and
    // a leading byte-order mark included); none, with a warning saying why, when the file cannot be read,
    // is no file (a folder, a FIFO) or is larger than a list.
    static std::vector<std::wstring> ReadFolderNames(const std::wstring& path);

private:
    void LoadFamiliesAndLayoutByTxt();

    // The categories that take part.
    std::set<rask::UniIdentity> m_categories;
};

} // namespace tolv
