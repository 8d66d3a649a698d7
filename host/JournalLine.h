#pragma once

#include <string>
#include <vector>

namespace tolvhost {

// Splits a journal line into words: ASCII spaces and tabs separate, double quotes group (escapes \" and
// \\ inside them), '#' outside quotes starts a comment. False with error filled for an unterminated quote.
bool SplitJournalLine(const std::wstring& line, std::vector<std::wstring>& words, std::wstring& error);

// A key of a `key` step: "esc" (or "escape"), "enter", or the action's key code in decimal.
bool ParseKey(const std::wstring& word, int& actionKey);
// The word ParseKey reads back as the key.
std::wstring KeyWord(int actionKey);

} // namespace tolvhost
