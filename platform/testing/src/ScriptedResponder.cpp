/*
 * Answers message boxes and file dialogs from a script, so tests run without a user. The Answer
 * methods queue steps in m_script; the callbacks installed by the constructor take them from the
 * front, in order, when the kind matches. Each dialog is added to m_records, and an unexpected
 * dialog or text goes to m_failures, which lets the test continue and report afterwards.
 */
#include "rask/testing/ScriptedResponder.h"

#include "rask/UiCommonDialog.h"
#include "ui/HostDialogs.h"

namespace rask::testing {

ScriptedResponder::ScriptedResponder()
{
    host::DialogResponder responder;
    responder.messageBox = [this](const std::wstring& title, const std::wstring& text, int buttons,
                                  bool hostBox) { return OnMessageBox(title, text, buttons, hostBox); };
    // The third argument of the callback is ignored, and a kind other than Open is treated as a
    // save dialog.
    responder.fileDialog = [this](host::FileDialogKind kind, const std::wstring& title, const std::wstring&,
                                  const std::wstring& filter) {
        return OnFileDialog(kind == host::FileDialogKind::Open ? DialogKind::OpenFile : DialogKind::SaveFile,
                            title, filter);
    };
    // The callbacks capture this, so the responder must stay in place until its destructor removes
    // the token.
    m_token = host::InstallDialogResponder(std::move(responder));
}

ScriptedResponder::~ScriptedResponder()
{
    host::RemoveDialogResponder(m_token);
}

// An empty textContains accepts whatever text the box shows.
void ScriptedResponder::AnswerMessageBox(int answer, const std::wstring& textContains)
{
    m_script.push_back({DialogKind::MessageBox, answer, std::wstring(), textContains});
}

void ScriptedResponder::AnswerOpenFile(const std::wstring& path)
{
    m_script.push_back({DialogKind::OpenFile, 0, path, std::wstring()});
}

void ScriptedResponder::AnswerSaveFile(const std::wstring& path)
{
    m_script.push_back({DialogKind::SaveFile, 0, path, std::wstring()});
}

std::vector<DialogRecord> ScriptedResponder::MessageBoxes() const
{
    std::vector<DialogRecord> boxes;
    for (const DialogRecord& record : m_records) {
        if (record.kind == DialogKind::MessageBox) {
            boxes.push_back(record);
        }
    }
    return boxes;
}

int ScriptedResponder::UnscriptedCount() const
{
    int count = 0;
    for (const DialogRecord& record : m_records) {
        // The host's own boxes never take a script step, so they are left out rather than counted
        // as unexpected.
        if (!record.scripted && !record.hostBox) {
            ++count;
        }
    }
    return count;
}

int ScriptedResponder::OnMessageBox(const std::wstring& title, const std::wstring& text, int buttons,
                                    bool hostBox)
{
    DialogRecord record;
    record.kind = DialogKind::MessageBox;
    record.title = title;
    record.text = text;
    record.buttons = buttons;
    record.hostBox = hostBox;
    if (hostBox) {
        // The host's own boxes are acknowledged by the responder itself.
        record.answer = UiCommonDialog::Ok;
    } else if (!m_script.empty() && m_script.front().kind == DialogKind::MessageBox) {
        // Copied because pop_front destroys the queued step, while its answer and expected text
        // are still needed below.
        const Step step = m_script.front();
        m_script.pop_front();
        record.scripted = true;
        record.answer = step.answer;
        // Finding the expected text in either the title or the body is enough. A mismatch is noted
        // as a failure, but the step is used up and its answer is still returned.
        if (!step.textContains.empty() && title.find(step.textContains) == std::wstring::npos &&
            text.find(step.textContains) == std::wstring::npos) {
            m_failures.push_back(L"消息框“" + title + L"：" + text + L"”不含预期的文字“" + step.textContains +
                                 L"”");
        }
    } else {
        // The script is left as it was: if an open-file step is at the front when a box appears,
        // that step keeps waiting for its dialog.
        record.answer = host::StoppingAnswer(buttons);
        m_failures.push_back(L"未预期的消息框：" + title + L"：" + text);
    }
    m_records.push_back(record);
    return record.answer;
}

std::wstring ScriptedResponder::OnFileDialog(DialogKind kind, const std::wstring& title,
                                             const std::wstring& filter)
{
    DialogRecord record;
    record.kind = kind;
    record.title = title;
    record.text = filter;
    if (!m_script.empty() && m_script.front().kind == kind) {
        record.scripted = true;
        record.path = m_script.front().path;
        m_script.pop_front();
    } else {
        // record.path stays empty here, so an unexpected dialog returns an empty path.
        m_failures.push_back(L"未预期的文件对话框：" + title);
    }
    m_records.push_back(record);
    return record.path;
}

} // namespace rask::testing
