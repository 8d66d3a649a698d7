/*
 * Turns journal text into words and key words into action keys and back; the two key functions
 * must stay in step, so that a recorded key replays as itself.
 */
#include "JournalLine.h"

#include "rask/IAction.h"
#include "rask/StringUtil.h"
#include "rask/host/JournalRecorder.h"

namespace tolvhost {

bool SplitJournalLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error)
{
    // One splitter for the runner and the host's journal service.
    return rask::host::JournalRecorder::SplitLine(line, words, error);
}

bool ParseKey(const std::wstring& word, int& actionKey)
{
    if (word == L"esc" || word == L"escape") {
        actionKey = rask::ActionKeys::Escape;
        return true;
    }
    if (word == L"enter") {
        actionKey = rask::ActionKeys::Enter;
        return true;
    }
    // Other words must be whole numbers, which is the form KeyWord writes for keys without a name.
    return rask::StringUtil::ToInt(word, actionKey);
}

std::wstring KeyWord(int actionKey)
{
    if (actionKey == rask::ActionKeys::Escape) {
        return L"esc";
    }
    if (actionKey == rask::ActionKeys::Enter) {
        return L"enter";
    }
    return std::to_wstring(actionKey);
}

} // namespace tolvhost
