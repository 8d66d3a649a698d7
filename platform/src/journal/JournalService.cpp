#include "journal/JournalService.h"

#include "foundation/HostSingleton.h"
#include "journal/ValidatorRegistry.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IJournalValidator.h"
#include "rask/JournalUtils.h"
#include "rask/StringUtil.h"
#include "rask/testing/JournalRecorder.h"
#include "ui/CanvasOverlay.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rask {

bool JournalUtils::LogOrCompareCustomValidator(const std::wstring& validatorName, const std::wstring& input)
{
    return host::JournalService::Instance().LogOrCompare(validatorName, input);
}

} // namespace rask

namespace rask::host {

namespace {

// Through UTF-8: std::filesystem's own wide conversion follows the C++ locale, which is "C" here.
std::filesystem::path ToPath(const std::wstring& path)
{
    return std::filesystem::path(StringUtil::ToString(path));
}

std::wstring ToWide(const std::filesystem::path& path)
{
    return StringUtil::ToWString(path.string());
}

// A module that derives file names by cutting at the first ".xml" must find the extension, so the
// stem keeps none of its own.
std::wstring PointStem(const std::filesystem::path& journal)
{
    std::wstring stem = ToWide(journal.stem());
    const std::wstring lower = StringUtil::ToLower(stem);
    for (std::size_t at = lower.find(L".xml"); at != std::wstring::npos; at = lower.find(L".xml", at + 1)) {
        stem[at] = L'_';
    }
    return stem;
}

std::string XmlText(const std::wstring& text)
{
    std::wstring escaped;
    for (const wchar_t c : text) {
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
        default:
            if (c < 0x20) {
                escaped += L"&#" + std::to_wstring(static_cast<int>(c)) + L";";
            } else {
                escaped += c;
            }
        }
    }
    return StringUtil::ToString(escaped);
}

bool WritePointRecord(const std::filesystem::path& file, int number, const std::wstring& validatorName,
                      const std::wstring& input)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        << "<validationPoint number=\"" << number << "\">\r\n"
        << "  <validator>" << XmlText(validatorName) << "</validator>\r\n"
        << "  <input>" << XmlText(input) << "</input>\r\n"
        << "</validationPoint>\r\n";
    out.close();
    return static_cast<bool>(out);
}

// A file name of a point leaves the validator room for the names it derives from it (the name's ".xml"
// replaced by a longer ending) within the 255 bytes a file name may have.
constexpr std::size_t kMaxPointFileNameBytes = 255 - 32;

// Why the point's file cannot have its name; empty when it can.
std::wstring PointNameProblem(const std::filesystem::path& file, const std::filesystem::path& shownFolder)
{
    const std::size_t bytes = file.filename().string().size();
    if (bytes <= kMaxPointFileNameBytes) {
        return std::wstring();
    }
    return L"the file name of " + ToWide(file.lexically_relative(shownFolder)) + L" has " +
           std::to_wstring(bytes) + L" bytes; a validation point's file may have at most " +
           std::to_wstring(kMaxPointFileNameBytes) + L", so that the files derived from it fit";
}

// The files named after the result (its name up to ".xml", then "." or "_"), the result itself left
// out; a short text file is shown with its first line.
std::vector<std::wstring> ResultEvidence(const std::filesystem::path& result)
{
    constexpr std::uintmax_t kMaxShownText = 4096;
    std::vector<std::wstring> evidence;
    const std::string name = result.filename().string();
    const std::size_t xml = name.find(".xml");
    if (xml == std::string::npos) {
        return evidence;
    }
    const std::string stem = name.substr(0, xml);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(result.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        const bool named = other.size() > stem.size() && other.compare(0, stem.size(), stem) == 0 &&
                           (other[stem.size()] == '.' || other[stem.size()] == '_');
        if (named && other != name && entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::wstring shown = ToWide(file.filename());
        if (file.extension() == ".txt" && std::filesystem::file_size(file, error) <= kMaxShownText) {
            std::ifstream in(file, std::ios::binary);
            std::string line;
            std::getline(in, line);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            shown += L": " + StringUtil::ToWString(line);
        }
        evidence.push_back(shown);
    }
    return evidence;
}

} // namespace

JournalService& JournalService::Instance()
{
    static NeverDestroyed<JournalService> service;
    return service.get();
}

bool JournalService::StartRecording(const std::filesystem::path& journal)
{
    Stop();
    const std::filesystem::path absolute = std::filesystem::absolute(journal);
    std::error_code error;
    std::filesystem::create_directories(absolute.parent_path(), error);
    m_out.open(absolute, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        DBG_WARN(L"无法创建日志文件：" + ToWide(absolute), L"host", L"2027-01-12");
        m_out = std::ofstream();
        return false;
    }
    m_journal = absolute;
    m_journalFolder = absolute.parent_path();
    m_report.clear();
    m_recordingFailures.clear();
    m_mode = Mode::Recording;
    return true;
}

bool JournalService::StartReplaying(const std::filesystem::path& journal,
                                    const std::filesystem::path& resultFolder)
{
    Stop();
    const std::filesystem::path absolute = std::filesystem::absolute(journal);
    std::vector<std::wstring> lines;
    std::wstring readError;
    if (!JournalRecorder::ReadLines(absolute, lines, readError)) {
        DBG_WARN(L"无法打开日志文件：" + ToWide(absolute) + L"：" + readError, L"host", L"2027-01-12");
        return false;
    }
    std::vector<RecordedPoint> recorded;
    for (const std::wstring& line : lines) {
        std::vector<std::wstring> words;
        std::wstring error;
        // Every `validate` line counts, so that the numbers agree with the runner's.
        if (JournalRecorder::SplitLine(line, words, error) && !words.empty() && words[0] == L"validate") {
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

void JournalService::Stop()
{
    if (m_out.is_open()) {
        m_out.close();
    }
    if (m_mode == Mode::Replaying) {
        SetReplaying(false);
    }
    m_mode = Mode::Off;
    m_pointCount = 0;
    m_recorded.clear();
}

bool JournalService::AppendLine(const std::wstring& line)
{
    if (m_mode != Mode::Recording) {
        return false;
    }
    m_out << StringUtil::ToString(line) << "\r\n";
    // Flushed per line: a crash keeps the steps recorded so far.
    m_out.flush();
    return static_cast<bool>(m_out);
}

void JournalService::OnCommandRun(const std::wstring& commandId, const CommandParameters& parameters)
{
    if (m_mode == Mode::Recording && m_commandPause == 0) {
        JournalRecorder::AppendCommand(commandId, parameters);
    }
}

std::filesystem::path JournalService::PointFile(const std::filesystem::path& folder, int number) const
{
    return folder / "validator" / ToPath(PointStem(m_journal) + L"_" + std::to_wstring(number) + L".xml");
}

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
    const int number = ++m_pointCount;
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

bool JournalService::RecordPoint(const std::wstring& validatorName, const std::wstring& input)
{
    IJournalValidator* validator = ValidatorRegistry::Instance().Find(validatorName);
    if (!validator) {
        DBG_WARN(L"没有名为" + validatorName + L"的日志验证器", L"host", L"2027-01-12");
        return false;
    }
    const int number = ++m_pointCount;
    const std::filesystem::path output = PointFile(m_journalFolder, number);
    const std::wstring relative = ToWide(output.lexically_relative(m_journalFolder));
    const std::wstring nameProblem = PointNameProblem(output, m_journalFolder);
    if (!nameProblem.empty()) {
        return RecordingFailed(number, validatorName, input, nameProblem);
    }
    if (!WritePointRecord(output, number, validatorName, input)) {
        return RecordingFailed(number, validatorName, input, L"cannot write " + relative);
    }
    validator->SetValidatorInput(input);
    if (!validator->GenerateOutputResult(ToWide(output))) {
        return RecordingFailed(number, validatorName, input, L"the validator made no output for " + relative);
    }
    // A point is written only when replay can compare it.
    AppendLine(L"validate " + JournalRecorder::QuoteWord(validatorName) + L" " +
               JournalRecorder::QuoteWord(input) + L" " + JournalRecorder::QuoteWord(relative));
    return true;
}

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
    const std::wstring nameProblem = PointNameProblem(result, m_resultFolder);
    if (!nameProblem.empty()) {
        return AddReportEntry(number, validatorName, input, false, nameProblem, std::wstring());
    }
    if (!WritePointRecord(result, number, validatorName, input)) {
        DBG_WARN(L"无法写入日志验证点：" + ToWide(result), L"host", L"2027-01-12");
    }
    const std::filesystem::path recorded = ToPath(output);
    const std::filesystem::path baseline = recorded.is_absolute() ? recorded : m_journalFolder / recorded;
    validator->SetValidatorInput(input);
    const bool generated = validator->GenerateOutputResult(ToWide(result));
    std::wstring message;
    const bool matches = validator->Compare(ToWide(baseline.lexically_normal()), ToWide(result), message);
    if (!generated) {
        message = L"the validator made no result" + (message.empty() ? std::wstring() : L": " + message);
    }
    return AddReportEntry(number, validatorName, input, generated && matches, message, ToWide(result));
}

bool JournalService::AddReportEntry(int number, const std::wstring& validatorName, const std::wstring& input,
                                    bool passed, const std::wstring& message, const std::wstring& resultFile)
{
    testing::ReplayPoint point;
    point.number = number;
    point.validatorName = validatorName;
    point.input = input;
    point.passed = passed;
    point.message = message;
    point.resultFile = resultFile;
    if (!passed && !resultFile.empty()) {
        point.evidence = ResultEvidence(ToPath(resultFile));
    }
    m_report.push_back(point);
    return passed;
}

testing::ValidateStepResult JournalService::RunValidateStep(int number, const std::wstring& validatorName,
                                                            const std::wstring& input,
                                                            const std::wstring& output)
{
    testing::ValidateStepResult step;
    if (m_mode == Mode::Off) {
        step.message = L"no journal is being recorded or replayed";
        return step;
    }
    if (number <= m_pointCount) {
        step.skipped = true;
        step.ok = true;
        return step;
    }
    if (m_mode == Mode::Recording) {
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
    m_pointCount = number;
    step.ok = ComparePoint(number, validatorName, input, output);
    step.message = m_report.back().message;
    return step;
}

std::wstring JournalService::FormatReport() const
{
    std::wostringstream text;
    text << L"journal " << ToWide(m_journal) << L"\r\n";
    int failed = 0;
    for (const testing::ReplayPoint& point : m_report) {
        failed += point.passed ? 0 : 1;
        text << L"point " << point.number << (point.passed ? L" passed: " : L" failed: ")
             << JournalRecorder::QuoteWord(point.validatorName) << L" "
             << JournalRecorder::QuoteWord(point.input) << L"\r\n";
        if (!point.passed) {
            for (const std::wstring& line : StringUtil::SplitString(point.message, L'\n')) {
                const std::wstring trimmed =
                    !line.empty() && line.back() == L'\r' ? line.substr(0, line.size() - 1) : line;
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
