/*
 * Sends message boxes and file dialogs to the most recently installed responder instead of opening
 * windows itself. Without a suitable responder, a warning is logged and the question is answered
 * as if the user had closed the box or cancelled the dialog. The public UiCommonDialog calls and
 * the host's own boxes share this path and differ only in the hostBox flag. While the program
 * loads, the code also registers a reporter that shows a box when a transaction fails to commit.
 */
#include "rask/UiCommonDialog.h"

#include "foundation/HostSingleton.h"
#include "model/TransactionLog.h"
#include "rask/DebugMessageMgr.h"
#include "rask/DebugMode.h"
#include "ui/HostDialogs.h"

#include <vector>

namespace rask::host {

namespace {

struct ResponderEntry
{
    int token;
    DialogResponder responder;
};

std::vector<ResponderEntry>& Responders()
{
    // Built on first use, so a responder can be installed even during static initialization.
    static NeverDestroyed<std::vector<ResponderEntry>> responders;
    return responders.get();
}

// Tokens are not reused, so removing the same one twice cannot hit a later responder.
int s_nextToken = 1;

// With it on, a failed commit shows no box.
DebugMode s_noTransactionErrorBox(L"UiTransactionErrorNotShowMessageBox", L"提交事务失败时不弹出提示框",
                                  L"事务", L"host", L"2026-12-26", L"事务失败不弹框");

// Points into the vector, so the result is valid only until a responder is installed or removed.
const DialogResponder* CurrentResponder()
{
    auto& responders = Responders();
    return responders.empty() ? nullptr : &responders.back().responder;
}

int AskMessageBox(const std::wstring& title, const std::wstring& text, int buttons, bool hostBox)
{
    const DialogResponder* responder = CurrentResponder();
    // Only the newest responder is asked. If it has no message box handler, older ones are not
    // tried.
    if (!responder || !responder->messageBox) {
        DBG_WARN(L"没有应答者，消息框按关闭处理：" + title + L" " + text, L"host", L"2026-12-26");
        return StoppingAnswer(buttons);
    }
    return responder->messageBox(title, text, buttons, hostBox);
}

std::wstring AskFileDialog(FileDialogKind kind, const std::wstring& title, const std::wstring& directory,
                           const std::wstring& filter)
{
    const DialogResponder* responder = CurrentResponder();
    if (!responder || !responder->fileDialog) {
        DBG_WARN(L"没有应答者，文件对话框按取消处理：" + title, L"host", L"2026-12-26");
        // An empty path is how callers learn that the dialog was cancelled.
        return std::wstring();
    }
    return responder->fileDialog(kind, title, directory, filter);
}

} // namespace

int InstallDialogResponder(DialogResponder responder)
{
    const int token = s_nextToken++;
    Responders().push_back({token, std::move(responder)});
    return token;
}

void RemoveDialogResponder(int token)
{
    auto& responders = Responders();
    // Responders may be removed in any order. Taking out the newest puts the one before it back in
    // charge, and an unknown token changes nothing.
    for (auto it = responders.begin(); it != responders.end(); ++it) {
        if (it->token == token) {
            responders.erase(it);
            return;
        }
    }
}

// Chooses the answer that stops the most: Cancel before No, and No before Ok. A mask of No and
// Cancel gives Cancel; a mask with neither gives Ok, even if Ok was not offered.
int StoppingAnswer(int buttons)
{
    if (buttons & UiCommonDialog::Cancel) {
        return UiCommonDialog::Cancel;
    }
    if (buttons & UiCommonDialog::No) {
        return UiCommonDialog::No;
    }
    return UiCommonDialog::Ok;
}

int ShowHostMessageBox(const std::wstring& title, const std::wstring& text, int buttons)
{
    return AskMessageBox(title, text, buttons, true);
}

namespace {

void ShowCommitFailureBox(const std::wstring& transactionName)
{
    // The mode is read at each failure, so switching it takes effect without registering again.
    if (!s_noTransactionErrorBox.IsOn()) {
        ShowHostMessageBox(L"错误", L"事务“" + transactionName + L"”提交失败。", UiCommonDialog::Ok);
    }
}

// The variable exists for its initializer: the comma expression registers the reporter during
// static initialization and then yields true.
const bool s_commitFailureBoxInstalled = (SetCommitFailureReporter(&ShowCommitFailureBox), true);

} // namespace

} // namespace rask::host

namespace rask {

int UiCommonDialog::ShowMessageBox(const std::wstring& title, const std::wstring& text, int buttons)
{
    return host::AskMessageBox(title, text, buttons, false);
}

std::wstring UiCommonDialog::ShowOpenFileDialog(const std::wstring& title, const std::wstring& directory,
                                                const std::wstring& filter)
{
    return host::AskFileDialog(host::FileDialogKind::Open, title, directory, filter);
}

std::wstring UiCommonDialog::ShowSaveFileDialog(const std::wstring& title, const std::wstring& directory,
                                                const std::wstring& filter)
{
    return host::AskFileDialog(host::FileDialogKind::Save, title, directory, filter);
}

} // namespace rask
