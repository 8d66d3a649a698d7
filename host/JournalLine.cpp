#include "JournalLine.h"

#include "rask/testing/JournalRecorder.h"

namespace tolvhost {

bool SplitJournalLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error)
{
    // One splitter for the runner and the host's journal service.
    return rask::host::JournalRecorder::SplitLine(line, words, error);
}

} // namespace tolvhost
