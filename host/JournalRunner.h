#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace rask {
class ElementId;
}

namespace rask::testing {
class ScriptedResponder;
class DebugWarningRecorder;
class NotificationRecorder;
class ModalDialogDriver;
class OpenedUrlRecorder;
class ProgressRecorder;
} // namespace rask::testing

namespace tolvhost {

// Replays a journal in the host's line format (README, "Journals"): one step per line, run in order.
// Notifications and debug warnings are printed as they occur.
class JournalRunner
{
public:
    enum class Outcome
    {
        Passed,
        Failed,    // a failed expectation, an unknown command, an unscripted dialog
        BadJournal // a line that cannot be read, a missing file
    };

    explicit JournalRunner(std::ostream& out);
    ~JournalRunner();

    // Recording (tolvhost record): each step is appended to the journal being recorded, its paths made
    // relative to that journal's folder; commands through the command manager, validation points
    // through the journal service.
    void SetRecordingFolder(const std::filesystem::path& folder) { m_recordingFolder = folder; }

    Outcome RunFile(const std::filesystem::path& journal);
    Outcome RunLines(const std::vector<std::wstring>& lines, const std::filesystem::path& baseDirectory);
    // Why the run stopped; empty when it passed.
    const std::wstring& GetError() const { return m_error; }

private:
    Outcome RunStep(const std::vector<std::wstring>& words);
    Outcome RunLine(const std::vector<std::wstring>& words);
    // validate NAME INPUT OUTPUT
    Outcome RunValidateStep(const std::vector<std::wstring>& words);
    // The words as the journal being recorded keeps them.
    std::vector<std::wstring> RecordedWords(const std::vector<std::wstring>& words) const;
    // A failed point of the replay, after all lines ran.
    Outcome CheckReplayReport();
    Outcome RunExpect(const std::vector<std::wstring>& words);
    // level add, family add, pipe add
    Outcome RunSceneStep(const std::vector<std::wstring>& words);
    // segment add, size add, slope add.
    Outcome RunPipingStep(const std::vector<std::wstring>& words);
    Outcome Fail(Outcome outcome, const std::wstring& error);
    void PrintNewMessages();
    // A journal path made absolute against the journal's folder.
    std::wstring Resolve(const std::wstring& path) const;

    std::ostream& m_out;
    std::unique_ptr<rask::testing::ScriptedResponder> m_responder;
    std::unique_ptr<rask::testing::DebugWarningRecorder> m_warnings;
    std::unique_ptr<rask::testing::NotificationRecorder> m_notifications;
    // Files the add-in opens with the desktop's program: recorded and printed, never launched.
    std::unique_ptr<rask::testing::OpenedUrlRecorder> m_openedFiles;
    std::size_t m_printedOpened = 0;
    // Bars of the run: each one released is printed, `progress: VALUE/MAX TEXT`.
    std::unique_ptr<rask::testing::ProgressRecorder> m_progress;
    std::size_t m_printedProgress = 0;
    // Lines of the host's logs written during the run; those written with echo are printed.
    class LogLines;
    std::unique_ptr<LogLines> m_logLines;
    std::size_t m_printedLogLines = 0;
    // Answers the Qt dialogs that commands open with exec(), in the order the journal expects them.
    std::unique_ptr<rask::testing::ModalDialogDriver> m_dialogs;
    std::vector<std::wstring> m_dialogFailures;
    bool m_dialogsExpected = false;
    Outcome RunDialogStep(const std::vector<std::wstring>& words);
    Outcome RunAnswerFolderStep(const std::wstring& folder);
    void EnsureDialogDriver();
    // A modal dialog that no dialog step waits for keeps its exec() waiting for ever: after a grace time
    // it fails the run and is closed.
    void WatchForUnansweredDialogs();
    std::unique_ptr<QTimer> m_unansweredWatch;
    Outcome RunWidgetStep(const std::vector<std::wstring>& words);
    Outcome RunSelectStep(const std::vector<std::wstring>& words);
    // The element of the current document a word names: NAME, CATEGORY/NAME (a name elements of other
    // categories share too) or id:N. False with error filled when none or several match.
    bool FindNamedElement(const std::wstring& word, rask::ElementId& id, std::wstring& error) const;
    Outcome RunPanelStep(const std::vector<std::wstring>& words);
    std::size_t m_printedWarnings = 0;
    std::size_t m_printedNotifications = 0;
    std::size_t m_checkedFailures = 0;
    std::size_t m_printedPoints = 0;
    std::filesystem::path m_baseDirectory;
    int m_lineNumber = 0;
    // `validate` lines met so far.
    int m_validateCount = 0;
    std::filesystem::path m_recordingFolder;
    std::wstring m_error;
};

} // namespace tolvhost
