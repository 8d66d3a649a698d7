#pragma once

#include "rask/testing/TestingExport.h"

#include <functional>
#include <string>

namespace rask::testing {

// While it lives, what answers the host's message boxes and file dialogs (the latest installed answers):
// tolvhost's window installs real dialogs through it.
class RASK_TESTING_EXPORT DialogResponderRegistration
{
public:
    // The flags of UiCommonDialog offered; hostBox for one of the host's own boxes. Returns the flag of
    // the button pressed.
    using MessageBox =
        std::function<int(const std::wstring& title, const std::wstring& text, int buttons, bool hostBox)>;
    // A save dialog when save, else an open one. Returns the chosen path, empty when cancelled.
    using FileDialog = std::function<std::wstring(bool save, const std::wstring& title,
                                                  const std::wstring& directory, const std::wstring& filter)>;

    DialogResponderRegistration(MessageBox messageBox, FileDialog fileDialog);
    ~DialogResponderRegistration();
    DialogResponderRegistration(const DialogResponderRegistration&) = delete;
    DialogResponderRegistration& operator=(const DialogResponderRegistration&) = delete;

    // The answer of a box closed without a button: Cancel when offered, else No, else OK.
    static int StoppingAnswer(int buttons);

private:
    int m_token = 0;
};

} // namespace rask::testing
