#pragma once

#include "rask/CommandParameters.h"
#include "rask/host/HostExport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rask::host {

// Appends steps to the journal being recorded, in the journal's word rules: blanks separate words,
// double quotes group one (with \" \\ \n and \r inside), '#' before a word starts a comment.
class RASK_HOST_EXPORT JournalRecorder
{
public:
    static bool IsRecording();
    // One line of words, each quoted when it needs it. False when not recording.
    static bool AppendWords(const std::vector<std::wstring>& words);
    // command ID KEY=VALUE ..., each value written so that the runner reads back its kind and text. A
    // command with a parameter the runner cannot read back (an empty key, a key with '=') is not recorded:
    // false, with a debug warning.
    static bool AppendCommand(const std::wstring& commandId, const CommandParameters& parameters);
    // move, click, down, up or rclick at a screen pixel.
    static bool AppendViewEvent(const std::wstring& verb, int x, int y);
    // key esc|enter|CODE
    static bool AppendKey(const std::wstring& key);
    // The answer a person gave to one of the host's dialogs during the step being recorded, written before
    // that step so that a replay has it ready: answer box BUTTON [TITLE], answer open|save PATH|cancel
    // (an empty path: cancelled; made relative to the journal's folder).
    static bool AppendMessageBoxAnswer(int button, const std::wstring& title);
    static bool AppendFileDialogAnswer(bool save, const std::wstring& path);
    // The word a journal in folder keeps for a path: relative to the folder, else absolute, and never
    // one that reads as the answer cancel.
    static std::wstring PathWord(const std::filesystem::path& path, const std::filesystem::path& folder);
    // A button of a box as answer box names it: ok, yes, cancel, no, or its flag in decimal.
    static std::wstring ButtonWord(int button);
    static bool ParseButtonWord(const std::wstring& word, int& button);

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

    // The word in double quotes, with quotes and backslashes escaped and line breaks written as \n, \r.
    static std::wstring QuoteWord(const std::wstring& word);
    // The word as it is when the splitter reads it back unchanged, else quoted.
    static std::wstring FormatWord(const std::wstring& word);
    static std::wstring JoinWords(const std::vector<std::wstring>& words);
    // The reverse: false with error filled for an unterminated quote.
    static bool SplitLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error);
    // The journal's lines as text, without their line ends (LF, CR LF or CR) and without a leading UTF-8
    // byte-order mark. False with error filled when it cannot be read or is larger than a journal may be,
    // or when a line ("line N: ...") is not UTF-8 text or is longer than a journal line may be (1 MiB).
    static bool ReadLines(const std::filesystem::path& journal, std::vector<std::wstring>& lines,
                          std::wstring& error);

    // One KEY=VALUE word of a command step. The value is a text, int:N, int64:N, text:TEXT (a text that
    // would otherwise read as another kind) or ref:NAME (an element, resolved by the runner).
    struct ParameterWord
    {
        std::wstring key;
        CommandParameterValue value;
        // For ref:NAME, the name; value is then not set.
        bool isReference = false;
        std::wstring reference;
    };
    static bool ParseParameterWord(const std::wstring& word, ParameterWord& parameter);
    // A whole decimal 64-bit number, as in int64:N (no detour through double).
    static bool ParseInt64(const std::wstring& text, std::int64_t& value);
    // The word ParseParameterWord reads back as key and value; false for a key it cannot read back.
    static bool FormatParameterWord(const std::wstring& key, const CommandParameterValue& value,
                                    std::wstring& word);
};

} // namespace rask::host
