#include "JournalLine.h"

#include <cwctype>

namespace tolvhost {

bool SplitJournalLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error)
{
    words.clear();
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        if (quoted) {
            if (c == L'\\' && i + 1 < line.size() && (line[i + 1] == L'"' || line[i + 1] == L'\\')) {
                word += line[++i];
            } else if (c == L'"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == L'#' && !inWord) {
            break;
        }
        if (std::iswspace(c)) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == L'"') {
            quoted = true;
        } else {
            word += c;
        }
    }
    if (quoted) {
        error = L"引号未闭合";
        return false;
    }
    if (inWord) {
        words.push_back(word);
    }
    return true;
}

} // namespace tolvhost
