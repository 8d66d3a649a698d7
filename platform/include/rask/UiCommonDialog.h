#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {

// Message boxes and file dialogs. The host answers them through its responder: real dialogs in a window,
// scripted answers in tests and journals.
class RASK_EXPORT UiCommonDialog
{
public:
    enum ButtonType : int
    {
        Ok = 1,
        Yes = 2,
        Cancel = 4,
        No = 8
    };
    // buttons is a set of flags; the result is the flag of the button pressed. A box closed without a
    // button gives Cancel when offered, else No, else OK.
    static int ShowMessageBox(const std::wstring& title, const std::wstring& text, int buttons);
    // The chosen path; empty when cancelled. filter like "模型文件 (*.vem *.tolv)".
    static std::wstring ShowOpenFileDialog(const std::wstring& title, const std::wstring& directory,
                                           const std::wstring& filter);
    static std::wstring ShowSaveFileDialog(const std::wstring& title, const std::wstring& directory,
                                           const std::wstring& filter);
};

} // namespace rask
