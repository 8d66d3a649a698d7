#pragma once

#include "rask/testing/TestingExport.h"

#include <deque>
#include <string>
#include <vector>

namespace rask::testing {

enum class DialogKind
{
    MessageBox,
    OpenFile,
    SaveFile
};

struct RASK_TESTING_EXPORT DialogRecord
{
    DialogKind kind = DialogKind::MessageBox;
    std::wstring title;
    std::wstring text; // the message, or the filter of a file dialog
    int buttons = 0;
    int answer = 0;        // message boxes: the flag returned
    std::wstring path;     // file dialogs: the path returned
    bool scripted = false; // answered from the script
    bool hostBox = false;  // one of the host's own boxes, answered OK by the responder itself
};

// Answers the host's message boxes and file dialogs from a script, in order, and records every call.
// An unscripted box from the add-in returns its stopping answer and is counted as a failure.
class RASK_TESTING_EXPORT ScriptedResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;

    // The next message box gets answer; when textContains is not empty its title or text must contain it.
    void AnswerMessageBox(int answer, const std::wstring& textContains = std::wstring());
    // The next open/save dialog returns path (empty: cancelled).
    void AnswerOpenFile(const std::wstring& path);
    void AnswerSaveFile(const std::wstring& path);

    const std::vector<DialogRecord>& Records() const { return m_records; }
    std::vector<DialogRecord> MessageBoxes() const;
    int UnscriptedCount() const;
    int PendingCount() const { return static_cast<int>(m_script.size()); }
    // Texts of the failures: unscripted dialogs and answers whose expected text did not match.
    const std::vector<std::wstring>& Failures() const { return m_failures; }

    // Called by the host.
    int OnMessageBox(const std::wstring& title, const std::wstring& text, int buttons, bool hostBox);
    std::wstring OnFileDialog(DialogKind kind, const std::wstring& title, const std::wstring& filter);

private:
    struct Step
    {
        DialogKind kind;
        int answer;
        std::wstring path;
        std::wstring textContains;
    };
    std::deque<Step> m_script;
    std::vector<DialogRecord> m_records;
    std::vector<std::wstring> m_failures;
    int m_token = 0;
};

} // namespace rask::testing
