#pragma once

#include <string>
#include <vector>

namespace tolvhost {

// Splits a journal line into words: whitespace separates, double quotes group (with \" and \\ inside),
// '#' outside quotes starts a comment. False with error filled for an unterminated quote.
bool SplitJournalLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error);

} // namespace tolvhost
