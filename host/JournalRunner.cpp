/*
 * Runs a journal of text steps against the host: commands, mouse and key events, scene building,
 * dialogs and checks. RunFile reads the lines and RunLines takes them in order, sending the words
 * of each through RunStep to RunLine, which picks the handler by the first word. After a step the
 * loop drains the Qt event queue, prints what the recorders collected and stops at the first
 * failure. Steps that answer a dialog must come before the command that shows it; their handlers
 * run later and leave failures in a shared list that the loop reads. In a replay, failed
 * validation points count after the last line.
 */
#include "JournalRunner.h"

#include "JournalLine.h"
#include "ModuleCall.h"
#include "WidgetPath.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IAction.h"
#include "rask/FilePath.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"
#include "rask/LogManager.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "rask/testing/CategoryNames.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ProgressRecorder.h"
#include "rask/testing/ScriptedResponder.h"

#include "rask/ISelection.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepElement.h"
#include "tolv/IPipeSettings.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <filesystem>
#include <system_error>
#include <memory>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <utility>

namespace tolvhost {

namespace {

using rask::StringUtil;

// m_out is a narrow stream, so wide text passes through here before it is printed.
std::string Utf8(const std::wstring& text)
{
    return StringUtil::ToString(text);
}

bool ParseInt(const std::wstring& text, int& value)
{
    return StringUtil::ToInt(text, value);
}

bool ParseDouble(const std::wstring& text, double& value)
{
    return StringUtil::ToDouble(text, value);
}

// A spin box's value as typed; false when the widget is none.
bool SetSpinBoxValue(QWidget* widget, double value)
{
    if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
        // Qt holds the value within the box's range and rounds it to its decimals, so a number
        // past the limit ends at the limit and the step still passes.
        box->setValue(value);
        return true;
    }
    if (auto* box = qobject_cast<QSpinBox*>(widget)) {
        // The cast cuts towards zero: 2.9 sets 2 and -2.9 sets -2.
        box->setValue(static_cast<int>(value));
        return true;
    }
    return false;
}

// Null when no UI document is current. Callers test for that and report that no document is open
// before they use the result.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

// Connected connector pairs among the document's MEP elements, each pair counted once.
long long CountConnections(rask::IDocument* document)
{
    long long pairs = 0;
    for (rask::IElement* element : document->GetAllElements()) {
        const tolv::IMepElement* mep = tolv::IMepElement::Cast(element);
        // Elements that are not MEP elements, or that have no connector manager, leave this null,
        // and the loop condition then skips them.
        const tolv::IConnectorManager* connectors = mep ? mep->GetConnectorManager() : nullptr;
        for (int i = 0; connectors && i < connectors->GetConnectorCount(); ++i) {
            const tolv::IConnector* connector = connectors->GetConnector(i);
            if (!connector || !connector->IsConnected()) {
                continue;
            }
            const auto self = std::make_pair(mep->GetElementId(), i);
            const auto other =
                std::make_pair(connector->GetConnectedElementId(), connector->GetConnectedConnectorIndex());
            // A connection is met from both of its ends, so it counts just from the smaller one.
            // If connector 0 of element 5 joins connector 1 of element 9, (5, 0) < (9, 1) adds one
            // and the visit from element 9 adds nothing. The index decides when both connectors
            // sit on the same element.
            pairs += self < other ? 1 : 0;
        }
    }
    return pairs;
}

// The document's segment of that name; null when none.
tolv::IMepCurveSegment* FindSegment(rask::IDocument* document, const std::wstring& name)
{
    for (rask::IElement* element :
         tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
             document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT)) {
        tolv::IMepCurveSegment* segment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(element);
        // The name must match exactly. If two segments share it, the first one the document
        // returns is taken.
        if (segment && segment->GetSegmentName() == name) {
            return segment;
        }
    }
    return nullptr;
}

// The part type a family step's "part=WORD" names; false for another word.
bool ParsePartWord(const std::wstring& word, tolv::FittingPartType& partType)
{
    static const std::pair<const wchar_t*, tolv::FittingPartType> parts[] = {
        {L"elbow", tolv::FittingPartType::Elbow}, {L"transition", tolv::FittingPartType::Transition},
        {L"tee", tolv::FittingPartType::Tee},     {L"wye", tolv::FittingPartType::Wye},
        {L"cross", tolv::FittingPartType::Cross}, {L"cap", tolv::FittingPartType::Cap},
        {L"union", tolv::FittingPartType::Union}, {L"tap", tolv::FittingPartType::Tap}};
    for (const auto& [name, value] : parts) {
        // The whole word is compared, so "part=tee" matches while "part=Tee" and "part=tees" do
        // not. partType keeps its value when nothing matches.
        if (word == std::wstring(L"part=") + name) {
            partType = value;
            return true;
        }
    }
    return false;
}

} // namespace

// Log lines may come from any thread.
class JournalRunner::LogLines
{
public:
    struct Line
    {
        std::wstring text;
        // Marks a line that PrintNewMessages repeats on the output. Lines without it are stored
        // too, since "expect log" searches them all.
        bool echo = false;
    };

    // The registered listener holds a pointer to this object. That is why copying is deleted, and
    // why the destructor takes the listener out before the members are destroyed.
    LogLines()
        : m_token(rask::LogManager::AddLineListener(
              [this](const std::wstring&, const std::wstring& line, bool echo) {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_lines.push_back({line, echo});
              }))
    {}
    ~LogLines() { rask::LogManager::RemoveLineListener(m_token); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Returns a copy made under the lock, so callers can walk through it while other threads go on
    // logging.
    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    // Must stay the last member: members are initialised in the order of their declaration, and
    // the mutex and the vector have to exist before the listener is registered, as another thread
    // may call it at once.
    int m_token;
};

// The recorders start with the runner, before any step, so that "expect" can look back over the
// whole run. The dialog driver is left out here: EnsureDialogDriver makes it when a step first
// needs it.
JournalRunner::JournalRunner(std::ostream& out)
    : m_out(out), m_responder(std::make_unique<rask::testing::ScriptedResponder>()),
      m_warnings(std::make_unique<rask::testing::DebugWarningRecorder>()),
      m_notifications(std::make_unique<rask::testing::NotificationRecorder>()),
      m_openedFiles(std::make_unique<rask::testing::OpenedUrlRecorder>()),
      m_progress(std::make_unique<rask::testing::ProgressRecorder>()),
      m_logLines(std::make_unique<LogLines>())
{}

// Defined below LogLines because destroying m_logLines needs the complete class, which the source
// defines above.
JournalRunner::~JournalRunner() = default;

JournalRunner::Outcome JournalRunner::Fail(Outcome outcome, const std::wstring& error)
{
    std::wostringstream text;
    text << L"line " << m_lineNumber << L": " << error;
    m_error = text.str();
    return outcome;
}

// Relative paths start from m_baseDirectory, which RunFile sets to the journal's folder, and not
// from the working folder. With the base /j, "results/a.xml" becomes /j/results/a.xml, while
// /tmp/a.xml stays as it is.
std::wstring JournalRunner::Resolve(const std::wstring& path) const
{
    const std::filesystem::path p = rask::FilePath::ToFsPath(path);
    return rask::FilePath::FromFsPath(p.is_absolute() ? p : m_baseDirectory / p);
}

// The recorders keep all they have heard, and one m_printed counter for each remembers how far it
// has been written, so a call prints what is new since the last one. The output is grouped by
// recorder, so it does not show the order in which a warning and a notification of the same step
// came.
void JournalRunner::PrintNewMessages()
{
    const auto& warnings = m_warnings->Messages();
    for (; m_printedWarnings < warnings.size(); ++m_printedWarnings) {
        const auto& w = warnings[m_printedWarnings];
        m_out << "  warning: " << Utf8(w.text) << " (" << Utf8(w.function) << ")\n";
    }
    const auto& notifications = m_notifications->Records();
    for (; m_printedNotifications < notifications.size(); ++m_printedNotifications) {
        const auto& n = notifications[m_printedNotifications];
        m_out << "  notification(" << static_cast<int>(n.type) << "): " << Utf8(n.text) << "\n";
    }
    const auto& opened = m_openedFiles->OpenedFiles();
    for (; m_printedOpened < opened.size(); ++m_printedOpened) {
        m_out << "  opened: " << Utf8(opened[m_printedOpened]) << "\n";
    }
    const auto& progress = m_progress->Events();
    for (; m_printedProgress < progress.size(); ++m_printedProgress) {
        const rask::ProgressEvent& event = progress[m_printedProgress];
        // The end of a progress bar is printed, with the value it reached. Other events are passed
        // over, but the counter still moves past them.
        if (event.kind == rask::ProgressEvent::Kind::Released) {
            m_out << "  progress: " << event.value << "/" << event.maximum << " " << Utf8(event.text) << "\n";
        }
    }
    const auto logLines = m_logLines->Lines();
    for (; m_printedLogLines < logLines.size(); ++m_printedLogLines) {
        if (logLines[m_printedLogLines].echo) {
            m_out << "  log: " << Utf8(logLines[m_printedLogLines].text) << "\n";
        }
    }
    // The points below come from comparisons made in a replay. While recording, RunValidateStep
    // prints its own line for a point.
    if (rask::testing::JournalControl::GetMode() != rask::testing::JournalMode::Replaying) {
        return;
    }
    // Points compared by this step, whether its line or module code reached them.
    const auto points = rask::testing::JournalControl::GetReplayReport();
    for (; m_printedPoints < points.size(); ++m_printedPoints) {
        const auto& point = points[m_printedPoints];
        m_out << "  validation point " << point.number
              << (point.passed ? std::string(" passed") : " failed: " + Utf8(point.message)) << "\n";
    }
}

JournalRunner::Outcome JournalRunner::RunFile(const std::filesystem::path& journal)
{
    std::vector<std::wstring> lines;
    std::wstring error;
    if (!rask::host::JournalRecorder::ReadLines(journal, lines, error)) {
        // Set without Fail: no line has run yet, so there is no line number to give.
        m_error = L"cannot open journal " + rask::FilePath::FromFsPath(journal) + L": " + error;
        return Outcome::BadJournal;
    }
    std::filesystem::path base = journal.parent_path();
    // A bare file name such as "a.txt" has an empty parent path, and the working folder takes its
    // place.
    if (base.empty()) {
        base = std::filesystem::current_path();
    }
    // Made absolute before the first step, so the paths in the journal keep their meaning even if
    // a step changes the working folder.
    return RunLines(lines, std::filesystem::absolute(base));
}

// Runs the lines until one does not pass. A step can fail in four ways, looked at in this order:
// its own outcome, a dialog handler, a validation point that could not be recorded, and a scripted
// answer that went wrong. The line and validation counts start again with each call.
JournalRunner::Outcome JournalRunner::RunLines(const std::vector<std::wstring>& lines,
                                               const std::filesystem::path& baseDirectory)
{
    m_baseDirectory = baseDirectory;
    // Started before the first step, because a command that waits in a modal dialog does not
    // return to this loop.
    WatchForUnansweredDialogs();
    m_error.clear();
    m_lineNumber = 0;
    m_validateCount = 0;
    m_printedPoints = 0;
    // Failures that are already listed belong to earlier work. Starting the mark at the present
    // count leaves them out.
    std::size_t checkedRecordingFailures = rask::testing::JournalControl::GetRecordingFailures().size();
    for (const std::wstring& line : lines) {
        // Counted before empty lines are skipped, so the number matches the line in the file.
        ++m_lineNumber;
        std::vector<std::wstring> words;
        std::wstring error;
        if (!SplitJournalLine(line, words, error)) {
            return Fail(Outcome::BadJournal, error);
        }
        if (words.empty()) {
            continue;
        }
        // Written before the step runs, so that the messages the step causes appear below its
        // line.
        m_out << "[" << m_lineNumber << "] " << Utf8(StringUtil::TrimSpace(line)) << "\n";
        const Outcome outcome = RunStep(words);
        // Slots of modeless dialogs and queued work run between steps, as in the window.
        QCoreApplication::processEvents();
        // Comes before the outcome is looked at, so a failed step still shows the warnings and log
        // lines it led to.
        PrintNewMessages();
        if (outcome != Outcome::Passed) {
            return outcome;
        }
        // Dialog handlers run inside the event loop of the command that showed the dialog and
        // cannot return an outcome. They leave a text in this list, and the step fails here even
        // if the command itself passed.
        if (!m_dialogFailures.empty()) {
            return Fail(Outcome::Failed, m_dialogFailures.front());
        }
        // A point the step's module code could not record: the journal would fail it forever.
        const std::vector<std::wstring> recordingFailures =
            rask::testing::JournalControl::GetRecordingFailures();
        // The list grows during the session, so a size above the mark means that this step added
        // to it. The first new entry is reported and the mark moves past the rest.
        if (recordingFailures.size() > checkedRecordingFailures) {
            const std::wstring failure = recordingFailures[checkedRecordingFailures];
            checkedRecordingFailures = recordingFailures.size();
            return Fail(Outcome::Failed, failure);
        }
        const auto& failures = m_responder->Failures();
        // Works like the mark for recording failures, but m_checkedFailures is a member and so
        // carries over to the next call, as the responder does.
        if (failures.size() > m_checkedFailures) {
            const std::wstring failure = failures[m_checkedFailures];
            m_checkedFailures = failures.size();
            return Fail(Outcome::Failed, failure);
        }
    }
    // Looked at after the last line, because a dialog step may be answered by a command many lines
    // further on. m_dialogs is set here, as EnsureDialogDriver makes it together with the flag.
    if (m_dialogsExpected && !m_dialogs->Succeeded()) {
        return Fail(Outcome::Failed, m_dialogs->GetFailure());
    }
    // A leftover answer means that a box or file dialog the journal prepared for never came, which
    // fails the run although each step passed.
    if (m_responder->PendingCount() > 0) {
        return Fail(Outcome::Failed,
                    L"scripted answers left unused: " + std::to_wstring(m_responder->PendingCount()));
    }
    return CheckReplayReport();
}

// The first point that did not pass decides the run. m_error is set without Fail, since the
// current line is by now the last one of the journal and the point's own number tells where to
// look.
JournalRunner::Outcome JournalRunner::CheckReplayReport()
{
    using rask::testing::JournalControl;
    if (JournalControl::GetMode() != rask::testing::JournalMode::Replaying) {
        return Outcome::Passed;
    }
    for (const rask::testing::ReplayPoint& point : JournalControl::GetReplayReport()) {
        if (!point.passed) {
            m_error = L"validation point " + std::to_wstring(point.number) + L" " +
                      rask::host::JournalRecorder::QuoteWord(point.validatorName) + L" failed: " +
                      point.message;
            return Outcome::Failed;
        }
    }
    return Outcome::Passed;
}

JournalRunner::Outcome JournalRunner::RunStep(const std::vector<std::wstring>& words)
{
    using rask::host::JournalRecorder;
    // Commands are recorded by the command manager, validation points by the journal service.
    if (m_recordingFolder.empty() || words[0] == L"command" || words[0] == L"validate") {
        return RunLine(words);
    }
    // Appended before the step runs, so the step stands in the recorded journal ahead of anything
    // that is recorded while it runs.
    JournalRecorder::AppendWords(RecordedWords(words));
    // A named object, so that it lasts until the step has returned; a temporary would end on this
    // line.
    const JournalRecorder::StepScope commandsOfTheStep;
    return RunLine(words);
}

// Gives the words as they go into the recorded journal. A path is first resolved from the folder
// of the journal being run and then written for the recording folder, because the two folders may
// differ and a relative path copied as it stands would point elsewhere.
std::vector<std::wstring> JournalRunner::RecordedWords(const std::vector<std::wstring>& words) const
{
    // "document new" is left out because its third word is a name, not a path. In the answers
    // below, "cancel" is left out for the same reason: resolved as a path, it would turn into a
    // file of that name.
    const bool documentPath = words.size() == 3 && words[0] == L"document" && words[1] != L"new";
    const bool answerPath = words.size() == 3 && words[0] == L"answer" &&
                            (words[1] == L"open" || words[1] == L"save" || words[1] == L"folder") &&
                            words[2] != L"cancel";
    if (!documentPath && !answerPath) {
        return words;
    }
    std::vector<std::wstring> recorded = words;
    recorded[2] =
        rask::host::JournalRecorder::PathWord(rask::FilePath::ToFsPath(Resolve(words[2])), m_recordingFolder);
    return recorded;
}

JournalRunner::Outcome JournalRunner::RunValidateStep(const std::vector<std::wstring>& words)
{
    using rask::testing::JournalControl;
    using rask::testing::JournalMode;
    const JournalMode mode = JournalControl::GetMode();
    const std::size_t argc = words.size() - 1;
    // A journal written by hand may leave the output out: recording makes it.
    if (argc != 3 && !(mode == JournalMode::Recording && argc == 2)) {
        return Fail(Outcome::BadJournal, L"usage: validate NAME INPUT OUTPUT");
    }
    // Points are numbered from 1 in the order their lines are met, and a line with the wrong
    // number of words takes no number.
    const int number = ++m_validateCount;
    // The input goes on unread, and the output word is passed as it stands, without Resolve. An
    // output that was left out, which is possible while recording, becomes an empty string.
    const rask::testing::ValidateStepResult step =
        JournalControl::RunValidateStep(number, words[1], words[2], argc == 3 ? words[3] : std::wstring());
    // With journalling off the step cannot pass, and the reason is the message that came back.
    if (mode == JournalMode::Off) {
        return Fail(Outcome::Failed, step.message);
    }
    if (mode == JournalMode::Recording) {
        m_out << "  validation point " << number
              << (step.skipped ? std::string(" made by the steps before")
                  : step.ok    ? std::string(" recorded")
                               : " not recorded: " + Utf8(step.message))
              << "\n";
        if (!step.ok) {
            return Fail(Outcome::Failed, step.message);
        }
    }
    // A failed comparison fails the run once every line has run.
    return Outcome::Passed;
}

// Picks the step by its first word, doing the short ones here and handing the longer ones to
// methods of their own. In general a line that cannot be read gives BadJournal, and a readable
// step that could not be done gives Failed.
JournalRunner::Outcome JournalRunner::RunLine(const std::vector<std::wstring>& words)
{
    const std::wstring& verb = words[0];
    // Counts the words after the verb, so words[argc] is the last word. The other step methods use
    // argc in the same way.
    const std::size_t argc = words.size() - 1;
    // The index is a position in words, with the verb at 0. Both readers return false when the
    // line is too short, so callers need no length test of their own.
    auto number = [&](std::size_t index, double& value) {
        return index < words.size() && ParseDouble(words[index], value);
    };
    auto integer = [&](std::size_t index, int& value) {
        return index < words.size() && ParseInt(words[index], value);
    };

    // RunLines has already printed the line, and that is all this step is for.
    if (verb == L"echo") {
        return Outcome::Passed;
    }
    if (verb == L"document") {
        // The count is tested before words[1] is read, which keeps a bare "document" from reaching
        // past the end. The branches below do the same.
        if ((argc == 1 || argc == 2) && words[1] == L"new") {
            // The builder goes away at the end of this block. Later steps reach the document again
            // through CurrentDocument.
            rask::testing::SceneBuilder scene(argc >= 2 ? words[2] : std::wstring(L"项目"));
            return Outcome::Passed;
        }
        std::wstring error;
        if (argc == 2 && words[1] == L"open") {
            return rask::IDocumentManager::Get()->OpenDocument(Resolve(words[2]), error)
                       ? Outcome::Passed
                       : Fail(Outcome::Failed, error);
        }
        if (argc == 1 && words[1] == L"close") {
            rask::IDocument* document = CurrentDocument();
            if (!document) {
                return Fail(Outcome::Failed, L"no document is open");
            }
            return rask::IDocumentManager::Get()->CloseDocument(document)
                       ? Outcome::Passed
                       : Fail(Outcome::Failed, L"the document cannot be closed");
        }
        if ((argc == 1 || argc == 2) && words[1] == L"save") {
            rask::IDocument* document = CurrentDocument();
            if (!document) {
                return Fail(Outcome::Failed, L"no document is open");
            }
            rask::IDocumentManager* manager = rask::IDocumentManager::Get();
            if (argc == 2) {
                // The journal makes the folders a save into results/ needs; the save itself refuses them.
                std::error_code made;
                // This overload reports a failure in made instead of throwing, and folders that
                // exist already are no error.
                std::filesystem::create_directories(rask::FilePath::ToFsPath(Resolve(words[2])).parent_path(),
                                                    made);
                if (made) {
                    return Fail(Outcome::Failed, L"cannot make the folder of " + words[2] + L": " +
                                                     StringUtil::ToWString(made.message()));
                }
            }
            const bool saved = argc == 2 ? manager->SaveDocument(document, Resolve(words[2]), error)
                                         : manager->SaveDocument(document, error);
            return saved ? Outcome::Passed : Fail(Outcome::Failed, error);
        }
        return Fail(
            Outcome::BadJournal,
            L"usage: document new [NAME] | document open PATH | document save [PATH] | document close");
    }
    if (verb == L"element") {
        // The first test makes sure that words 1 to 3 exist. After it, 3 stands for add, name and
        // category, and 9 adds the two corners of a box.
        if (argc < 3 || words[1] != L"add" || (argc != 3 && argc != 9)) {
            return Fail(Outcome::BadJournal, L"usage: element add NAME CATEGORY [x1 y1 z1 x2 y2 z2]");
        }
        const rask::UniIdentity category = rask::testing::FindCategoryByName(words[3]);
        if (!category.IsValid()) {
            return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
        }
        double c[6] = {};
        // With argc 9, i runs from 0 to 5 and reads words 4 to 9. With argc 3 the test 0 + 3 < 3
        // fails at once, and c is not used.
        for (std::size_t i = 0; i + 3 < argc; ++i) {
            if (!number(4 + i, c[i])) {
                return Fail(Outcome::BadJournal, L"bad coordinate " + words[4 + i]);
            }
        }
        if (!CurrentDocument()) {
            return Fail(Outcome::Failed, L"no document is open");
        }
        rask::testing::SceneBuilder scene = rask::testing::SceneBuilder::ForCurrentDocument();
        if (argc == 3) {
            scene.AddElement(words[2], category);
        } else {
            scene.AddBoxElement(words[2], category, {c[0], c[1], c[2]}, {c[3], c[4], c[5]});
        }
        return Outcome::Passed;
    }
    if (verb == L"level" || verb == L"family" || verb == L"pipe") {
        return RunSceneStep(words);
    }
    if (verb == L"segment" || verb == L"size" || verb == L"slope") {
        return RunPipingStep(words);
    }
    if (verb == L"command") {
        if (argc < 1) {
            return Fail(Outcome::BadJournal, L"usage: command ID [key=value ...]");
        }
        rask::ICommandManager* manager = rask::ICommandManager::Get();
        const rask::ICommand* command = manager->GetCommand(words[1]);
        if (!command) {
            return Fail(Outcome::Failed, L"unknown command " + words[1]);
        }
        // The command manager would refuse it too; this says why.
        bool enabled = false;
        // A false return means that the call did not complete, which is reported differently from
        // a command that says it is disabled.
        if (!CallModuleAsEvent(QStringLiteral("command ") + QString::fromStdWString(words[1]),
                               [&] { enabled = command->IsEnabled(); })) {
            return Fail(Outcome::Failed,
                        L"command " + words[1] + L" failed: it could not say whether it is enabled");
        }
        if (!enabled) {
            return Fail(Outcome::Failed, L"command " + words[1] + L" is disabled: not run");
        }
        rask::CommandParameters parameters;
        for (std::size_t i = 2; i < words.size(); ++i) {
            rask::host::JournalRecorder::ParameterWord parameter;
            if (!rask::host::JournalRecorder::ParseParameterWord(words[i], parameter)) {
                return Fail(Outcome::BadJournal, L"bad parameter " + words[i]);
            }
            // A reference names an element instead of giving its id. It is looked up in the
            // current document when the step runs, and the command receives the id as a 64-bit
            // number.
            if (parameter.isReference) {
                rask::ElementId id;
                std::wstring error;
                if (!FindNamedElement(parameter.reference, id, error)) {
                    return Fail(Outcome::BadJournal, L"bad parameter " + words[i] + L": " + error);
                }
                parameter.value = rask::CommandParameterValue(id.AsInt64());
            }
            // If the line gives a key twice, the later value replaces the earlier one.
            parameters[parameter.key] = parameter.value;
        }
        if (!manager->RunCommandWithParameters(words[1], parameters)) {
            return Fail(Outcome::Failed, L"command " + words[1] + L" failed");
        }
        return Outcome::Passed;
    }
    // An answer step shows nothing itself. It prepares the reply for a box or dialog that a later
    // step brings up, so it has to stand before that step.
    if (verb == L"answer") {
        if ((argc == 2 || argc == 3) && words[1] == L"box") {
            int button = 0;
            if (!rask::host::JournalRecorder::ParseButtonWord(words[2], button)) {
                return Fail(Outcome::BadJournal, L"bad button " + words[2]);
            }
            m_responder->AnswerMessageBox(button, argc >= 3 ? words[3] : std::wstring());
            return Outcome::Passed;
        }
        if (argc == 2 && (words[1] == L"open" || words[1] == L"save")) {
            // "cancel" is passed on as an empty path. A file that really has this name can be
            // written as ./cancel.
            const std::wstring path = words[2] == L"cancel" ? std::wstring() : Resolve(words[2]);
            if (words[1] == L"open") {
                m_responder->AnswerOpenFile(path);
            } else {
                m_responder->AnswerSaveFile(path);
            }
            return Outcome::Passed;
        }
        if (argc == 2 && words[1] == L"folder") {
            // Folder dialogs are answered through the dialog driver and not through the responder
            // that takes the other answers. An empty string again stands for cancel.
            return RunAnswerFolderStep(words[2] == L"cancel" ? std::wstring() : Resolve(words[2]));
        }
        return Fail(Outcome::BadJournal,
                    L"usage: answer box BUTTON [TEXT] | answer open|save|folder PATH|cancel");
    }
    if (verb == L"move" || verb == L"click" || verb == L"down" || verb == L"up" || verb == L"rclick") {
        // The world form has four words after the verb, "world" and three coordinates; the pixel
        // form has two whole numbers.
        const bool world = argc == 4 && words[1] == L"world";
        int x = 0;
        int y = 0;
        double p[3];
        if (world && (!number(2, p[0]) || !number(3, p[1]) || !number(4, p[2]))) {
            return Fail(Outcome::BadJournal, L"bad world point");
        }
        if (!world && (argc != 2 || !integer(1, x) || !integer(2, y))) {
            return Fail(Outcome::BadJournal, L"usage: " + verb + L" X Y | " + verb + L" world X Y Z");
        }
        rask::testing::EventDriver driver;
        if (!driver.GetView()) {
            return Fail(Outcome::Failed, L"no view is open");
        }
        // In the pixel form x and y were read above. In the world form they are still 0 at this
        // point, and the view supplies the pixels on which the point is shown.
        if (world && !driver.WorldToScreen({p[0], p[1], p[2]}, x, y)) {
            return Fail(Outcome::BadJournal, L"world point " + words[2] + L" " + words[3] + L" " + words[4] +
                                                 L" lies beyond the pixels of a view event");
        }
        if (verb == L"move") {
            driver.MoveTo(x, y);
        } else if (verb == L"click") {
            driver.Click(x, y);
        } else if (verb == L"down") {
            driver.LButtonDown(x, y);
        } else if (verb == L"up") {
            driver.LButtonUp(x, y);
        } else {
            driver.RButtonClick(x, y);
        }
        return Outcome::Passed;
    }
    if (verb == L"key") {
        int key = 0;
        if (argc != 1 || !ParseKey(words[1], key)) {
            return Fail(Outcome::BadJournal, L"usage: key esc|enter|CODE");
        }
        rask::testing::EventDriver().PressKey(key);
        return Outcome::Passed;
    }
    if (verb == L"undo" || verb == L"redo") {
        if (argc != 0) {
            return Fail(Outcome::BadJournal, L"usage: " + verb);
        }
        rask::IDocument* document = CurrentDocument();
        if (!document) {
            return Fail(Outcome::Failed, L"no document is open");
        }
        // A refusal comes back as plain false, so the likely reasons are looked up afterwards: an
        // open transaction, then an open group. If there is neither, no step is left to undo or
        // redo.
        if (verb == L"undo" ? document->Undo() : document->Redo()) {
            return Outcome::Passed;
        }
        if (document->IsInTransaction()) {
            return Fail(Outcome::Failed, verb + L" refused: a transaction is open");
        }
        if (rask::UserTransactionGroupUtils::IsInGroup(document)) {
            return Fail(Outcome::Failed, verb + L" refused: a transaction group is open");
        }
        return Fail(Outcome::Failed, L"nothing to " + verb);
    }
    if (verb == L"dialog") {
        return RunDialogStep(words);
    }
    if (verb == L"select") {
        return RunSelectStep(words);
    }
    if (verb == L"view") {
        int width = 0;
        int height = 0;
        const int maxSide = rask::ICanvas::MaxSide;
        // The count is tested first, so the words read after it exist. Both sides must lie between
        // 1 and maxSide, ends included.
        if (argc != 3 || words[1] != L"size" || !integer(2, width) || !integer(3, height) || width <= 0 ||
            height <= 0 || width > maxSide || height > maxSide) {
            return Fail(Outcome::BadJournal, L"usage: view size WIDTH HEIGHT (1 to " +
                                                 std::to_wstring(maxSide) + L" pixels each)");
        }
        rask::IUiView* view = rask::testing::EventDriver().GetView();
        if (!view || !view->GetCanvas()) {
            return Fail(Outcome::Failed, L"no view is open");
        }
        // A size within the limits can still be too large to allocate, so the result of Resize is
        // checked as well.
        if (!view->GetCanvas()->Resize(width, height)) {
            return Fail(Outcome::Failed, L"the view's canvas of " + words[2] + L" x " + words[3] +
                                             L" pixels cannot be allocated");
        }
        return Outcome::Passed;
    }
    if (verb == L"widget") {
        return RunWidgetStep(words);
    }
    if (verb == L"panel") {
        return RunPanelStep(words);
    }
    if (verb == L"expect") {
        return RunExpect(words);
    }
    if (verb == L"validate") {
        return RunValidateStep(words);
    }
    return Fail(Outcome::BadJournal, L"unknown step " + verb);
}

// widget PATH click | widget PATH value NUMBER | widget PATH key esc|enter: a widget of a modeless
// window, named by object names (WINDOW/CHILD).
JournalRunner::Outcome JournalRunner::RunWidgetStep(const std::vector<std::wstring>& words)
{
    const std::size_t argc = words.size() - 1;
    const bool click = argc == 2 && words[2] == L"click";
    const bool value = argc == 3 && words[2] == L"value";
    // Just these two words are taken; the key codes of the "key" step do not apply to widgets.
    const bool key = argc == 3 && words[2] == L"key" && (words[3] == L"esc" || words[3] == L"enter");
    if (!click && !value && !key) {
        return Fail(Outcome::BadJournal, L"usage: widget PATH click | widget PATH value NUMBER | "
                                         L"widget PATH key esc|enter");
    }
    QWidget* widget = FindJournalWidget(QString::fromStdWString(words[1]));
    if (!widget) {
        return Fail(Outcome::Failed, L"no visible widget " + words[1]);
    }
    // Qt ignores a click on a disabled button, so without this test the step would pass and do
    // nothing.
    if (!widget->isEnabled()) {
        return Fail(Outcome::Failed, L"widget " + words[1] + L" is disabled");
    }
    // The slots run as they would from the event loop: a throw is reported and the run goes on.
    const QString what = QString::fromStdWString(L"widget " + words[1] + L" " + words[2]);
    if (click) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button) {
            return Fail(Outcome::Failed, words[1] + L" is not a button");
        }
        CallModuleAsEvent(what, [button] { button->click(); });
        return Outcome::Passed;
    }
    if (value) {
        double number = 0.0;
        if (!ParseDouble(words[3], number)) {
            return Fail(Outcome::BadJournal, L"bad number " + words[3]);
        }
        // A slot that threw ran for a spin box.
        bool isSpinBox = true;
        CallModuleAsEvent(what, [&] { isSpinBox = SetSpinBoxValue(widget, number); });
        return isSpinBox ? Outcome::Passed : Fail(Outcome::Failed, words[1] + L" is not a spin box");
    }
    // "enter" is sent as the main Return key; Qt has a separate code for Enter on the keypad.
    const int qtKey = words[3] == L"esc" ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so events on the stack will do, and
    // the press is handled before the release.
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    return Outcome::Passed;
}

// panel type NAME | panel parameter KEY VALUE: the user's choice in the property panel.
JournalRunner::Outcome JournalRunner::RunPanelStep(const std::vector<std::wstring>& words)
{
    const std::size_t argc = words.size() - 1;
    const bool type = argc == 2 && words[1] == L"type";
    const bool parameter = argc == 3 && words[1] == L"parameter";
    if (!type && !parameter) {
        return Fail(Outcome::BadJournal, L"usage: panel type NAME | panel parameter KEY VALUE");
    }
    std::wstring error;
    // One of the two calls runs, and either fills error when it returns false. words[3] exists for
    // a parameter because that form needs three words after the verb.
    const bool chosen = type ? rask::testing::HostTestApi::ChoosePanelInstanceType(words[2], error)
                             : rask::testing::HostTestApi::ChangePanelParameter(words[2], words[3], error);
    return chosen ? Outcome::Passed : Fail(Outcome::Failed, error);
}

// Handles "level", "family" and "pipe" in three passes: first the shape of the line, then its
// values, then the document. Nothing is added until the whole line has been read, so a bad line
// leaves the document as it was.
JournalRunner::Outcome JournalRunner::RunSceneStep(const std::vector<std::wstring>& words)
{
    const std::wstring& verb = words[0];
    const std::size_t argc = words.size() - 1;
    // The counts include the word "add": a level has 3 words after the verb, a family at least 4,
    // and a pipe 7, or 8 with a diameter.
    const bool isLevel = verb == L"level" && argc == 3;
    const bool isFamily = verb == L"family" && argc >= 4;
    const bool isPipe = verb == L"pipe" && (argc == 7 || argc == 8);
    // If one of the flags is set there are at least three words after the verb, so words[1] can be
    // read; otherwise the first test ends the condition.
    if ((!isLevel && !isFamily && !isPipe) || words[1] != L"add") {
        const wchar_t* usage =
            verb == L"level" ? L"usage: level add NAME ELEVATION"
            : verb == L"family"
                ? L"usage: family add NAME CATEGORY [part=elbow|transition|tee|wye|cross|cap|union|tap] "
                  L"TYPE [TYPE...]"
                : L"usage: pipe add X1 Y1 Z1 X2 Y2 Z2 [DIAMETER]";
        return Fail(Outcome::BadJournal, usage);
    }
    // The words are read before the document is looked at: a bad line is bad with or without one.
    double elevation = 0.0;
    if (isLevel && !ParseDouble(words[3], elevation)) {
        return Fail(Outcome::BadJournal, L"bad elevation " + words[3]);
    }
    rask::UniIdentity category;
    // A word starting with part= right after the category makes a fitting family of that part type.
    bool hasPart = false;
    tolv::FittingPartType partType = tolv::FittingPartType::Undefined;
    std::vector<std::wstring> types;
    if (isFamily) {
        category = rask::testing::FindCategoryByName(words[3]);
        if (!category.IsValid()) {
            return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
        }
        // words[4] exists because a family needs four words after the verb. A first type whose
        // name begins with "part=" would be read as the part word.
        hasPart = StringUtil::StartWith(words[4], L"part=");
        if (hasPart && !ParsePartWord(words[4], partType)) {
            return Fail(Outcome::BadJournal, L"unknown part type " + words[4] +
                                                 L" (part=elbow|transition|tee|wye|cross|cap|union|tap)");
        }
        // In "family add F C part=tee T1 T2" the types start at word 5 and are T1 and T2. Without
        // the part word they start at 4.
        types.assign(words.begin() + (hasPart ? 5 : 4), words.end());
        // Happens when the part word ends the line. Without a part word the count tested above
        // leaves at least one type.
        if (types.empty()) {
            return Fail(Outcome::BadJournal, L"usage: family add NAME CATEGORY [part=...] TYPE [TYPE...]");
        }
    }
    // Six coordinates and then the diameter, which stays 100 when the line gives none.
    double c[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100.0};
    if (isPipe) {
        // argc counts "add" as well, so argc - 1 values follow it: 6 for argc 7, which leaves c[6]
        // at its default, and 7 for argc 8.
        for (std::size_t i = 0; i < argc - 1; ++i) {
            if (!ParseDouble(words[2 + i], c[i])) {
                return Fail(Outcome::BadJournal,
                            (i < 6 ? L"bad coordinate " : L"bad diameter ") + words[2 + i]);
            }
        }
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with zero and negative numbers. words[8] exists here, since the default of
        // 100 passes the test.
        if (!(c[6] > 0.0)) {
            return Fail(Outcome::BadJournal, L"bad diameter " + words[8]);
        }
    }
    if (!CurrentDocument()) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    rask::testing::SceneBuilder scene = rask::testing::SceneBuilder::ForCurrentDocument();
    if (isLevel) {
        return scene.AddLevel(words[2], elevation) ? Outcome::Passed
                                                   : Fail(Outcome::Failed, L"cannot add level " + words[2]);
    }
    if (isFamily) {
        rask::IFamily* family = hasPart ? scene.AddFittingFamily(words[2], partType, types, category)
                                        : scene.AddFamily(words[2], category, types);
        // A type name given twice is not added twice.
        if (!family || family->GetInstanceTypes().size() != types.size()) {
            // With the types "T1 T1" the family holds one type against two words, so the sizes
            // differ and the step ends here.
            return Fail(Outcome::Failed, L"cannot add family " + words[2]);
        }
        return Outcome::Passed;
    }
    return scene.AddPipe({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, c[6])
               ? Outcome::Passed
               : Fail(Outcome::Failed, L"cannot add pipe");
}

// Handles "segment", "size" and "slope" with the same three passes as RunSceneStep. A size needs
// its segment to be in the document already, so the line that adds the segment must come first.
JournalRunner::Outcome JournalRunner::RunPipingStep(const std::vector<std::wstring>& words)
{
    const std::wstring& verb = words[0];
    const std::size_t argc = words.size() - 1;
    const bool isSegment = verb == L"segment" && (argc == 3 || argc == 4);
    const bool isSize = verb == L"size" && argc == 5;
    const bool isSlope = verb == L"slope" && argc == 2;
    if ((!isSegment && !isSize && !isSlope) || words[1] != L"add") {
        const wchar_t* usage = verb == L"segment" ? L"usage: segment add NAME ROUGHNESS [DESCRIPTION]"
                               : verb == L"size"  ? L"usage: size add SEGMENT NOMINAL INNER OUTER"
                                                  : L"usage: slope add VALUE";
        return Fail(Outcome::BadJournal, usage);
    }
    // The words are read before the document is looked at: a bad line is bad with or without one.
    double roughness = 0.0;
    if (isSegment && !ParseDouble(words[3], roughness)) {
        return Fail(Outcome::BadJournal, L"bad roughness " + words[3]);
    }
    double d[3] = {0.0, 0.0, 0.0};
    // Reads words 3 to 5: the nominal, inner and outer diameters. The isSize test in the condition
    // stops the loop for the other two verbs, whose lines may be too short for these words.
    for (int i = 0; isSize && i < 3; ++i) {
        if (!ParseDouble(words[3 + i], d[i])) {
            return Fail(Outcome::BadJournal, L"bad diameter " + words[3 + i]);
        }
    }
    double slope = 0.0;
    if (isSlope && !ParseDouble(words[2], slope)) {
        return Fail(Outcome::BadJournal, L"bad slope " + words[2]);
    }
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    rask::testing::SceneBuilder scene = rask::testing::SceneBuilder::ForCurrentDocument();
    if (isSegment) {
        return scene.AddPipeSegment(words[2], roughness, argc == 4 ? words[4] : std::wstring())
                   ? Outcome::Passed
                   : Fail(Outcome::Failed, L"cannot add segment " + words[2]);
    }
    if (isSize) {
        tolv::IMepCurveSegment* segment = FindSegment(document, words[2]);
        if (!segment) {
            return Fail(Outcome::Failed, L"no segment " + words[2]);
        }
        return scene.AddPipeSize(segment, {d[0], d[1], d[2], 0.0, 0.0, 1})
                   ? Outcome::Passed
                   : Fail(Outcome::Failed, L"cannot add size " + words[3] + L" to segment " + words[2]);
    }
    // Tested apart from the adding, so that the message names the missing settings and not just
    // the slope.
    if (!tolv::IPipeSettings::GetPipeSettings(document)) {
        return Fail(Outcome::Failed, L"the document has no pipe settings");
    }
    return scene.AddPipeSlopes({slope}) ? Outcome::Passed
                                        : Fail(Outcome::Failed, L"cannot add slope " + words[2]);
}

namespace {

// One thing a dialog step does to its dialog, in the order of the step.
struct DialogAction
{
    enum class Kind
    {
        Select,
        Row,
        Edit,
        Value,
        Contains,
        Check,
        Click,
        Reject
    };
    // Decides which of the fields below count: row for Select and Row, text for Edit and Contains,
    // value for Value, on for Check. The others keep their defaults, and Contains and Reject need
    // no name.
    Kind kind = Kind::Click;
    // The widget's object name (for a button, its text will do).
    std::wstring name;
    // edit TEXT, contains TEXT
    std::wstring text;
    int row = 0;
    double value = 0.0;
    bool on = false;
};

const wchar_t* const kDialogUsage = L"usage: dialog NAME|class:CLASS [select LIST ROW | row TABLE ROW | "
                                    L"edit NAME TEXT | value NAME N | check NAME on|off | contains TEXT | "
                                    L"click BUTTON]... [reject]";

// Rejecting a QDialog makes its exec() return with the result of a cancelled dialog. Another kind
// of window has no reject and is closed.
void CloseDialog(QWidget* dialog)
{
    if (auto* box = qobject_cast<QDialog*>(dialog)) {
        box->reject();
    } else {
        dialog->close();
    }
}

// A button text as shown, without its mnemonic marks.
QString ShownText(QString text)
{
    // Qt shows "&&" as one ampersand and takes a single one as the mark of a shortcut letter. The
    // pairs are parked as \x01 while the single marks are removed and are then put back, so "Save
    // && E&xit" becomes "Save & Exit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The button of that object name, else the one showing that text.
QAbstractButton* FindButton(QWidget* dialog, const QString& name)
{
    // The object name goes first, because it does not change with the language or wording of the
    // dialog.
    if (auto* button = dialog->findChild<QAbstractButton*>(name)) {
        return button;
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over, such as one on a page that is not in front, so the text
        // finds a button that can be seen.
        if (button->isVisible() && ShownText(button->text()) == name) {
            return button;
        }
    }
    return nullptr;
}

// Every text the dialog shows: its title, labels, buttons, fields, lists and tables.
QStringList ShownTexts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        // Goes through ShownText like the search in FindButton, so a journal writes a button's
        // text in the same way for "contains" and "click".
        texts << ShownText(button->text());
    }
    for (QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        texts << group->title();
    }
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        texts << edit->text();
    }
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        texts << combo->currentText();
    }
    for (QTextEdit* edit : dialog->findChildren<QTextEdit*>()) {
        texts << edit->toPlainText();
    }
    for (QPlainTextEdit* edit : dialog->findChildren<QPlainTextEdit*>()) {
        texts << edit->toPlainText();
    }
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        // Cells are read from the model, so rows that are scrolled out of sight count too. The
        // rows directly below the view's root are read, not the child rows of a tree. A view may
        // have no model, hence the test in the condition.
        for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                texts << model->index(row, column, view->rootIndex()).data().toString();
            }
        }
    }
    return texts;
}

// Does the action; empty, or why it could not be done.
std::wstring RunDialogAction(QWidget* dialog, const DialogAction& action)
{
    const QString name = QString::fromStdWString(action.name);
    switch (action.kind) {
    case DialogAction::Kind::Select: {
        auto* combo = dialog->findChild<QComboBox*>(name);
        // Rows count from 0. The range is checked first because Qt takes an index of -1 as an
        // order to clear the choice.
        if (!combo || action.row < 0 || action.row >= combo->count()) {
            return L"has no list " + action.name + L" with row " + std::to_wstring(action.row);
        }
        combo->setCurrentIndex(action.row);
        return std::wstring();
    }
    case DialogAction::Kind::Row: {
        auto* view = dialog->findChild<QAbstractItemView*>(name);
        const QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!model || action.row < 0 || action.row >= model->rowCount(view->rootIndex())) {
            return L"has no table " + action.name + L" with row " + std::to_wstring(action.row);
        }
        const QModelIndex index = model->index(action.row, 0, view->rootIndex());
        // Setting the current cell may select no more than that cell, depending on the view, so
        // the whole row is selected below, in place of any earlier selection.
        view->setCurrentIndex(index);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        return std::wstring();
    }
    case DialogAction::Kind::Edit: {
        auto* edit = dialog->findChild<QLineEdit*>(name);
        // setText would also work on a disabled or read-only field. Such a field is refused,
        // because a person could not type into it.
        if (!edit || !edit->isEnabled() || edit->isReadOnly()) {
            return L"has no line edit " + action.name + L" to type into";
        }
        // Replaces the whole text. Qt sends textChanged for this, while textEdited is kept for
        // input typed by a user.
        edit->setText(QString::fromStdWString(action.text));
        return std::wstring();
    }
    case DialogAction::Kind::Value: {
        // The base class covers both kinds of number box, but date and time fields as well. For
        // those SetSpinBoxValue returns false, and the step reports that there is no spin box.
        QWidget* box = dialog->findChild<QAbstractSpinBox*>(name);
        if (!box || !box->isEnabled() || !SetSpinBoxValue(box, action.value)) {
            return L"has no spin box " + action.name + L" to set";
        }
        return std::wstring();
    }
    case DialogAction::Kind::Contains:
        for (const QString& text : ShownTexts(dialog)) {
            // Part of a text is enough, and case counts. The words looked for must lie within one
            // widget's text or one cell; they are not matched across two.
            if (text.contains(QString::fromStdWString(action.text))) {
                return std::wstring();
            }
        }
        return L"does not show \"" + action.text + L"\"";
    case DialogAction::Kind::Check: {
        // Looked up as QAbstractButton, so radio buttons and checkable push buttons can be set as
        // well as check boxes.
        auto* box = dialog->findChild<QAbstractButton*>(name);
        if (!box || !box->isCheckable() || !box->isEnabled()) {
            return L"has no check box " + action.name + L" to tick";
        }
        // A click, so that the dialog hears it as a person's.
        if (box->isChecked() != action.on) {
            box->click();
        }
        // Read again after the click, because the state may not have changed: a slot of the dialog
        // can put it back, and a radio button that is on stays on when clicked.
        if (box->isChecked() != action.on) {
            return L"keeps " + action.name + (action.on ? L" off" : L" on");
        }
        return std::wstring();
    }
    case DialogAction::Kind::Click: {
        QAbstractButton* button = FindButton(dialog, name);
        if (!button || !button->isEnabled()) {
            return L"has no button " + action.name + L" to click";
        }
        // The dialog's slots run before click() returns and may close or delete the dialog, so
        // nothing here touches it afterwards.
        button->click();
        return std::wstring();
    }
    case DialogAction::Kind::Reject:
        CloseDialog(dialog);
        return std::wstring();
    }
    return std::wstring();
}

} // namespace

// dialog NAME ACTION... : what to do with the next Qt dialog of that object name (or of that class, for
// class:CLASS) that a command shows with exec(): pick rows, set fields, tick boxes, check a text and
// click buttons in order; the dialog must have closed when the actions end (reject closes it).
JournalRunner::Outcome JournalRunner::RunDialogStep(const std::vector<std::wstring>& words)
{
    using Kind = DialogAction::Kind;
    std::vector<DialogAction> actions;
    // The whole line is read before anything is registered with the driver, so a bad line leaves
    // no handler behind. Words 0 and 1 are the verb and the dialog's name.
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::wstring& verb = words[i];
        // Counts the words after this one. In "dialog D click OK" there are 4 words, so at i = 2
        // it is 4 - 1 - 2 = 1, which is enough for "click".
        const std::size_t left = words.size() - 1 - i;
        DialogAction action;
        if ((verb == L"select" || verb == L"row") && left >= 2) {
            action.kind = verb == L"select" ? Kind::Select : Kind::Row;
            // Each ++i in these branches uses up one argument; the loop's own ++i then moves to
            // the next action.
            action.name = words[++i];
            if (!ParseInt(words[++i], action.row)) {
                return Fail(Outcome::BadJournal, L"bad row " + words[i]);
            }
        } else if (verb == L"edit" && left >= 2) {
            action.kind = Kind::Edit;
            action.name = words[++i];
            action.text = words[++i];
        } else if (verb == L"value" && left >= 2) {
            action.kind = Kind::Value;
            action.name = words[++i];
            if (!ParseDouble(words[++i], action.value)) {
                return Fail(Outcome::BadJournal, L"bad number " + words[i]);
            }
        } else if (verb == L"check" && left >= 2 && (words[i + 2] == L"on" || words[i + 2] == L"off")) {
            action.kind = Kind::Check;
            action.name = words[++i];
            action.on = words[++i] == L"on";
        } else if (verb == L"contains" && left >= 1) {
            action.kind = Kind::Contains;
            action.text = words[++i];
        } else if (verb == L"click" && left >= 1) {
            action.kind = Kind::Click;
            action.name = words[++i];
        } else if (verb == L"reject" && left == 0) {
            // Must be the last word of the line, since the dialog is gone after it and a further
            // action would have nothing to work on.
            action.kind = Kind::Reject;
        } else {
            return Fail(Outcome::BadJournal, kDialogUsage);
        }
        actions.push_back(action);
    }
    // Without a click or a reject the actions would leave the dialog open, and the command waiting
    // in its exec() could not go on. Whether a click really closes it is seen when the handler has
    // run.
    const bool closes = std::any_of(actions.begin(), actions.end(), [](const DialogAction& action) {
        return action.kind == Kind::Click || action.kind == Kind::Reject;
    });
    if (words.size() < 3 || !closes) {
        return Fail(Outcome::BadJournal, L"the dialog step must click a button or end with reject");
    }
    EnsureDialogDriver();
    const std::wstring name = words[1];
    // The handler runs after this method has returned. It therefore takes copies of the name and
    // the actions, but a pointer to the list, which belongs to the runner; the runner has to live
    // as long as handlers can run.
    std::vector<std::wstring>* failures = &m_dialogFailures;
    m_dialogs->WhenShown(QString::fromStdWString(name), [=](QWidget* shown) {
        // Turns null when the dialog is deleted, which a click can bring about between two
        // actions.
        const QPointer<QWidget> dialog(shown);
        for (const DialogAction& action : actions) {
            // Looked at before each action. If a click closed the dialog too early, the actions
            // still to come are reported as a failure and not skipped in silence.
            if (!dialog || !dialog->isVisible()) {
                failures->push_back(L"dialog " + name + L" closed before the rest of its step");
                return;
            }
            const std::wstring failure = RunDialogAction(dialog, action);
            if (!failure.empty()) {
                // The failure reads as a sentence after the name, as in "dialog D has no button OK
                // to click", so the texts of RunDialogAction begin with a verb.
                failures->push_back(L"dialog " + name + L" " + failure);
                // Closed even though the step has failed: the command is waiting for this dialog,
                // and RunLines cannot report anything until it returns. The pointer is tested
                // because the action itself may have deleted the dialog.
                if (dialog) {
                    CloseDialog(dialog);
                }
                return;
            }
        }
        // A click need not close a dialog, for example when its slot refuses the input. Closing it
        // here lets the command return and turns the open dialog into a failure.
        if (dialog && dialog->isVisible()) {
            failures->push_back(L"dialog " + name + L" is still open after its step");
            CloseDialog(dialog);
        }
    });
    // Passed means that the handler is in place. What happens to the dialog later shows up in
    // m_dialogFailures.
    return Outcome::Passed;
}

// answer folder PATH|cancel: the next folder dialog the add-in shows with Qt gets the path typed in and
// accepted, or is cancelled.
JournalRunner::Outcome JournalRunner::RunAnswerFolderStep(const std::wstring& folder)
{
    EnsureDialogDriver();
    std::vector<std::wstring>* failures = &m_dialogFailures;
    // Waits for the dialog by class and not by object name, so the journal does not need to know
    // what the add-in calls it. As in RunDialogStep, the handler runs later and reports through
    // the list.
    m_dialogs->WhenShown(QStringLiteral("class:QFileDialog"), [=](QWidget* shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown);
        // Qt's folder dialog takes folders only (its folder-only mode shows them alone).
        if (!dialog || (dialog->fileMode() != QFileDialog::Directory &&
                        !dialog->testOption(QFileDialog::ShowDirsOnly))) {
            // A dialog of the wrong kind is closed as well as reported, so that the command behind
            // it can return.
            failures->push_back(L"answer folder: the file dialog shown is not a folder dialog");
            CloseDialog(shown);
            return;
        }
        // An empty folder is how "cancel" arrives from RunLine. Cancelling is a valid answer, so
        // nothing is reported.
        if (folder.empty()) {
            dialog->reject();
            return;
        }
        const QString path = QString::fromStdWString(folder);
        // Tested before the path is typed, because QFileDialog answers a missing folder with a
        // message box of its own, which would be a second modal dialog on top of this one.
        if (!QFileInfo(path).isDir()) {
            failures->push_back(L"answer folder: there is no folder " + folder);
            dialog->reject();
            return;
        }
        // Typed into the name field as a person would, else selected.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->setText(path);
        } else {
            dialog->selectFile(path);
        }
        // As its accept button does: QFileDialog checks the name, then closes.
        static_cast<QDialog*>(dialog)->accept();
        // accept() is protected in QFileDialog and public in QDialog, hence the cast. The call is
        // virtual and still runs QFileDialog's version, which can turn the path down and leave the
        // dialog open.
        if (dialog->isVisible()) {
            failures->push_back(L"answer folder: the folder dialog did not take " + folder);
            dialog->reject();
        }
    });
    return Outcome::Passed;
}

// A command that shows a modal dialog waits in that dialog's own event loop, and RunLines would
// wait with it. Timers still fire in that loop, so this one looks for a dialog that nobody answers
// and, after the grace time, reports and closes it. The command can then return, and its step
// fails.
void JournalRunner::WatchForUnansweredDialogs()
{
    // Long enough for a dialog that closes itself, short enough for a run that would otherwise hang.
    constexpr int kGraceMs = 1000;
    // RunLines calls this at each start. The timer is made once and goes on running.
    if (m_unansweredWatch) {
        return;
    }
    m_unansweredWatch = std::make_unique<QTimer>();
    // With a look every 50 ms and a grace of 1000 ms, a dialog is closed roughly one second after
    // it was first seen.
    m_unansweredWatch->setInterval(50);
    // Shared, because the lambda goes on using both after this method has returned. The QPointer
    // turns null when a dialog is deleted, so a new dialog that gets the same address is not taken
    // for the old one.
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto clock = std::make_shared<QElapsedTimer>();
    QObject::connect(m_unansweredWatch.get(), &QTimer::timeout, [this, seen, clock] {
        QWidget* modal = QApplication::activeModalWidget();
        // The driver answers the dialogs of the dialog steps, and closes what its steps leave open.
        if (!modal || (m_dialogs && !m_dialogs->Succeeded())) {
            // Forgets the dialog, so the grace time starts afresh once there is something to watch
            // again.
            seen->clear();
            return;
        }
        // Another dialog than at the last look starts a new count, so several short dialogs in a
        // row do not add up to the grace time.
        if (seen->data() != modal) {
            *seen = modal;
            clock->restart();
            return;
        }
        if (clock->elapsed() < kGraceMs) {
            return;
        }
        // Built in the form a dialog step takes, "class:CLASS" when there is no object name, so it
        // can be copied from the message into the journal.
        const QString name =
            modal->objectName().isEmpty()
                ? QStringLiteral("class:") + QString::fromLatin1(modal->metaObject()->className())
                : modal->objectName();
        m_dialogFailures.push_back(L"dialog " + name.toStdWString() +
                                   L" was shown and no dialog step answers it");
        // Forgotten before it is closed. If the dialog stays open it gets a new grace time, and is
        // not reported again at every tick.
        seen->clear();
        CloseDialog(modal);
    });
    m_unansweredWatch->start();
}

// Makes the driver at first need and sets the flag together with it, so a set flag means that the
// driver exists, which RunLines relies on. As long as there is no driver, the watch treats any
// modal dialog as unanswered.
void JournalRunner::EnsureDialogDriver()
{
    if (!m_dialogs) {
        m_dialogs = std::make_unique<rask::testing::ModalDialogDriver>();
    }
    m_dialogsExpected = true;
}

// select NAME|CATEGORY/NAME|id:N ... | select clear: the current document's selection becomes the named
// elements, in order, or nothing.
JournalRunner::Outcome JournalRunner::RunSelectStep(const std::vector<std::wstring>& words)
{
    if (words.size() < 2) {
        return Fail(Outcome::BadJournal, L"usage: select NAME|CATEGORY/NAME|id:N ... | select clear");
    }
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    std::vector<rask::ElementId> ids;
    // "clear" has this meaning when it stands alone. Beside other words it is looked up as the
    // name of an element.
    if (!(words.size() == 2 && words[1] == L"clear")) {
        for (std::size_t i = 1; i < words.size(); ++i) {
            rask::ElementId id;
            std::wstring error;
            // The names are all looked up before the selection is touched, so one bad name leaves
            // the old selection in place.
            if (!FindNamedElement(words[i], id, error)) {
                return Fail(Outcome::BadJournal, error);
            }
            ids.push_back(id);
        }
    }
    rask::ISelection* selection = rask::ISelection::Get();
    selection->Clear(document);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!selection->AddElement(document, ids[i])) {
            // ids[i] came from words[i + 1], because the verb takes index 0.
            return Fail(Outcome::Failed, L"cannot select " + words[i + 1]);
        }
    }
    return Outcome::Passed;
}

// Finds the one element a word stands for, for select steps and for references in command
// parameters. id is written on success and error on failure.
bool JournalRunner::FindNamedElement(const std::wstring& word, rask::ElementId& id, std::wstring& error) const
{
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        error = L"no document is open";
        return false;
    }
    if (StringUtil::StartWith(word, L"id:")) {
        std::int64_t number = -1;
        // substr(3) cuts off "id:". A readable number is not enough; the document must have an
        // element with that id. The prefix is tested before names, so an element whose own name
        // starts with "id:" has to be given by its number or behind its category.
        if (!rask::host::JournalRecorder::ParseInt64(word.substr(3), number) ||
            !document->GetElement(rask::ElementId(number))) {
            error = L"no element has the id " + word.substr(3);
            return false;
        }
        id = rask::ElementId(number);
        return true;
    }
    std::vector<rask::IElement*> candidates;
    std::wstring name = word;
    // What stands before the first slash counts as a category if it names one. Otherwise the whole
    // word is the name, so an element called "A/B" can be found when A is no category. Behind a
    // real category the rest may hold further slashes.
    const std::size_t slash = word.find(L'/');
    const rask::UniIdentity category = slash == std::wstring::npos
                                           ? rask::UniIdentity()
                                           : rask::testing::FindCategoryByName(word.substr(0, slash));
    if (category.IsValid()) {
        candidates = document->GetElementsByCategory(category);
        name = word.substr(slash + 1);
    } else {
        candidates = document->GetAllElements();
    }
    std::vector<rask::ElementId> found;
    for (const rask::IElement* element : candidates) {
        const rask::IElementBasicInformation* information =
            element ? element->GetBasicInformation() : nullptr;
        if (information && information->GetName() == name) {
            found.push_back(element->GetElementId());
        }
    }
    // Just one match will do. With two, the result would depend on the order in which the document
    // lists them, so the journal has to be more exact.
    if (found.size() != 1) {
        error = found.empty() ? L"no element is named " + word
                              : std::to_wstring(found.size()) + L" elements are named " + word +
                                    L"; name one as CATEGORY/NAME or id:N";
        return false;
    }
    id = found.front();
    return true;
}

// Checks the state the steps have led to and changes nothing itself. Expectations about messages,
// dialogs, views and commands come first, as they need no document. Those about the document
// follow, after their words have been read.
JournalRunner::Outcome JournalRunner::RunExpect(const std::vector<std::wstring>& words)
{
    const std::size_t argc = words.size() - 1;
    if (argc < 2) {
        return Fail(Outcome::BadJournal, L"usage: expect WHAT VALUE");
    }
    const std::wstring& what = words[1];
    // Only the element count and the family take a second value; the progress takes two.
    const bool optionalSecond = what == L"elements" || what == L"family";
    // Reads as: progress needs exactly 3 words after the verb; the others need 2, or 3 if they
    // take an optional second value.
    if (what == L"progress" ? argc != 3 : argc != 2 && !(argc == 3 && optionalSecond)) {
        return Fail(Outcome::BadJournal, L"usage: expect " + what +
                                             (what == L"elements"   ? L" N [CATEGORY]"
                                              : what == L"family"   ? L" NAME [TYPE]"
                                              : what == L"progress" ? L" VALUE MAX"
                                                                    : L" VALUE"));
    }
    // Shared by the expectations that count something. A number that cannot be read makes the
    // journal bad, while a different count fails the step; there is no tolerance.
    auto compare = [&](long long actual, const std::wstring& expectedText) {
        int expected = 0;
        if (!ParseInt(expectedText, expected)) {
            return Fail(Outcome::BadJournal, L"bad number " + expectedText);
        }
        if (actual != expected) {
            return Fail(Outcome::Failed,
                        L"expected " + what + L" " + expectedText + L", found " + std::to_wstring(actual));
        }
        return Outcome::Passed;
    };
    if (what == L"notification" || what == L"warning") {
        bool found = false;
        if (what == L"notification") {
            for (const auto& record : m_notifications->Records()) {
                // Looks through the notifications since the runner was made, not just those of the
                // last step, and the whole text must be equal.
                found = found || record.text == words[2];
            }
        } else {
            found = m_warnings->Contains(words[2]);
        }
        return found ? Outcome::Passed : Fail(Outcome::Failed, L"no " + what + L" \"" + words[2] + L"\"");
    }
    if (what == L"last-notification" || what == L"last-notification-containing") {
        const auto& records = m_notifications->Records();
        if (records.empty()) {
            return Fail(Outcome::Failed, L"no notification was posted");
        }
        const std::wstring& last = records.back().text;
        // The plain form needs the whole text, the other one just a part of it. Both look at the
        // latest notification alone.
        const bool matches =
            what == L"last-notification" ? last == words[2] : last.find(words[2]) != std::wstring::npos;
        return matches ? Outcome::Passed
                       : Fail(Outcome::Failed, L"the last notification is \"" + last + L"\", not " +
                                                   (what == L"last-notification" ? L"" : L"one containing ") +
                                                   L"\"" + words[2] + L"\"");
    }
    if (what == L"opened") {
        for (const std::wstring& file : m_openedFiles->OpenedFiles()) {
            // The end of the path is compared, so a journal can name a file without knowing the
            // folder it was written to.
            if (StringUtil::EndWith(file, words[2])) {
                return Outcome::Passed;
            }
        }
        return Fail(Outcome::Failed, L"no file ending with \"" + words[2] + L"\" was opened");
    }
    if (what == L"command") {
        return rask::ICommandManager::Get()->GetCommand(words[2])
                   ? Outcome::Passed
                   : Fail(Outcome::Failed, L"command " + words[2] + L" is not registered");
    }
    if (what == L"actions") {
        rask::testing::EventDriver driver;
        // Without a view the depth counts as 0, so "expect actions 0" also passes when nothing is
        // open.
        return compare(driver.GetView() ? driver.GetActionDepth() : 0, words[2]);
    }
    if (what == L"boxes") {
        return compare(static_cast<long long>(m_responder->MessageBoxes().size()), words[2]);
    }
    if (what == L"progress") {
        const auto& events = m_progress->Events();
        // Searched from the back, so the bar released last is the one compared; the events of a
        // bar that is still running are passed over.
        const auto released =
            std::find_if(events.rbegin(), events.rend(), [](const rask::ProgressEvent& event) {
                return event.kind == rask::ProgressEvent::Kind::Released;
            });
        int value = 0;
        int maximum = 0;
        if (!ParseInt(words[2], value) || !ParseInt(words[3], maximum)) {
            return Fail(Outcome::BadJournal, L"bad number " + words[2] + L" " + words[3]);
        }
        if (released == events.rend()) {
            return Fail(Outcome::Failed, L"no progress bar was released");
        }
        if (released->value != value || released->maximum != maximum) {
            return Fail(Outcome::Failed, L"expected progress " + words[2] + L"/" + words[3] + L", found " +
                                             std::to_wstring(released->value) + L"/" +
                                             std::to_wstring(released->maximum));
        }
        return Outcome::Passed;
    }
    if (what == L"log") {
        // Searches the lines without echo too, which the output does not show. The copy from
        // Lines() lives until the loop ends.
        for (const LogLines::Line& line : m_logLines->Lines()) {
            if (line.text.find(words[2]) != std::wstring::npos) {
                return Outcome::Passed;
            }
        }
        return Fail(Outcome::Failed, L"no log line containing \"" + words[2] + L"\" was written");
    }
    // A line that is bad whatever the document is bad before the document is looked at.
    const bool counted = what == L"elements" || what == L"connections" || what == L"undo" ||
                         what == L"redo" || what == L"slopes" || what == L"links-loaded";
    // "undo-top" and "family" take a name and not a number, so they are let through here by
    // themselves. Whatever is still unknown at this point is a bad line.
    if (!counted && what != L"undo-top" && what != L"family") {
        return Fail(Outcome::BadJournal, L"unknown expectation " + what);
    }
    int expected = 0;
    // compare reads the same word again later. Reading it here as well gives a bad number the same
    // outcome with or without a document.
    if (counted && !ParseInt(words[2], expected)) {
        return Fail(Outcome::BadJournal, L"bad number " + words[2]);
    }
    // Stays invalid when the line names no category, and the count below then takes the other
    // branch.
    rask::UniIdentity category;
    if (argc == 3 && what == L"elements") {
        category = rask::testing::FindCategoryByName(words[3]);
        if (!category.IsValid()) {
            return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
        }
    }
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    if (what == L"elements") {
        // The two forms ask the document different questions: with a category, how many ids it
        // lists for that category, and without one, how many model elements it has.
        return compare(category.IsValid()
                           ? static_cast<long long>(document->GetElementIdsByCategory(category).size())
                           : static_cast<long long>(document->GetModelElementCount()),
                       words[2]);
    }
    if (what == L"connections") {
        return compare(CountConnections(document), words[2]);
    }
    if (what == L"family") {
        const rask::IFamily* family = rask::IFamily::GetFamilyByName(document, words[2]);
        if (!family) {
            return Fail(Outcome::Failed, L"the document has no family " + words[2]);
        }
        // The type is looked at when the line names one; without it, the family alone is enough.
        if (argc == 3 && !family->GetInstanceTypeByName(words[3])) {
            return Fail(Outcome::Failed, L"the family " + words[2] + L" has no type " + words[3]);
        }
        return Outcome::Passed;
    }
    if (what == L"slopes") {
        const tolv::IPipeSettings* settings = tolv::IPipeSettings::GetPipeSettings(document);
        if (!settings) {
            return Fail(Outcome::Failed, L"the document has no pipe settings");
        }
        return compare(static_cast<long long>(settings->GetSlopes().size()), words[2]);
    }
    if (what == L"links-loaded") {
        long long loaded = 0;
        for (rask::IElement* element :
             document->GetElementsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)) {
            const rask::ILinkDocumentType* link = rask::ILinkDocumentType::Cast(element);
            // Groups as (link && link->IsLoaded()) ? 1 : 0, so an element that is not a link type
            // adds nothing.
            loaded += link && link->IsLoaded() ? 1 : 0;
        }
        return compare(loaded, words[2]);
    }
    if (what == L"undo") {
        return compare(static_cast<long long>(document->GetUndoStepNames().size()), words[2]);
    }
    if (what == L"redo") {
        return compare(static_cast<long long>(document->GetRedoStepNames().size()), words[2]);
    }
    // Just "undo-top" gets this far, as the other expectations have returned above. The last name
    // in the list is compared, and an empty list fails before back() is called.
    const auto names = document->GetUndoStepNames();
    if (names.empty() || names.back() != words[2]) {
        return Fail(Outcome::Failed, L"the last undo step is not \"" + words[2] + L"\"");
    }
    return Outcome::Passed;
}

} // namespace tolvhost
