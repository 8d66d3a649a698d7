#pragma once

#include "rask/host/JournalReport.h"
#include "rask/testing/TestingExport.h"

#include <string>
#include <vector>

namespace rask::testing {

using host::JournalMode;
using host::ReplayPoint;
using host::ValidateStepResult;

// Control of the host's journal service, for tests and tolvhost.
class RASK_TESTING_EXPORT JournalControl
{
public:
    // Creates (or truncates) the journal; later steps and validation points are appended to it.
    static bool StartRecording(const std::wstring& journalPath);
    static void StopRecording();
    // Reads the journal's validation points; results go to resultFolder/validator/.
    static bool StartReplaying(const std::wstring& journalPath, const std::wstring& resultFolder);
    static void StopReplaying();
    static JournalMode GetMode();
    // Validation points made since recording or replaying started.
    static int GetPointCount();
    static std::vector<ReplayPoint> GetReplayReport();
    // Recording: why each point that could not be recorded was not, in order ("validation point N
    // "NAME" "INPUT" was not recorded: ...").
    static std::vector<std::wstring> GetRecordingFailures();
    // The report as text, lines ended by CR LF.
    static std::wstring FormatReplayReport();
    // Writes FormatReplayReport() as UTF-8, creating the folder.
    static bool WriteReplayReport(const std::wstring& file);
    // The journal line `validate NAME INPUT OUTPUT`, the number-th such line of its journal. Recording
    // makes a new point from name and input; replaying compares with the recorded output.
    static ValidateStepResult RunValidateStep(int number, const std::wstring& validatorName,
                                              const std::wstring& input, const std::wstring& output);
};

} // namespace rask::testing
