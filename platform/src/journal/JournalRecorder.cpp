/*
 * Turns commands, view events, keys and dialog answers into journal lines, and journal lines back
 * into words and typed parameters. The append methods build a list of words, JoinWords quotes
 * those that need it, and JournalService writes the line. Reading goes the other way: ReadLines
 * gives checked lines, SplitLine gives words, and ParseParameterWord gives a key with its value.
 * FormatWord and SplitLine, like FormatParameterWord and ParseParameterWord, mirror each other and
 * must change together, or recorded journals no longer read back.
 */
#include "rask/host/JournalRecorder.h"

#include "file/StrictJson.h"
#include "foundation/HostPaths.h"
#include "foundation/Utf8.h"
#include "journal/JournalService.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace rask::host {

namespace {

// A journal is text written by hand or recorded; anything larger is not one.
constexpr std::uintmax_t kMaxJournalBytes = 64ull * 1024 * 1024;
// A step is a few words; even a recorded point's input or a long selection stays far below this.
constexpr std::size_t kMaxJournalLineBytes = 1024 * 1024;

// Value tags of a command word; a text that starts with one is written with "text:" before it.
const wchar_t* const kInt64Tag = L"int64:";
const wchar_t* const kIntTag = L"int:";
const wchar_t* const kTextTag = L"text:";
const wchar_t* const kRefTag = L"ref:";

bool HasValueTag(const std::wstring& text)
{
    // The text tag is in the list as well: the text "text:a" is written as "text:text:a", and
    // ParseParameterWord takes off just one tag.
    for (const wchar_t* tag : {kInt64Tag, kIntTag, kTextTag, kRefTag}) {
        if (StringUtil::StartWith(text, tag)) {
            return true;
        }
    }
    return false;
}

// Words are separated by ASCII space and tab only, whatever the process locale calls a blank, so that a
// journal splits the same everywhere.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

bool JournalRecorder::IsRecording()
{
    return JournalService::Instance().GetMode() == JournalService::Mode::Recording;
}

// An empty list is refused before the service is asked, so it does not start a step with a blank
// line.
bool JournalRecorder::AppendWords(const std::vector<std::wstring>& words)
{
    return !words.empty() && JournalService::Instance().AppendLine(JoinWords(words));
}

bool JournalRecorder::AppendCommand(const std::wstring& commandId, const CommandParameters& parameters)
{
    std::vector<std::wstring> words{L"command", commandId};
    for (const auto& [key, value] : parameters) {
        std::wstring word;
        // The line is written only after every parameter has been formatted, so a bad key leaves
        // no partial command in the journal.
        if (!FormatParameterWord(key, value, word)) {
            DBG_WARN(L"命令" + commandId + L"的参数名“" + key + L"”为空或含有“=”，该命令未记录到日志",
                     L"host", L"2027-01-12");
            return false;
        }
        words.push_back(word);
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

namespace {

const std::pair<const wchar_t*, int> kButtonWords[] = {{L"ok", UiCommonDialog::Ok},
                                                       {L"yes", UiCommonDialog::Yes},
                                                       {L"cancel", UiCommonDialog::Cancel},
                                                       {L"no", UiCommonDialog::No}};

} // namespace

std::wstring JournalRecorder::ButtonWord(int button)
{
    for (const auto& [word, value] : kButtonWords) {
        if (value == button) {
            return word;
        }
    }
    // A button outside the table is written as its number, which ParseButtonWord reads back
    // through ToInt.
    return std::to_wstring(button);
}

bool JournalRecorder::ParseButtonWord(const std::wstring& word, int& button)
{
    for (const auto& [name, value] : kButtonWords) {
        if (word == name) {
            button = value;
            return true;
        }
    }
    return StringUtil::ToInt(word, button);
}

bool JournalRecorder::AppendMessageBoxAnswer(int button, const std::wstring& title)
{
    std::vector<std::wstring> words{L"answer", L"box", ButtonWord(button)};
    if (!title.empty()) {
        words.push_back(title);
    }
    // The answer goes ahead of the latest step, not after it, so a reader meets the answer before
    // the step it belongs to.
    return JournalService::Instance().InsertBeforeStep(JoinWords(words));
}

bool JournalRecorder::AppendFileDialogAnswer(bool save, const std::wstring& path)
{
    // An empty path stands for a cancelled dialog and is written as the bare word cancel; PathWord
    // keeps a real file of that name distinct.
    const std::wstring answer =
        path.empty() ? L"cancel" : PathWord(ToFsPath(path), JournalService::Instance().GetJournalFolder());
    return JournalService::Instance().InsertBeforeStep(
        JoinWords({L"answer", save ? L"save" : L"open", answer}));
}

std::wstring JournalRecorder::PathWord(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const std::filesystem::path file = path.lexically_normal();
    const std::filesystem::path relative = file.lexically_relative(folder.lexically_normal());
    // With folder /j, the file /j/a.txt becomes a.txt and /k/a.txt becomes ../k/a.txt. When no
    // relative form exists, the normalised path itself is used.
    const std::wstring word = FromFsPath(relative.empty() ? file : relative);
    // A file of that name beside the journal.
    return word == L"cancel" ? L"./cancel" : word;
}

// Pauses command recording for the life of the scope; the destructor resumes it on every way out,
// early returns included.
JournalRecorder::StepScope::StepScope()
{
    JournalService::Instance().PauseCommandRecording();
}

JournalRecorder::StepScope::~StepScope()
{
    JournalService::Instance().ResumeCommandRecording();
}

// Line breaks become \n and \r so that a word cannot split its journal line; quotes and
// backslashes get a backslash before them. The word a"b becomes "a\"b".
std::wstring JournalRecorder::QuoteWord(const std::wstring& word)
{
    std::wstring quoted = L"\"";
    for (const wchar_t c : word) {
        if (c == L'\n') {
            quoted += L"\\n";
        } else if (c == L'\r') {
            quoted += L"\\r";
        } else {
            if (c == L'"' || c == L'\\') {
                quoted += L'\\';
            }
            quoted += c;
        }
    }
    return quoted + L"\"";
}

std::wstring JournalRecorder::FormatWord(const std::wstring& word)
{
    // An empty word must be quoted or it would vanish on reading, and a leading # would start a
    // comment. A backslash alone needs no quotes, since SplitLine gives it a meaning only inside
    // them.
    bool plain = !word.empty() && word[0] != L'#';
    for (const wchar_t c : word) {
        plain = plain && c != L'"' && !IsBlank(c) && c != L'\n' && c != L'\r';
    }
    return plain ? word : QuoteWord(word);
}

std::wstring JournalRecorder::JoinWords(const std::vector<std::wstring>& words)
{
    std::wstring line;
    for (const std::wstring& word : words) {
        // An empty line means the first word here, because FormatWord gives at least two quote
        // characters even for an empty word.
        line += (line.empty() ? L"" : L" ") + FormatWord(word);
    }
    return line;
}

// Splits one line into words and undoes QuoteWord. On an unclosed quote it returns false with
// error set, and words may already hold those completed before it. A blank or comment line
// succeeds with no words.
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
            const wchar_t next = i + 1 < line.size() ? line[i + 1] : L'\0';
            // Only these four escapes are undone; a backslash before another character stays as
            // text.
            if (c == L'\\' && (next == L'"' || next == L'\\')) {
                word += next;
                ++i;
            } else if (c == L'\\' && (next == L'n' || next == L'r')) {
                word += next == L'n' ? L'\n' : L'\r';
                ++i;
            } else if (c == L'"') {
                // A closing quote ends the quoting but not the word: "a b"c gives the single word
                // a bc.
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // Only a # at the start of a word opens a comment; a#b stays one word.
        if (c == L'#' && !inWord) {
            break;
        }
        if (IsBlank(c)) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        // Set before the quote test so that "" counts as a word, though it adds no character.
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

// Reads the whole journal, with line n at index n - 1. Blank lines are kept, so positions match
// what an editor shows. On failure error says why; lines is untouched if the file could not be
// read and may be partly filled if a line was refused.
bool JournalRecorder::ReadLines(const std::filesystem::path& journal, std::vector<std::wstring>& lines,
                                std::wstring& error)
{
    std::string bytes;
    try {
        bytes = file::ReadBoundedFile(FromFsPath(journal), kMaxJournalBytes);
    } catch (const file::FormatError& failure) {
        error = failure.text;
        return false;
    }
    // Editors on Windows often start UTF-8 text with a byte-order mark.
    bytes = StringUtil::WithoutByteOrderMark(bytes);
    std::size_t start = 0;
    lines.clear();
    // LF, CR LF and CR each end a line; a last line without an end counts too.
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        const std::string line = bytes.substr(start, end - start);
        const std::wstring number = std::to_wstring(lines.size() + 1);
        if (line.size() > kMaxJournalLineBytes) {
            error = L"line " + number + L": is " + std::to_wstring(line.size()) + L" bytes, more than the " +
                    std::to_wstring(kMaxJournalLineBytes / (1024 * 1024)) + L" MiB a journal line may have";
            return false;
        }
        // Checked line by line before conversion, so that the message can name the line and the
        // byte, both counted from 1.
        const std::size_t bad = FirstNonUtf8Byte(line);
        if (bad != std::string::npos) {
            error = L"line " + number + L": byte " + std::to_wstring(bad + 1) + L" is not UTF-8 text";
            return false;
        }
        lines.push_back(StringUtil::ToWString(line));
        if (end == std::string::npos) {
            break;
        }
        // CR LF is skipped as one end, so "a\r\n\r\nb" gives a, an empty line and b, not four or
        // five lines.
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return true;
}

// Whole decimal text only: ids above 2^53 must arrive exactly, so no detour through double.
bool JournalRecorder::ParseInt64(const std::wstring& text, std::int64_t& value)
{
    const std::string digits = StringUtil::ToString(text);
    if (digits.empty()) {
        return false;
    }
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    // The whole text must be used and the number must fit. A minus sign is accepted; a plus sign
    // or a blank is not. For "12x" the result is false although value has already become 12.
    return error == std::errc() && last == end;
}

bool JournalRecorder::ParseParameterWord(const std::wstring& word, ParameterWord& parameter)
{
    // The first = separates key and value, so a value may hold more of them: a=b=c has key a and
    // value b=c.
    const std::size_t equals = word.find(L'=');
    if (equals == std::wstring::npos || equals == 0) {
        return false;
    }
    parameter.key = word.substr(0, equals);
    parameter.isReference = false;
    parameter.reference.clear();
    const std::wstring value = word.substr(equals + 1);
    if (StringUtil::StartWith(value, kInt64Tag)) {
        std::int64_t number = 0;
        // The number 6 is the length of the tag; the cuts below depend on their tags in the same
        // way. "int64:" does not start with "int:", so the order of these two tests does not
        // matter.
        if (!ParseInt64(value.substr(6), number)) {
            return false;
        }
        parameter.value = CommandParameterValue(number);
    } else if (StringUtil::StartWith(value, kIntTag)) {
        int number = 0;
        if (!StringUtil::ToInt(value.substr(4), number)) {
            return false;
        }
        parameter.value = CommandParameterValue(number);
    } else if (StringUtil::StartWith(value, kRefTag)) {
        if (value.size() == 4) {
            return false;
        }
        // Only the name is kept here and parameter.value stays as it was, so a caller must look at
        // isReference first.
        parameter.isReference = true;
        parameter.reference = value.substr(4);
    } else if (StringUtil::StartWith(value, kTextTag)) {
        parameter.value = CommandParameterValue(value.substr(5));
    } else {
        parameter.value = CommandParameterValue(value);
    }
    return true;
}

bool JournalRecorder::FormatParameterWord(const std::wstring& key, const CommandParameterValue& value,
                                          std::wstring& word)
{
    // An = in the key would move the split that ParseParameterWord makes. On refusal word is left
    // unchanged.
    if (key.empty() || key.find(L'=') != std::wstring::npos) {
        return false;
    }
    switch (value.GetKind()) {
    case CommandParameterValue::Kind::Int:
        word = key + L"=" + kIntTag + std::to_wstring(value.AsInt());
        break;
    case CommandParameterValue::Kind::Int64:
        word = key + L"=" + kInt64Tag + std::to_wstring(value.AsInt64());
        break;
    case CommandParameterValue::Kind::WString: {
        const std::wstring text = value.AsWString();
        // Plain text is written untagged, as in name=box. A text that looks tagged, such as int:5,
        // becomes text:int:5 so that it comes back as text.
        word = key + L"=" + (HasValueTag(text) ? kTextTag : L"") + text;
        break;
    }
    }
    return true;
}

} // namespace rask::host
