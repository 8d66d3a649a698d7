// Journal words: the line JoinWords writes splits into the same words, and so does that line read from a
// journal file among others (its own line, whatever the words hold).
#include "FuzzSupport.h"

#include "rask/StringUtil.h"
#include "rask/host/JournalRecorder.h"

#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::host::JournalRecorder;
    using tolvfuzz::Check;
    std::vector<std::wstring> words = tolvfuzz::SplitWords(tolvfuzz::Bytes(data, size));
    if (words.size() == 1 && words[0].empty()) {
        words.clear();
    }
    const std::wstring line = JournalRecorder::JoinWords(words);
    std::vector<std::wstring> split;
    std::wstring error;
    Check(JournalRecorder::SplitLine(line, split, error), "a line JoinWords wrote splits", line);
    Check(split == words, "a line JoinWords wrote splits into its words", line);

    // Between two other steps, as a recorded journal holds it.
    const std::string journal = "echo before\r\n" + rask::StringUtil::ToString(line) + "\r\necho after\r\n";
    const std::filesystem::path file = tolvfuzz::WorkFolder() / "words.journal";
    tolvfuzz::WriteWorkFile("words.journal", journal);
    std::vector<std::wstring> lines;
    Check(JournalRecorder::ReadLines(file, lines, error), "a journal of written lines is read", error);
    Check(lines.size() == 3 && lines[0] == L"echo before" && lines[2] == L"echo after",
          "a written line is one line of the journal", line);
    Check(JournalRecorder::SplitLine(lines[1], split, error) && split == words,
          "a written line read from a journal splits into its words", line);
    return 0;
}
