#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace tolv {

// The collaboration project the user works on, from collaboration.json in the host's configuration folder:
//   {"format": "tolv-collaboration", "version": 1, "workingProjectId": "<text>"}
// The file is read, strictly and bounded, each time Instance() is asked.
class RASK_EXPORT CollaborationProjectSettingForQX
{
public:
    // Null when the configuration folder holds no collaboration.json, or when the file is malformed (with a
    // debug warning naming the fault). The object stays valid until the next call.
    static CollaborationProjectSettingForQX* Instance();
    // Empty when no project is being worked on.
    std::wstring GetWorkingProjectId() const { return m_workingProjectId; }

private:
    CollaborationProjectSettingForQX() = default;
    std::wstring m_workingProjectId;
};

} // namespace tolv
