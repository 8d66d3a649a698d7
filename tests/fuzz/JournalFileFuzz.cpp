// A whole journal through ReadLines: it is read exactly when it is UTF-8 text, its lines hold no line end,
// written again (with a byte-order mark and LF line ends, as an editor may) they read as the same lines, and
// every line that splits into words gives a line JoinWords writes that splits the same.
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
    tolvfuzz::WriteWorkFile("input.journal", tolvfuzz::Bytes(data, size));
    std::vector<std::wstring> lines;
    std::wstring error;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const bool read = JournalRecorder::ReadLines(tolvfuzz::WorkFolder() / "input.journal", lines, error);
    // Inputs stay far below the size of a journal and of a line, so what decides is the text.
    Check(read == tolvfuzz::IsValidUtf8(bytes), "a journal file is read exactly when it is UTF-8 text",
          error);
    if (!read) {
        Check(error.rfind(L"line ", 0) == 0, "a journal refused for its text names the line", error);
        return 0;
    }

    std::string rewritten = "\xEF\xBB\xBF";
    for (const std::wstring& line : lines) {
        Check(line.find_first_of(L"\r\n") == std::wstring::npos, "a journal line holds no line end", line);
        rewritten += rask::StringUtil::ToString(line) + "\n";
        std::vector<std::wstring> words;
        if (!JournalRecorder::SplitLine(line, words, error)) {
            Check(!error.empty(), "a line that does not split says why", line);
            continue;
        }
        std::vector<std::wstring> again;
        Check(JournalRecorder::SplitLine(JournalRecorder::JoinWords(words), again, error) && again == words,
              "the words of a journal line written again split the same", line);
    }
    tolvfuzz::WriteWorkFile("rewritten.journal", rewritten);
    std::vector<std::wstring> again;
    Check(JournalRecorder::ReadLines(tolvfuzz::WorkFolder() / "rewritten.journal", again, error) &&
              again == lines,
          "the lines written again read as the same lines");
    return 0;
}
