#pragma once

#include "rask/host/HostExport.h"

#include <functional>
#include <string>

namespace rask::host {

enum class FileDialogKind
{
    Open,
    Save
};

// Answers message boxes and file dialogs. The window installs one that shows real dialogs; tests and
// journals install a scripted one. The latest installed answers.
struct DialogResponder
{
    std::function<int(const std::wstring& title, const std::wstring& text, int buttons, bool hostBox)>
        messageBox;
    std::function<std::wstring(FileDialogKind kind, const std::wstring& title, const std::wstring& directory,
                               const std::wstring& filter)>
        fileDialog;
};

RASK_HOST_EXPORT int InstallDialogResponder(DialogResponder responder);
RASK_HOST_EXPORT void RemoveDialogResponder(int token);

// The answer of a box closed without a button: Cancel when offered, else No, else OK.
RASK_HOST_EXPORT int StoppingAnswer(int buttons);

// A box of the host itself (for example a failed commit).
int ShowHostMessageBox(const std::wstring& title, const std::wstring& text, int buttons);

} // namespace rask::host
