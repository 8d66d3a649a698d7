#include "JournalRunner.h"

#include "JournalLine.h"
#include "WidgetPath.h"
#include "rask/IAction.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "rask/testing/CategoryNames.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/JournalControl.h"
#include "rask/testing/JournalRecorder.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/OpenedUrlRecorder.h"
#include "rask/testing/ScriptedResponder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSpinBox>
#include "tolv/IMepElement.h"

#include <QCoreApplication>

#include <charconv>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <utility>

namespace tolvhost {

namespace {

using rask::StringUtil;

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

// Whole decimal text only: ids above 2^53 must arrive exactly, so no detour through double.
bool ParseInt64(const std::wstring& text, std::int64_t& value)
{
    const std::string digits = StringUtil::ToString(text);
    if (digits.empty()) {
        return false;
    }
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    return error == std::errc() && last == end;
}

bool ParseButton(const std::wstring& text, int& button)
{
    static const std::pair<const wchar_t*, int> names[] = {{L"ok", rask::UiCommonDialog::Ok},
                                                           {L"yes", rask::UiCommonDialog::Yes},
                                                           {L"cancel", rask::UiCommonDialog::Cancel},
                                                           {L"no", rask::UiCommonDialog::No}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            button = value;
            return true;
        }
    }
    return ParseInt(text, button);
}

// key=text, key=int:5, key=int64:5
bool ParseParameter(const std::wstring& word, rask::CommandParameters& parameters)
{
    const std::size_t equals = word.find(L'=');
    if (equals == std::wstring::npos || equals == 0) {
        return false;
    }
    const std::wstring key = word.substr(0, equals);
    const std::wstring value = word.substr(equals + 1);
    if (StringUtil::StartWith(value, L"int64:")) {
        std::int64_t number = 0;
        if (!ParseInt64(value.substr(6), number)) {
            return false;
        }
        parameters[key] = rask::CommandParameterValue(number);
        return true;
    }
    if (StringUtil::StartWith(value, L"int:")) {
        int number = 0;
        if (!ParseInt(value.substr(4), number)) {
            return false;
        }
        parameters[key] = rask::CommandParameterValue(number);
        return true;
    }
    parameters[key] = rask::CommandParameterValue(value);
    return true;
}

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
        const tolv::IConnectorManager* connectors = mep ? mep->GetConnectorManager() : nullptr;
        for (int i = 0; connectors && i < connectors->GetConnectorCount(); ++i) {
            const tolv::IConnector* connector = connectors->GetConnector(i);
            if (!connector || !connector->IsConnected()) {
                continue;
            }
            const auto self = std::make_pair(mep->GetElementId(), i);
            const auto other =
                std::make_pair(connector->GetConnectedElementId(), connector->GetConnectedConnectorIndex());
            pairs += self < other ? 1 : 0;
        }
    }
    return pairs;
}

} // namespace

JournalRunner::JournalRunner(std::ostream& out)
    : m_out(out), m_responder(std::make_unique<rask::testing::ScriptedResponder>()),
      m_warnings(std::make_unique<rask::testing::DebugWarningRecorder>()),
      m_notifications(std::make_unique<rask::testing::NotificationRecorder>()),
      m_openedFiles(std::make_unique<rask::testing::OpenedUrlRecorder>())
{}

JournalRunner::~JournalRunner() = default;

JournalRunner::Outcome JournalRunner::Fail(Outcome outcome, const std::wstring& error)
{
    std::wostringstream text;
    text << L"line " << m_lineNumber << L": " << error;
    m_error = text.str();
    return outcome;
}

// Through UTF-8: std::filesystem's own wide conversion follows the C++ locale, which is "C" here.
std::wstring JournalRunner::Resolve(const std::wstring& path) const
{
    const std::filesystem::path p(StringUtil::ToString(path));
    return StringUtil::ToWString((p.is_absolute() ? p : m_baseDirectory / p).string());
}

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
    if (!rask::host::JournalRecorder::ReadLines(journal, lines)) {
        m_error = L"cannot open journal " + StringUtil::ToWString(journal.string());
        return Outcome::BadJournal;
    }
    std::filesystem::path base = journal.parent_path();
    if (base.empty()) {
        base = std::filesystem::current_path();
    }
    return RunLines(lines, std::filesystem::absolute(base));
}

JournalRunner::Outcome JournalRunner::RunLines(const std::vector<std::wstring>& lines,
                                               const std::filesystem::path& baseDirectory)
{
    m_baseDirectory = baseDirectory;
    m_error.clear();
    m_lineNumber = 0;
    m_validateCount = 0;
    m_printedPoints = 0;
    for (const std::wstring& line : lines) {
        ++m_lineNumber;
        std::vector<std::wstring> words;
        std::wstring error;
        if (!SplitJournalLine(line, words, error)) {
            return Fail(Outcome::BadJournal, error);
        }
        if (words.empty()) {
            continue;
        }
        m_out << "[" << m_lineNumber << "] " << Utf8(StringUtil::TrimSpace(line)) << "\n";
        const Outcome outcome = RunStep(words);
        // Slots of modeless dialogs and queued work run between steps, as in the window.
        QCoreApplication::processEvents();
        PrintNewMessages();
        if (outcome != Outcome::Passed) {
            return outcome;
        }
        if (!m_dialogFailures.empty()) {
            return Fail(Outcome::Failed, m_dialogFailures.front());
        }
        const auto& failures = m_responder->Failures();
        if (failures.size() > m_checkedFailures) {
            const std::wstring failure = failures[m_checkedFailures];
            m_checkedFailures = failures.size();
            return Fail(Outcome::Failed, failure);
        }
    }
    if (m_dialogsExpected && !m_dialogs->Succeeded()) {
        return Fail(Outcome::Failed, m_dialogs->GetFailure());
    }
    if (m_responder->PendingCount() > 0) {
        return Fail(Outcome::Failed,
                    L"scripted answers left unused: " + std::to_wstring(m_responder->PendingCount()));
    }
    return CheckReplayReport();
}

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
    JournalRecorder::AppendWords(RecordedWords(words));
    const JournalRecorder::StepScope commandsOfTheStep;
    return RunLine(words);
}

std::vector<std::wstring> JournalRunner::RecordedWords(const std::vector<std::wstring>& words) const
{
    const bool documentPath = words.size() == 3 && words[0] == L"document" && words[1] != L"new";
    const bool answerPath = words.size() == 3 && words[0] == L"answer" &&
                            (words[1] == L"open" || words[1] == L"save") && words[2] != L"cancel";
    if (!documentPath && !answerPath) {
        return words;
    }
    std::vector<std::wstring> recorded = words;
    const std::filesystem::path absolute(Utf8(Resolve(words[2])));
    const std::filesystem::path relative = absolute.lexically_normal().lexically_relative(m_recordingFolder);
    recorded[2] = StringUtil::ToWString((relative.empty() ? absolute : relative).string());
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
    const int number = ++m_validateCount;
    const rask::testing::ValidateStepResult step =
        JournalControl::RunValidateStep(number, words[1], words[2], argc == 3 ? words[3] : std::wstring());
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

JournalRunner::Outcome JournalRunner::RunLine(const std::vector<std::wstring>& words)
{
    const std::wstring& verb = words[0];
    const std::size_t argc = words.size() - 1;
    auto number = [&](std::size_t index, double& value) {
        return index < words.size() && ParseDouble(words[index], value);
    };
    auto integer = [&](std::size_t index, int& value) {
        return index < words.size() && ParseInt(words[index], value);
    };

    if (verb == L"echo") {
        return Outcome::Passed;
    }
    if (verb == L"document") {
        if (argc >= 1 && words[1] == L"new") {
            rask::testing::SceneBuilder scene(argc >= 2 ? words[2] : std::wstring(L"项目"));
            return Outcome::Passed;
        }
        std::wstring error;
        if (argc == 2 && words[1] == L"open") {
            return rask::IDocumentManager::Get()->OpenDocument(Resolve(words[2]), error)
                       ? Outcome::Passed
                       : Fail(Outcome::Failed, error);
        }
        if ((argc == 1 || argc == 2) && words[1] == L"save") {
            rask::IDocument* document = CurrentDocument();
            if (!document) {
                return Fail(Outcome::Failed, L"no document is open");
            }
            rask::IDocumentManager* manager = rask::IDocumentManager::Get();
            const bool saved = argc == 2 ? manager->SaveDocument(document, Resolve(words[2]), error)
                                         : manager->SaveDocument(document, error);
            return saved ? Outcome::Passed : Fail(Outcome::Failed, error);
        }
        return Fail(Outcome::BadJournal,
                    L"usage: document new [NAME] | document open PATH | document save [PATH]");
    }
    if (verb == L"element") {
        if (argc < 3 || words[1] != L"add" || (argc != 3 && argc != 9)) {
            return Fail(Outcome::BadJournal, L"usage: element add NAME CATEGORY [x1 y1 z1 x2 y2 z2]");
        }
        rask::IDocument* document = CurrentDocument();
        if (!document) {
            return Fail(Outcome::Failed, L"no document is open");
        }
        const rask::UniIdentity category = rask::testing::FindCategoryByName(words[3]);
        if (!category.IsValid()) {
            return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
        }
        rask::testing::SceneBuilder scene = rask::testing::SceneBuilder::ForCurrentDocument();
        if (argc == 3) {
            scene.AddElement(words[2], category);
            return Outcome::Passed;
        }
        double c[6];
        for (int i = 0; i < 6; ++i) {
            if (!number(4 + i, c[i])) {
                return Fail(Outcome::BadJournal, L"bad coordinate " + words[4 + i]);
            }
        }
        scene.AddBoxElement(words[2], category, {c[0], c[1], c[2]}, {c[3], c[4], c[5]});
        return Outcome::Passed;
    }
    if (verb == L"level" || verb == L"family" || verb == L"pipe") {
        return RunSceneStep(words);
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
        if (!command->IsEnabled()) {
            return Fail(Outcome::Failed, L"command " + words[1] + L" is disabled: not run");
        }
        rask::CommandParameters parameters;
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (!ParseParameter(words[i], parameters)) {
                return Fail(Outcome::BadJournal, L"bad parameter " + words[i]);
            }
        }
        if (!manager->RunCommandWithParameters(words[1], parameters)) {
            return Fail(Outcome::Failed, L"command " + words[1] + L" failed");
        }
        return Outcome::Passed;
    }
    if (verb == L"answer") {
        if (argc >= 2 && words[1] == L"box") {
            int button = 0;
            if (!ParseButton(words[2], button)) {
                return Fail(Outcome::BadJournal, L"bad button " + words[2]);
            }
            m_responder->AnswerMessageBox(button, argc >= 3 ? words[3] : std::wstring());
            return Outcome::Passed;
        }
        if (argc == 2 && (words[1] == L"open" || words[1] == L"save")) {
            const std::wstring path = words[2] == L"cancel" ? std::wstring() : Resolve(words[2]);
            if (words[1] == L"open") {
                m_responder->AnswerOpenFile(path);
            } else {
                m_responder->AnswerSaveFile(path);
            }
            return Outcome::Passed;
        }
        return Fail(Outcome::BadJournal, L"usage: answer box BUTTON [TEXT] | answer open|save PATH|cancel");
    }
    if (verb == L"move" || verb == L"click" || verb == L"down" || verb == L"up" || verb == L"rclick") {
        rask::testing::EventDriver driver;
        if (!driver.GetView()) {
            return Fail(Outcome::Failed, L"no view is open");
        }
        int x = 0;
        int y = 0;
        if (argc == 4 && words[1] == L"world") {
            double p[3];
            if (!number(2, p[0]) || !number(3, p[1]) || !number(4, p[2])) {
                return Fail(Outcome::BadJournal, L"bad world point");
            }
            driver.WorldToScreen({p[0], p[1], p[2]}, x, y);
        } else if (argc != 2 || !integer(1, x) || !integer(2, y)) {
            return Fail(Outcome::BadJournal, L"usage: " + verb + L" X Y | " + verb + L" world X Y Z");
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
        rask::IDocument* document = CurrentDocument();
        if (!document) {
            return Fail(Outcome::Failed, L"no document is open");
        }
        const bool done = verb == L"undo" ? document->Undo() : document->Redo();
        return done ? Outcome::Passed : Fail(Outcome::Failed, L"nothing to " + verb);
    }
    if (verb == L"dialog") {
        return RunDialogStep(words);
    }
    if (verb == L"view") {
        int width = 0;
        int height = 0;
        if (argc != 3 || words[1] != L"size" || !integer(2, width) || !integer(3, height) || width <= 0 ||
            height <= 0) {
            return Fail(Outcome::BadJournal, L"usage: view size WIDTH HEIGHT");
        }
        rask::IUiView* view = rask::testing::EventDriver().GetView();
        if (!view || !view->GetCanvas()) {
            return Fail(Outcome::Failed, L"no view is open");
        }
        view->GetCanvas()->Resize(width, height);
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
    const bool key = argc == 3 && words[2] == L"key" && (words[3] == L"esc" || words[3] == L"enter");
    if (!click && !value && !key) {
        return Fail(Outcome::BadJournal, L"usage: widget PATH click | widget PATH value NUMBER | "
                                         L"widget PATH key esc|enter");
    }
    QWidget* widget = FindJournalWidget(QString::fromStdWString(words[1]));
    if (!widget) {
        return Fail(Outcome::Failed, L"no visible widget " + words[1]);
    }
    if (!widget->isEnabled()) {
        return Fail(Outcome::Failed, L"widget " + words[1] + L" is disabled");
    }
    if (click) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button) {
            return Fail(Outcome::Failed, words[1] + L" is not a button");
        }
        button->click();
        return Outcome::Passed;
    }
    if (value) {
        double number = 0.0;
        if (!ParseDouble(words[3], number)) {
            return Fail(Outcome::BadJournal, L"bad number " + words[3]);
        }
        if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
            box->setValue(number);
        } else if (auto* intBox = qobject_cast<QSpinBox*>(widget)) {
            intBox->setValue(static_cast<int>(number));
        } else {
            return Fail(Outcome::Failed, words[1] + L" is not a spin box");
        }
        return Outcome::Passed;
    }
    const int qtKey = words[3] == L"esc" ? Qt::Key_Escape : Qt::Key_Return;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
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
    const bool chosen = type ? rask::testing::HostTestApi::ChoosePanelInstanceType(words[2], error)
                             : rask::testing::HostTestApi::ChangePanelParameter(words[2], words[3], error);
    return chosen ? Outcome::Passed : Fail(Outcome::Failed, error);
}

JournalRunner::Outcome JournalRunner::RunSceneStep(const std::vector<std::wstring>& words)
{
    const std::wstring& verb = words[0];
    const std::size_t argc = words.size() - 1;
    const bool isLevel = verb == L"level" && argc == 3;
    const bool isFamily = verb == L"family" && argc >= 4;
    const bool isPipe = verb == L"pipe" && (argc == 7 || argc == 8);
    if ((!isLevel && !isFamily && !isPipe) || words[1] != L"add") {
        const wchar_t* usage = verb == L"level"    ? L"usage: level add NAME ELEVATION"
                               : verb == L"family" ? L"usage: family add NAME CATEGORY TYPE [TYPE...]"
                                                   : L"usage: pipe add X1 Y1 Z1 X2 Y2 Z2 [DIAMETER]";
        return Fail(Outcome::BadJournal, usage);
    }
    if (!CurrentDocument()) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    rask::testing::SceneBuilder scene = rask::testing::SceneBuilder::ForCurrentDocument();
    if (isLevel) {
        double elevation = 0.0;
        if (!ParseDouble(words[3], elevation)) {
            return Fail(Outcome::BadJournal, L"bad elevation " + words[3]);
        }
        return scene.AddLevel(words[2], elevation) ? Outcome::Passed
                                                   : Fail(Outcome::Failed, L"cannot add level " + words[2]);
    }
    if (isFamily) {
        const rask::UniIdentity category = rask::testing::FindCategoryByName(words[3]);
        if (!category.IsValid()) {
            return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
        }
        const std::vector<std::wstring> types(words.begin() + 4, words.end());
        rask::IFamily* family = scene.AddFamily(words[2], category, types);
        // A type name given twice is not added twice.
        if (!family || family->GetInstanceTypes().size() != types.size()) {
            return Fail(Outcome::Failed, L"cannot add family " + words[2]);
        }
        return Outcome::Passed;
    }
    double c[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100.0};
    for (std::size_t i = 0; i < argc - 1; ++i) {
        if (!ParseDouble(words[2 + i], c[i])) {
            return Fail(Outcome::BadJournal, (i < 6 ? L"bad coordinate " : L"bad diameter ") + words[2 + i]);
        }
    }
    if (!(c[6] > 0.0)) {
        return Fail(Outcome::BadJournal, L"bad diameter " + words[8]);
    }
    return scene.AddPipe({c[0], c[1], c[2]}, {c[3], c[4], c[5]}, c[6])
               ? Outcome::Passed
               : Fail(Outcome::Failed, L"cannot add pipe");
}

// dialog NAME [select COMBO ROW]... (click BUTTON | reject): what to do with the next Qt dialog of that
// object name that a command shows with exec().
JournalRunner::Outcome JournalRunner::RunDialogStep(const std::vector<std::wstring>& words)
{
    struct Change
    {
        std::wstring combo;
        int row = 0;
    };
    if (words.size() < 3) {
        return Fail(Outcome::BadJournal, L"usage: dialog NAME [select COMBO ROW]... click BUTTON|reject");
    }
    std::vector<Change> changes;
    std::wstring button;
    bool reject = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (words[i] == L"select" && i + 2 < words.size()) {
            Change change;
            change.combo = words[i + 1];
            if (!ParseInt(words[i + 2], change.row)) {
                return Fail(Outcome::BadJournal, L"bad row " + words[i + 2]);
            }
            changes.push_back(change);
            i += 2;
        } else if (words[i] == L"click" && i + 1 == words.size() - 1) {
            button = words[++i];
        } else if (words[i] == L"reject" && i == words.size() - 1) {
            reject = true;
        } else {
            return Fail(Outcome::BadJournal, L"usage: dialog NAME [select COMBO ROW]... click BUTTON|reject");
        }
    }
    if (button.empty() && !reject) {
        return Fail(Outcome::BadJournal, L"the dialog step must end with click BUTTON or reject");
    }
    if (!m_dialogs) {
        m_dialogs = std::make_unique<rask::testing::ModalDialogDriver>();
    }
    m_dialogsExpected = true;
    const std::wstring name = words[1];
    std::vector<std::wstring>* failures = &m_dialogFailures;
    m_dialogs->WhenShown(QString::fromStdWString(name), [=](QWidget* dialog) {
        for (const Change& change : changes) {
            auto* combo = dialog->findChild<QComboBox*>(QString::fromStdWString(change.combo));
            if (!combo || change.row < 0 || change.row >= combo->count()) {
                failures->push_back(L"dialog " + name + L" has no list " + change.combo + L" with that row");
                if (auto* box = qobject_cast<QDialog*>(dialog)) {
                    box->reject();
                }
                return;
            }
            combo->setCurrentIndex(change.row);
        }
        if (reject) {
            if (auto* box = qobject_cast<QDialog*>(dialog)) {
                box->reject();
            }
            return;
        }
        auto* clicked = dialog->findChild<QAbstractButton*>(QString::fromStdWString(button));
        if (!clicked) {
            failures->push_back(L"dialog " + name + L" has no button " + button);
            if (auto* box = qobject_cast<QDialog*>(dialog)) {
                box->reject();
            }
            return;
        }
        clicked->click();
    });
    return Outcome::Passed;
}

JournalRunner::Outcome JournalRunner::RunExpect(const std::vector<std::wstring>& words)
{
    const std::size_t argc = words.size() - 1;
    if (argc < 2) {
        return Fail(Outcome::BadJournal, L"usage: expect WHAT VALUE");
    }
    const std::wstring& what = words[1];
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
                found = found || record.text == words[2];
            }
        } else {
            found = m_warnings->Contains(words[2]);
        }
        return found ? Outcome::Passed : Fail(Outcome::Failed, L"no " + what + L" \"" + words[2] + L"\"");
    }
    if (what == L"opened") {
        for (const std::wstring& file : m_openedFiles->OpenedFiles()) {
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
        return compare(driver.GetView() ? driver.GetActionDepth() : 0, words[2]);
    }
    if (what == L"boxes") {
        return compare(static_cast<long long>(m_responder->MessageBoxes().size()), words[2]);
    }
    rask::IDocument* document = CurrentDocument();
    if (!document) {
        return Fail(Outcome::Failed, L"no document is open");
    }
    if (what == L"elements") {
        if (argc == 3) {
            const rask::UniIdentity category = rask::testing::FindCategoryByName(words[3]);
            if (!category.IsValid()) {
                return Fail(Outcome::BadJournal, L"unknown category " + words[3]);
            }
            return compare(static_cast<long long>(document->GetElementIdsByCategory(category).size()),
                           words[2]);
        }
        return compare(static_cast<long long>(document->GetModelElementCount()), words[2]);
    }
    if (what == L"connections") {
        return compare(CountConnections(document), words[2]);
    }
    if (what == L"undo") {
        return compare(static_cast<long long>(document->GetUndoStepNames().size()), words[2]);
    }
    if (what == L"redo") {
        return compare(static_cast<long long>(document->GetRedoStepNames().size()), words[2]);
    }
    if (what == L"undo-top") {
        const auto names = document->GetUndoStepNames();
        if (names.empty() || names.back() != words[2]) {
            return Fail(Outcome::Failed, L"the last undo step is not \"" + words[2] + L"\"");
        }
        return Outcome::Passed;
    }
    return Fail(Outcome::BadJournal, L"unknown expectation " + what);
}

} // namespace tolvhost
