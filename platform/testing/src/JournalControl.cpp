/*
 * Puts the host's journal service behind static calls that take wide-string paths. Recording and
 * replaying share the one service instance and its mode, and the service has a single Stop for
 * both. The mode therefore decides whether a stop call applies, and the report calls read what the
 * service has gathered.
 */
#include "rask/testing/JournalControl.h"

#include "journal/JournalService.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <filesystem>
#include <system_error>

namespace rask::testing {

using host::JournalService;

bool JournalControl::StartRecording(const std::wstring& journalPath)
{
    return JournalService::Instance().StartRecording(FilePath::ToFsPath(journalPath));
}

void JournalControl::StopRecording()
{
    // Without this check, a call made during a replay would end the replay.
    if (GetMode() == JournalMode::Recording) {
        JournalService::Instance().Stop();
    }
}

bool JournalControl::StartReplaying(const std::wstring& journalPath, const std::wstring& resultFolder)
{
    return JournalService::Instance().StartReplaying(FilePath::ToFsPath(journalPath),
                                                     FilePath::ToFsPath(resultFolder));
}

void JournalControl::StopReplaying()
{
    // The counterpart of the check in StopRecording: a recording in progress is left running.
    if (GetMode() == JournalMode::Replaying) {
        JournalService::Instance().Stop();
    }
}

JournalMode JournalControl::GetMode()
{
    return JournalService::Instance().GetMode();
}

int JournalControl::GetPointCount()
{
    return JournalService::Instance().GetPointCount();
}

std::vector<ReplayPoint> JournalControl::GetReplayReport()
{
    return JournalService::Instance().GetReport();
}

std::vector<std::wstring> JournalControl::GetRecordingFailures()
{
    return JournalService::Instance().GetRecordingFailures();
}

std::wstring JournalControl::FormatReplayReport()
{
    return JournalService::Instance().FormatReport();
}

bool JournalControl::WriteReplayReport(const std::wstring& file)
{
    const std::filesystem::path path = FilePath::ToFsPath(file);
    std::error_code error;
    // A failure here is ignored on purpose of the result: a bare file name has no parent folder to
    // create, and if a needed folder is still absent, the write below returns false.
    std::filesystem::create_directories(path.parent_path(), error);
    return FileUtility::WriteAllAtomically(file, StringUtil::ToString(FormatReplayReport()));
}

ValidateStepResult JournalControl::RunValidateStep(int number, const std::wstring& validatorName,
                                                   const std::wstring& input, const std::wstring& output)
{
    return JournalService::Instance().RunValidateStep(number, validatorName, input, output);
}

} // namespace rask::testing
