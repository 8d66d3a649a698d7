/*
 * Ties a test's two callbacks to the host's dialogs for the lifetime of one object: the
 * constructor installs them and keeps the token, and the destructor removes them by it.
 */
#include "rask/testing/DialogResponder.h"

#include "ui/HostDialogs.h"

#include <utility>

namespace rask::testing {

DialogResponderRegistration::DialogResponderRegistration(MessageBox messageBox, FileDialog fileDialog)
{
    host::DialogResponder responder;
    responder.messageBox = std::move(messageBox);
    responder.fileDialog =
        [fileDialog = std::move(fileDialog)](host::FileDialogKind kind, const std::wstring& title,
                                             const std::wstring& directory, const std::wstring& filter) {
            // The callback gets a flag in place of the host's enum: true for Save, false for any
            // other kind.
            return fileDialog(kind == host::FileDialogKind::Save, title, directory, filter);
        };
    m_token = host::InstallDialogResponder(std::move(responder));
}

DialogResponderRegistration::~DialogResponderRegistration()
{
    host::RemoveDialogResponder(m_token);
}

int DialogResponderRegistration::StoppingAnswer(int buttons)
{
    return host::StoppingAnswer(buttons);
}

} // namespace rask::testing
