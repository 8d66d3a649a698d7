#pragma once

#include "rask/CommandParameters.h"
#include "rask/RaskExport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rask::host {

// Appends steps to the journal being recorded, in the journal's word rules: blanks separate words,
// double quotes group one (with \" and \\ inside), '#' before a word starts a comment.
class RASK_EXPORT JournalRecorder
{
public:
    static bool IsRecording();
    // One line of words, each quoted when it needs it. False when not recording.
    static bool AppendWords(const std::vector<std::wstring>& words);
    // command ID KEY=VALUE ... (values as text, int:N or int64:N)
    static bool AppendCommand(const std::wstring& commandId, const CommandParameters& parameters);
    // move, click, down, up or rclick at a screen pixel.
    static bool AppendViewEvent(const std::wstring& verb, int x, int y);
    // key esc|enter|CODE
    static bool AppendKey(const std::wstring& key);

    // While one is alive, commands that the command manager runs are not recorded: the recorded step
    // that runs them (a click, a key) replays them.
    class StepScope
    {
    public:
        StepScope();
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
    };

    // The word in double quotes, with quotes and backslashes escaped.
    static std::wstring QuoteWord(const std::wstring& word);
    // The word as it is when the splitter reads it back unchanged, else quoted.
    static std::wstring FormatWord(const std::wstring& word);
    static std::wstring JoinWords(const std::vector<std::wstring>& words);
    // The reverse: false with error filled for an unterminated quote.
    static bool SplitLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error);
    // The journal's lines as text, without their line ends (LF or CR LF); false when it cannot be read.
    static bool ReadLines(const std::filesystem::path& journal, std::vector<std::wstring>& lines);
};

} // namespace rask::host
