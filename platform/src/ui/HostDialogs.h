#pragma once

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

int InstallDialogResponder(DialogResponder responder);
void RemoveDialogResponder(int token);

// The answer of a box closed without a button: Cancel when offered, else No, else OK.
int StoppingAnswer(int buttons);

// A box of the host itself (for example a failed commit).
int ShowHostMessageBox(const std::wstring& title, const std::wstring& text, int buttons);

} // namespace rask::host
