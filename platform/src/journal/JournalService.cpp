/*
 * Writes a journal while recording and checks its validation points while replaying. One service
 * holds the mode, the open journal, the current step and the point count; starting either mode
 * stops the previous run. Recording collects lines into steps, so that dialog answers can be put
 * ahead of the step they belong to. A validation point goes through LogOrCompare or
 * RunValidateStep to RecordPoint, which makes the baseline, or to ComparePoint, which makes a new
 * result and compares the two. Replay outcomes gather in m_report, which FormatReport turns into
 * text.
 */
#include "journal/JournalService.h"

#include "foundation/HostSingleton.h"
#include "journal/ValidatorRegistry.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IJournalValidator.h"
#include "rask/JournalUtils.h"
#include "rask/StringUtil.h"
#include "rask/host/JournalRecorder.h"
#include "ui/CanvasOverlay.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace rask {

// False can mean a failed comparison, a point that was not recorded, or that no journal is active.
bool JournalUtils::LogOrCompareCustomValidator(const std::wstring& validatorName, const std::wstring& input)
{
    return host::JournalService::Instance().LogOrCompare(validatorName, input);
}

} // namespace rask

namespace rask::host {

namespace {

// A module that derives file names by cutting at the first ".xml" must find the extension, so the
// stem keeps none of its own.
std::wstring PointStem(const std::filesystem::path& journal)
{
    // For A.XML.txt the stem is A.XML and the result A_XML. The search runs on the lower-case copy
    // and the edit on the original, so both must keep the same positions.
    std::wstring stem = FilePath::FromFsPath(journal.stem());
    const std::wstring lower = StringUtil::ToLower(stem);
    for (std::size_t at = lower.find(L".xml"); at != std::wstring::npos; at = lower.find(L".xml", at + 1)) {
        stem[at] = L'_';
    }
    return stem;
}

// The characters XML 1.0 allows in a document.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Element content that a strict reader accepts and that gives the text back unchanged: tab and line
// breaks as character references (a reader would normalise them raw), characters XML cannot hold at
// all as <char code="N"/> elements.
std::string XmlText(const std::wstring& text)
{
    std::wstring escaped;
    for (const wchar_t c : text) {
        // Each wchar_t is taken as a whole code point, which relies on a 32-bit wchar_t.
        const auto code = static_cast<char32_t>(c);
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        case L'\'':
            escaped += L"&apos;";
            break;
        case L'\t':
        case L'\n':
        case L'\r':
            // A tab becomes &#9; and a line feed &#10;.
            escaped += L"&#" + std::to_wstring(static_cast<unsigned>(code)) + L";";
            break;
        default:
            if (IsXmlChar(code)) {
                escaped += c;
            } else {
                // Character 1 becomes <char code="1"/>. This is markup, so the function suits
                // element content but not an attribute value.
                escaped += L"<char code=\"" + std::to_wstring(static_cast<unsigned>(code)) + L"\"/>";
            }
        }
    }
    return StringUtil::ToString(escaped);
}

bool WritePointRecord(const std::filesystem::path& file, int number, const std::wstring& validatorName,
                      const std::wstring& input)
{
    std::error_code error;
    // The error is not looked at here: if the folder is missing, the write below fails and reports
    // it.
    std::filesystem::create_directories(file.parent_path(), error);
    std::string record = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    record += "<validationPoint number=\"" + std::to_string(number) + "\">\r\n";
    record += "  <validator>" + XmlText(validatorName) + "</validator>\r\n";
    record += "  <input>" + XmlText(input) + "</input>\r\n";
    record += "</validationPoint>\r\n";
    return FileUtility::WriteAllAtomically(FilePath::FromFsPath(file), record);
}

// A file name of a point leaves the validator room for the names it derives from it (the name's ".xml"
// replaced by a longer ending) within the 255 bytes a file name may have.
constexpr std::size_t kMaxPointFileNameBytes = 255 - 32;

// Why the point's file cannot have its name; empty when it can.
std::wstring PointNameProblem(const std::filesystem::path& file, const std::filesystem::path& shownFolder)
{
    // Bytes count, not characters: a Chinese character in the journal's name takes three bytes in
    // UTF-8. The limit works out to 223.
    const std::size_t bytes = file.filename().string().size();
    if (bytes <= kMaxPointFileNameBytes) {
        return std::wstring();
    }
    return L"the file name of " + FilePath::FromFsPath(file.lexically_relative(shownFolder)) + L" has " +
           std::to_wstring(bytes) + L" bytes; a validation point's file may have at most " +
           std::to_wstring(kMaxPointFileNameBytes) + L", so that the files derived from it fit";
}

// The files named after a point's file (its name up to ".xml", then "." or "_"), in name order; the
// point's file itself too when withItself.
std::vector<std::filesystem::path> FilesNamedAfter(const std::filesystem::path& point, bool withItself)
{
    std::vector<std::filesystem::path> files;
    const std::string name = point.filename().string();
    const std::size_t xml = name.find(".xml");
    if (xml == std::string::npos) {
        return files;
    }
    const std::string stem = name.substr(0, xml);
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(point.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        // The character after the stem must be a dot or an underscore. For a_1.xml this takes
        // a_1.png and a_1_diff.txt but not a_10.xml, which belongs to another point.
        const bool named = other.size() > stem.size() && other.compare(0, stem.size(), stem) == 0 &&
                           (other[stem.size()] == '.' || other[stem.size()] == '_');
        if (named && (withItself || other != name) && entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting keeps the evidence in a report stable.
    std::sort(files.begin(), files.end());
    return files;
}

// What the files named after a point are, to see whether a validator wrote any.
using FileStates =
    std::map<std::filesystem::path, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;

FileStates StatesOfFilesNamedAfter(const std::filesystem::path& point)
{
    FileStates states;
    std::error_code error;
    for (const std::filesystem::path& file : FilesNamedAfter(point, true)) {
        // Time and size together: a rewrite to the same size still shows through its time, as far
        // as the file system's clock can tell the two apart.
        states[file] = {std::filesystem::last_write_time(file, error),
                        std::filesystem::file_size(file, error)};
    }
    return states;
}

// The files the validator left beside the result, the result itself left out; a short text file is
// shown with its first line.
std::vector<std::wstring> ResultEvidence(const std::filesystem::path& result)
{
    constexpr std::uintmax_t kMaxShownText = 4096;
    std::vector<std::wstring> evidence;
    for (const std::filesystem::path& file : FilesNamedAfter(result, false)) {
        std::wstring shown = FilePath::FromFsPath(file.filename());
        std::string text;
        // A text file that cannot be read within the limit is still listed, by name alone.
        if (file.extension() == ".txt" &&
            FileUtility::ReadAll(FilePath::FromFsPath(file), text, kMaxShownText)) {
            // Without a line feed find gives npos, and substr then takes the whole text.
            std::string line = text.substr(0, text.find('\n'));
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            shown += L": " + StringUtil::ToWString(line);
        }
        evidence.push_back(shown);
    }
    return evidence;
}

// The name a validator gets for a point's file: relative to the journal's folder, which is the working
// folder while it runs, so that folders named "x.xml" above the journal do not count. Empty, with why,
// when the name would still hold ".xml" before its extension (a results folder below such a folder
// outside the journal's).
std::wstring ValidatorName(const std::filesystem::path& file, const std::filesystem::path& journalFolder,
                           std::wstring& problem)
{
    const std::filesystem::path relative =
        file.lexically_normal().lexically_relative(journalFolder.lexically_normal());
    // A results folder beside the journal's gives a name that starts with "..", which is fine
    // because it is resolved from the journal's folder.
    const std::wstring name = FilePath::FromFsPath(relative.empty() ? file : relative);
    const std::wstring lower = StringUtil::ToLower(name);
    // The first ".xml" must be the one at the end: out.xml/validator/a_1.xml finds it at 3 and is
    // refused. The length test comes first because size() - 4 wraps for shorter names; for three
    // characters it would equal npos and pass as a match.
    if (lower.size() < 4 || lower.find(L".xml") != lower.size() - 4) {
        problem = L"the name " + name +
                  L" a validator would get for the point holds \".xml\" before its "
                  L"extension; the folders between the journal's folder and the point's may not have "
                  L"\".xml\" in their names";
        return std::wstring();
    }
    return name;
}

// The working folder for the life of the scope, the old one back after.
class WorkingFolderScope
{
public:
    // The working folder belongs to the whole process, so relative paths used on other threads
    // change their meaning while a scope is alive. Callers must ask Entered() before they rely on
    // it.
    explicit WorkingFolderScope(const std::filesystem::path& folder)
    {
        std::error_code error;
        m_old = std::filesystem::current_path(error);
        std::filesystem::current_path(folder, error);
        m_entered = !error;
    }
    ~WorkingFolderScope()
    {
        std::error_code error;
        // The folder is put back only if it was changed and the old one is known. A failure here
        // is dropped, as a destructor should not throw.
        if (m_entered && !m_old.empty()) {
            std::filesystem::current_path(m_old, error);
        }
    }
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    std::filesystem::path m_old;
    bool m_entered = false;
};

} // namespace

JournalService& JournalService::Instance()
{
    static NeverDestroyed<JournalService> service;
    return service.get();
}

// Ends the current run before it tries the new file, so a failure leaves the service off rather
// than in its old mode. An existing journal of that name is emptied.
bool JournalService::StartRecording(const std::filesystem::path& journal)
{
    Stop();
    // Made absolute at once, because validators run with another working folder and a relative
    // path would then lead elsewhere.
    const std::filesystem::path absolute = std::filesystem::absolute(journal);
    std::error_code error;
    std::filesystem::create_directories(absolute.parent_path(), error);
    m_out.open(absolute, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        DBG_WARN(L"无法创建日志文件：" + FilePath::FromFsPath(absolute), L"host", L"2027-01-12");
        // A new stream object also drops the failed state left by open.
        m_out = std::ofstream();
        return false;
    }
    m_journal = absolute;
    m_journalFolder = absolute.parent_path();
    m_report.clear();
    m_recordingFailures.clear();
    // Empty step text tells InsertBeforeStep that there is no step to go ahead of yet.
    m_stepStart = 0;
    m_stepText.clear();
    m_mode = Mode::Recording;
    return true;
}

// Reads the validation points up front but runs no steps. The new run's fields are set only after
// the file has been read, so an unreadable journal leaves the service off.
bool JournalService::StartReplaying(const std::filesystem::path& journal,
                                    const std::filesystem::path& resultFolder)
{
    Stop();
    const std::filesystem::path absolute = std::filesystem::absolute(journal);
    std::vector<std::wstring> lines;
    std::wstring readError;
    if (!JournalRecorder::ReadLines(absolute, lines, readError)) {
        DBG_WARN(L"无法打开日志文件：" + FilePath::FromFsPath(absolute) + L"：" + readError, L"host",
                 L"2027-01-12");
        return false;
    }
    std::vector<RecordedPoint> recorded;
    for (const std::wstring& line : lines) {
        std::vector<std::wstring> words;
        std::wstring error;
        // Every `validate` line counts, so that the numbers agree with the runner's.
        if (JournalRecorder::SplitLine(line, words, error) && !words.empty() && words[0] == L"validate") {
            // Pads missing words with empty text and cuts extra ones, so the three reads below are
            // in range. A line without an output still takes its number, and ComparePoint reports
            // the empty output.
            words.resize(4);
            recorded.push_back({words[1], words[2], words[3]});
        }
    }
    m_journal = absolute;
    m_journalFolder = absolute.parent_path();
    m_resultFolder = std::filesystem::absolute(resultFolder);
    m_recorded = std::move(recorded);
    m_report.clear();
    m_mode = Mode::Replaying;
    SetReplaying(true);
    return true;
}

// Safe to call in every mode. It leaves m_report, m_recordingFailures and m_journal alone, so a
// report can still be formatted after the run.
void JournalService::Stop()
{
    if (m_out.is_open()) {
        m_out.close();
    }
    if (m_mode == Mode::Replaying) {
        SetReplaying(false);
    }
    m_mode = Mode::Off;
    // Numbering restarts here, since both start methods call Stop first.
    m_pointCount = 0;
    m_recorded.clear();
}

bool JournalService::AppendLine(const std::wstring& line)
{
    if (m_mode != Mode::Recording) {
        return false;
    }
    // Remembers where the step begins, so InsertBeforeStep can go back to it. The write position
    // is at the end here, as both writing methods leave it there.
    m_stepStart = m_out.tellp();
    m_stepText.clear();
    return AppendToStep(line);
}

bool JournalService::AppendToStep(const std::wstring& line)
{
    if (m_mode != Mode::Recording) {
        return false;
    }
    const std::string bytes = StringUtil::ToString(line) + "\r\n";
    // The copy must match what is in the file from m_stepStart on, because InsertBeforeStep writes
    // it back over those bytes.
    m_stepText += bytes;
    m_out << bytes;
    // Flushed per line: a crash keeps the steps recorded so far.
    m_out.flush();
    return static_cast<bool>(m_out);
}

// Puts a line ahead of the current step, which includes the lines added to it by AppendToStep.
// Repeated calls keep their order: the second line lands after the first and still before the
// step.
bool JournalService::InsertBeforeStep(const std::wstring& line)
{
    if (m_mode != Mode::Recording) {
        return false;
    }
    if (m_stepText.empty()) {
        // With no step yet there is nothing to move, and the line itself becomes the current step.
        return AppendLine(line);
    }
    const std::string bytes = StringUtil::ToString(line) + "\r\n";
    // The step and what followed it are written again after the inserted line.
    m_out.seekp(m_stepStart);
    // The file needs no truncation, since the new text is longer than the bytes it covers.
    m_out << bytes << m_stepText;
    m_out.flush();
    // For a step at offset 100 and a 20-byte line, the step now begins at 120; its text has not
    // changed.
    m_stepStart += static_cast<std::streamoff>(bytes.size());
    return static_cast<bool>(m_out);
}

void JournalService::OnCommandRun(const std::wstring& commandId, const CommandParameters& parameters)
{
    // Commands that run while the pause count is above zero leave no line of their own.
    if (m_mode == Mode::Recording && m_commandPause == 0) {
        JournalRecorder::AppendCommand(commandId, parameters);
    }
}

std::filesystem::path JournalService::PointFile(const std::filesystem::path& folder, int number) const
{
    // Journal part.txt and number 3 give validator/part_3.xml below the folder. Recording passes
    // the journal's folder and replay the results folder, so the two runs name their files alike.
    return folder / "validator" /
           FilePath::ToFsPath(PointStem(m_journal) + L"_" + std::to_wstring(number) + L".xml");
}

// Handles a validation point raised by running code, as opposed to a validate line that a runner
// reaches, which goes to RunValidateStep. While replaying, the call must match the recorded point
// of the same number in validator and input before anything is compared.
bool JournalService::LogOrCompare(const std::wstring& validatorName, const std::wstring& input)
{
    if (m_mode == Mode::Off) {
        return false;
    }
    if (m_mode == Mode::Recording) {
        return RecordPoint(validatorName, input);
    }
    // A point whose validator is missing takes no number, as while recording.
    if (!ValidatorRegistry::Instance().Find(validatorName)) {
        DBG_WARN(L"没有名为" + validatorName + L"的日志验证器", L"host", L"2027-01-12");
        return false;
    }
    // The number is taken even when the point turns out not to match, so the next call is held
    // against the next recorded point.
    const int number = ++m_pointCount;
    // With two recorded points, a third call ends here. The test also keeps the index below within
    // m_recorded.
    if (number > static_cast<int>(m_recorded.size())) {
        return AddReportEntry(number, validatorName, input, false,
                              L"journal out of sync: the journal has no validation point " +
                                  std::to_wstring(number),
                              std::wstring());
    }
    const RecordedPoint& recorded = m_recorded[static_cast<std::size_t>(number - 1)];
    if (recorded.validatorName != validatorName || recorded.input != input) {
        return AddReportEntry(number, validatorName, input, false,
                              L"journal out of sync: point " + std::to_wstring(number) +
                                  L" of the journal is " +
                                  JournalRecorder::QuoteWord(recorded.validatorName) + L" " +
                                  JournalRecorder::QuoteWord(recorded.input),
                              std::wstring());
    }
    return ComparePoint(number, validatorName, input, recorded.output);
}

// Writes the point's record, lets the validator make its output, and adds a validate line only if
// all of that worked. The line joins the current step instead of starting one, so a later answer
// still goes ahead of the whole step.
bool JournalService::RecordPoint(const std::wstring& validatorName, const std::wstring& input)
{
    IJournalValidator* validator = ValidatorRegistry::Instance().Find(validatorName);
    if (!validator) {
        DBG_WARN(L"没有名为" + validatorName + L"的日志验证器", L"host", L"2027-01-12");
        return false;
    }
    const int number = ++m_pointCount;
    const std::filesystem::path output = PointFile(m_journalFolder, number);
    std::wstring problem = PointNameProblem(output, m_journalFolder);
    // ValidatorName runs only if the file name fits, and it may fill problem itself; both checks
    // come before anything is written.
    const std::wstring name =
        problem.empty() ? ValidatorName(output, m_journalFolder, problem) : std::wstring();
    if (!problem.empty()) {
        return RecordingFailed(number, validatorName, input, problem);
    }
    if (!WritePointRecord(output, number, validatorName, input)) {
        return RecordingFailed(number, validatorName, input, L"cannot write " + name);
    }
    // Taken after the record is written, so the record does not count as the validator's work,
    // while a validator that overwrites the record does.
    const FileStates before = StatesOfFilesNamedAfter(output);
    std::wstring failure;
    {
        // The inner block puts the working folder back before the checks and the clean-up below.
        const WorkingFolderScope inJournalFolder(m_journalFolder);
        if (!inJournalFolder.Entered()) {
            failure = L"cannot enter the journal's folder";
        } else {
            validator->SetValidatorInput(input);
            if (!validator->GenerateOutputResult(name)) {
                failure = L"the validator made no output for " + name;
            }
        }
    }
    // A validator that reports success must also have added or changed a file named after the
    // point, or there would be nothing to compare on replay.
    if (failure.empty() && StatesOfFilesNamedAfter(output) == before) {
        failure = L"the validator wrote no file for " + name;
    }
    if (!failure.empty()) {
        // The record of a point that is not in the journal would only mislead.
        std::error_code error;
        // Only the record goes; other files the validator may have made stay.
        std::filesystem::remove(output, error);
        return RecordingFailed(number, validatorName, input, failure);
    }
    // A point is written only when replay can compare it.
    AppendToStep(L"validate " + JournalRecorder::QuoteWord(validatorName) + L" " +
                 JournalRecorder::QuoteWord(input) + L" " + JournalRecorder::QuoteWord(name));
    return true;
}

// Warns and keeps the reason for RunValidateStep. The result is always false, so callers can
// return it directly.
bool JournalService::RecordingFailed(int number, const std::wstring& validatorName, const std::wstring& input,
                                     const std::wstring& reason)
{
    const std::wstring message = L"validation point " + std::to_wstring(number) + L" " +
                                 JournalRecorder::QuoteWord(validatorName) + L" " +
                                 JournalRecorder::QuoteWord(input) + L" was not recorded: " + reason;
    DBG_WARN(L"日志验证点未记录：" + message, L"host", L"2027-01-12");
    m_recordingFailures.push_back(message);
    return false;
}

// Makes a new result and has the validator compare it with the recorded output. Every path ends in
// AddReportEntry, so each call adds exactly one report entry; RunValidateStep depends on that.
bool JournalService::ComparePoint(int number, const std::wstring& validatorName, const std::wstring& input,
                                  const std::wstring& output)
{
    IJournalValidator* validator = ValidatorRegistry::Instance().Find(validatorName);
    if (!validator) {
        return AddReportEntry(number, validatorName, input, false,
                              L"no validator is named " + JournalRecorder::QuoteWord(validatorName),
                              std::wstring());
    }
    if (output.empty()) {
        return AddReportEntry(number, validatorName, input, false, L"the journal names no recorded output",
                              std::wstring());
    }
    const std::filesystem::path result = PointFile(m_resultFolder, number);
    const std::filesystem::path recorded = FilePath::ToFsPath(output);
    std::wstring problem = PointNameProblem(result, m_resultFolder);
    const std::wstring resultName =
        problem.empty() ? ValidatorName(result, m_journalFolder, problem) : std::wstring();
    // A relative output is meant from the journal's folder. The baseline passes the same name
    // check as the result, since the validator cuts both names in the same way.
    const std::wstring baselineName =
        problem.empty() ? ValidatorName(recorded.is_absolute() ? recorded : m_journalFolder / recorded,
                                        m_journalFolder, problem)
                        : std::wstring();
    if (!problem.empty()) {
        return AddReportEntry(number, validatorName, input, false, problem, std::wstring());
    }
    // A failed write is only a warning; the validator still runs and its comparison decides the
    // point.
    if (!WritePointRecord(result, number, validatorName, input)) {
        DBG_WARN(L"无法写入日志验证点：" + FilePath::FromFsPath(result), L"host", L"2027-01-12");
    }
    // Lives until the function returns, so Compare resolves both relative names from the same
    // folder as GenerateOutputResult.
    const WorkingFolderScope inJournalFolder(m_journalFolder);
    if (!inJournalFolder.Entered()) {
        return AddReportEntry(number, validatorName, input, false, L"cannot enter the journal's folder",
                              std::wstring());
    }
    validator->SetValidatorInput(input);
    const bool generated = validator->GenerateOutputResult(resultName);
    std::wstring message;
    // Compare runs even when no result was made, so that its message can explain more; the point
    // passes only if both calls succeed.
    const bool matches = validator->Compare(baselineName, resultName, message);
    if (!generated) {
        message = L"the validator made no result" + (message.empty() ? std::wstring() : L": " + message);
    }
    return AddReportEntry(number, validatorName, input, generated && matches, message,
                          FilePath::FromFsPath(result));
}

bool JournalService::AddReportEntry(int number, const std::wstring& validatorName, const std::wstring& input,
                                    bool passed, const std::wstring& message, const std::wstring& resultFile)
{
    ReplayPoint point;
    point.number = number;
    point.validatorName = validatorName;
    point.input = input;
    point.passed = passed;
    point.message = message;
    point.resultFile = resultFile;
    // Evidence is gathered for failures only. Callers that stop before the validator runs pass an
    // empty resultFile, so files left by an earlier run are not shown as theirs.
    if (!passed && !resultFile.empty()) {
        point.evidence = ResultEvidence(FilePath::ToFsPath(resultFile));
    }
    m_report.push_back(point);
    return passed;
}

// Handles a validate line by its number in the journal. It makes up for points that the replayed
// steps did not raise themselves and skips those they did.
ValidateStepResult JournalService::RunValidateStep(int number, const std::wstring& validatorName,
                                                   const std::wstring& input, const std::wstring& output)
{
    ValidateStepResult step;
    if (m_mode == Mode::Off) {
        step.message = L"no journal is being recorded or replayed";
        return step;
    }
    // With three points counted, number 3 is skipped and number 4 runs. A skipped step is ok even
    // if its point failed, as that outcome is already in the report.
    if (number <= m_pointCount) {
        step.skipped = true;
        step.ok = true;
        return step;
    }
    if (m_mode == Mode::Recording) {
        // RecordPoint can fail without adding a reason, when no validator has the name. Comparing
        // the count before and after keeps an older point's reason from being shown for this one.
        const std::size_t failures = m_recordingFailures.size();
        step.ok = RecordPoint(validatorName, input);
        if (!step.ok) {
            step.message = m_recordingFailures.size() > failures
                               ? m_recordingFailures.back()
                               : L"validation point " + JournalRecorder::QuoteWord(validatorName) + L" " +
                                     JournalRecorder::QuoteWord(input) + L" was not recorded";
        }
        return step;
    }
    // Set to the line's number, not raised by one: going from 3 to 5 makes the next call to
    // LogOrCompare point 6.
    m_pointCount = number;
    step.ok = ComparePoint(number, validatorName, input, output);
    // The entry ComparePoint has just added is the last one, so back() is never called on an empty
    // report here.
    step.message = m_report.back().message;
    return step;
}

// Builds the text from m_report without changing it, so it can be called more than once. Passed
// points take one line; failed ones are followed by their message and evidence.
std::wstring JournalService::FormatReport() const
{
    std::wostringstream text;
    text << L"journal " << FilePath::FromFsPath(m_journal) << L"\r\n";
    int failed = 0;
    for (const ReplayPoint& point : m_report) {
        failed += point.passed ? 0 : 1;
        text << L"point " << point.number << (point.passed ? L" passed: " : L" failed: ")
             << JournalRecorder::QuoteWord(point.validatorName) << L" "
             << JournalRecorder::QuoteWord(point.input) << L"\r\n";
        if (!point.passed) {
            for (const std::wstring& line : StringUtil::SplitString(point.message, L'\n')) {
                // The split leaves the CR of a CR LF on the line; it is removed because the report
                // adds its own line end.
                const std::wstring trimmed =
                    !line.empty() && line.back() == L'\r' ? line.substr(0, line.size() - 1) : line;
                // A blank line inside a message stays, but without the indent.
                text << (trimmed.empty() ? std::wstring() : L"    " + trimmed) << L"\r\n";
            }
            if (!point.evidence.empty()) {
                text << L"    files beside the result:\r\n";
                for (const std::wstring& file : point.evidence) {
                    text << L"      " << file << L"\r\n";
                }
            }
        }
    }
    text << m_report.size() << L" points, " << failed << L" failed\r\n";
    return text.str();
}

} // namespace rask::host
