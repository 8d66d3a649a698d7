#pragma once

#include "TolvTestInteractionExport.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/TolvCommandBase.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tolv {

// Downloads the property definitions of every leaf category from the component service, one GET per leaf
// code, and saves the "data" object of each reply, with its code added, as one JSON array in a file the
// user names. The file is written beside its target and renamed over it only when the whole export
// succeeded, so that a failed run leaves an earlier file as it was.
class CmdGetCategoryProperty final : public TolvCommandBase
{
public:
    TOLVTESTINTERACTION_EXPORT CmdGetCategoryProperty();
    TOLVTESTINTERACTION_EXPORT ~CmdGetCategoryProperty() override;

    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override;
    bool IsEnabledImpl() const override { return true; }
    bool IsVisibleImpl() const override { return true; }

private:
    // True when the user cancelled or the file was completed; false when a request or the file failed.
    bool WriteToJson();
    // The leaf codes, ascending, unique and not empty.
    void GetCategoryCode(std::vector<std::wstring>& codes);
    // Adds the leaves of one subtree; a code already there keeps its leaf.
    void GetEndCategoryList(const ITolvCategoryInfo* category,
                            std::map<std::wstring, const ITolvCategoryInfo*>& leaves);
    // The product version's major and minor parts ("3.1.7" gives "3.1").
    std::wstring GetVersion() const;
    void InitAccoutAndToken();
    // Writes the entry of one reply; false, writing nothing, when the reply holds no "data" object.
    bool OutJson(std::fstream& file, const std::string& reply, const std::string& code);
    // Reads an export back and parses it; nothing calls it.
    bool ReadFromJson();

    std::wstring m_account;
    std::wstring m_token;
    // Whether the file being written holds an entry yet.
    bool m_wroteEntry = false;
};

} // namespace tolv
