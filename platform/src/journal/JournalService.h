#pragma once

#include "rask/CommandParameters.h"
#include "rask/host/HostExport.h"
#include "rask/host/JournalReport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rask::host {

// The host's journal: off, recording into a journal file, or replaying one. Validation points are
// numbered from 1 in the order they occur; their files are <folder>/validator/<journal stem>_<n>.xml.
class RASK_HOST_EXPORT JournalService
{
public:
    using Mode = JournalMode;

    static JournalService& Instance();

    bool StartRecording(const std::filesystem::path& journal);
    bool StartReplaying(const std::filesystem::path& journal, const std::filesystem::path& resultFolder);
    // Back to off, from either mode.
    void Stop();
    Mode GetMode() const { return m_mode; }
    int GetPointCount() const { return m_pointCount; }
    const std::vector<ReplayPoint>& GetReport() const { return m_report; }
    // Recording: the points that could not be recorded, why, in order.
    const std::vector<std::wstring>& GetRecordingFailures() const { return m_recordingFailures; }
    std::wstring FormatReport() const;

    // Recording: appends the line of a step.
    bool AppendLine(const std::wstring& line);
    // Appends a line that belongs to the last step (a validation point it made).
    bool AppendToStep(const std::wstring& line);
    // Writes the line before the last step and what belongs to it: an answer to a dialog the step showed,
    // which a replay must have before the step runs.
    bool InsertBeforeStep(const std::wstring& line);
    const std::filesystem::path& GetJournalFolder() const { return m_journalFolder; }
    // Called by the command manager for each command it runs from outside a command.
    void OnCommandRun(const std::wstring& commandId, const CommandParameters& parameters);
    void PauseCommandRecording() { ++m_commandPause; }
    void ResumeCommandRecording() { --m_commandPause; }

    bool LogOrCompare(const std::wstring& validatorName, const std::wstring& input);
    ValidateStepResult RunValidateStep(int number, const std::wstring& validatorName,
                                       const std::wstring& input, const std::wstring& output);

private:
    struct RecordedPoint
    {
        std::wstring validatorName;
        std::wstring input;
        std::wstring output;
    };

    bool RecordPoint(const std::wstring& validatorName, const std::wstring& input);
    // Keeps the failure and warns; false.
    bool RecordingFailed(int number, const std::wstring& validatorName, const std::wstring& input,
                         const std::wstring& reason);
    bool ComparePoint(int number, const std::wstring& validatorName, const std::wstring& input,
                      const std::wstring& output);
    bool AddReportEntry(int number, const std::wstring& validatorName, const std::wstring& input, bool passed,
                        const std::wstring& message, const std::wstring& resultFile);
    std::filesystem::path PointFile(const std::filesystem::path& folder, int number) const;

    Mode m_mode = Mode::Off;
    std::filesystem::path m_journal;
    std::filesystem::path m_journalFolder;
    std::filesystem::path m_resultFolder;
    std::ofstream m_out;
    // Where the last step's line starts in the journal, and the text from there on.
    std::streampos m_stepStart = 0;
    std::string m_stepText;
    int m_pointCount = 0;
    int m_commandPause = 0;
    // Replaying: the journal's `validate` lines in order; point n is element n - 1.
    std::vector<RecordedPoint> m_recorded;
    std::vector<ReplayPoint> m_report;
    std::vector<std::wstring> m_recordingFailures;
};

} // namespace rask::host
