#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/TolvCommandBase.h"

#include <map>
#include <string>
#include <vector>

namespace tolv {

class ITolvCategoryInfo;

// Builds the component library: the 3D component file of every row of every leaf-category table of a
// product database, with the 2D symbols the row names merged in (copied as it is when it names none), is
// written into an output folder that mirrors the 3D folder's category folders. A log in the temporary
// folder counts the rows and lists the failures and the 3D files no row reached; it is then opened.
class TOLVTESTINTERACTION_EXPORT CmdMerge2D3DFamily final : public TolvCommandBase
{
public:
    CmdMerge2D3DFamily();
    ~CmdMerge2D3DFamily() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

private:
    // Table name to the category's second text, for every leaf category of the library.
    void GetCategoryList(std::map<std::wstring, std::wstring>& tables) const;
    void GetEndCategoryList(const ITolvCategoryInfo* category,
                            std::map<std::wstring, const ITolvCategoryInfo*>& leaves) const;
    // The component files below folder3D that no processed source names, in the collector's order.
    std::vector<std::wstring> GetFilesNotInDb3(const std::wstring& folder3D,
                                               const std::vector<std::wstring>& processed) const;
    void MergeFamily(const std::wstring& db3Path, const std::wstring& folder3D, const std::wstring& folder2D,
                     const std::wstring& outputFolder) const;
};

} // namespace tolv
