#include "rask/testing/JournalRecorder.h"

#include "journal/JournalService.h"
#include "rask/StringUtil.h"

#include <cwctype>
#include <fstream>

namespace rask::host {

bool JournalRecorder::IsRecording()
{
    return JournalService::Instance().GetMode() == JournalService::Mode::Recording;
}

bool JournalRecorder::AppendWords(const std::vector<std::wstring>& words)
{
    return !words.empty() && JournalService::Instance().AppendLine(JoinWords(words));
}

bool JournalRecorder::AppendCommand(const std::wstring& commandId, const CommandParameters& parameters)
{
    std::vector<std::wstring> words{L"command", commandId};
    for (const auto& [key, value] : parameters) {
        switch (value.GetKind()) {
        case CommandParameterValue::Kind::Int:
            words.push_back(key + L"=int:" + std::to_wstring(value.AsInt()));
            break;
        case CommandParameterValue::Kind::Int64:
            words.push_back(key + L"=int64:" + std::to_wstring(value.AsInt64()));
            break;
        case CommandParameterValue::Kind::WString:
            words.push_back(key + L"=" + value.AsWString());
            break;
        }
    }
    return AppendWords(words);
}

bool JournalRecorder::AppendViewEvent(const std::wstring& verb, int x, int y)
{
    return AppendWords({verb, std::to_wstring(x), std::to_wstring(y)});
}

bool JournalRecorder::AppendKey(const std::wstring& key)
{
    return AppendWords({L"key", key});
}

JournalRecorder::StepScope::StepScope()
{
    JournalService::Instance().PauseCommandRecording();
}

JournalRecorder::StepScope::~StepScope()
{
    JournalService::Instance().ResumeCommandRecording();
}

std::wstring JournalRecorder::QuoteWord(const std::wstring& word)
{
    std::wstring quoted = L"\"";
    for (const wchar_t c : word) {
        if (c == L'"' || c == L'\\') {
            quoted += L'\\';
        }
        quoted += c;
    }
    return quoted + L"\"";
}

std::wstring JournalRecorder::FormatWord(const std::wstring& word)
{
    bool plain = !word.empty() && word[0] != L'#';
    for (const wchar_t c : word) {
        plain = plain && c != L'"' && !std::iswspace(c);
    }
    return plain ? word : QuoteWord(word);
}

std::wstring JournalRecorder::JoinWords(const std::vector<std::wstring>& words)
{
    std::wstring line;
    for (const std::wstring& word : words) {
        line += (line.empty() ? L"" : L" ") + FormatWord(word);
    }
    return line;
}

bool JournalRecorder::SplitLine(const std::wstring& line, std::vector<std::wstring>& words,
                                std::wstring& error)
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

bool JournalRecorder::ReadLines(const std::filesystem::path& journal, std::vector<std::wstring>& lines)
{
    std::ifstream in(journal, std::ios::binary);
    if (!in) {
        return false;
    }
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(StringUtil::ToWString(line));
    }
    return true;
}

} // namespace rask::host
