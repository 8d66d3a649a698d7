/*
 * Turns the bytes of a component list into typed entries, one for each recognised line.
 * ReadComponentIdList loads a file under a size cap and passes its bytes to ParseComponentIdList,
 * which keeps no state and also works on bytes already in memory.
 */
#include "ComponentIdList.h"

#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-06-12";

} // namespace

std::vector<ComponentIdListEntry> ParseComponentIdList(const std::string& bytes)
{
    std::vector<ComponentIdListEntry> entries;
    const std::string text = rask::StringUtil::WithoutByteOrderMark(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        // When no LF is left, the end of the text closes the last line; start then becomes size +
        // 1 and the loop ends.
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::size_t length = end - start;
        // The length test keeps end - 1 inside this line; for an empty first line it would wrap
        // below index 0. For "F:12\r\n", end is 5 and length drops from 5 to 4, so the text taken
        // below is substr(2, 2), "12".
        if (length > 0 && text[end - 1] == '\r') {
            --length;
        }
        // The prefixes are ASCII, so the first two bytes are the first two characters.
        if (length >= 2 && text[start + 1] == ':') {
            const char prefix = text[start];
            const std::wstring rest = rask::StringUtil::ToWString(text.substr(start + 2, length - 2));
            if (prefix == 'F') {
                entries.push_back({ComponentIdListEntry::Kind::PublicId, rest});
            } else if (prefix == 'T') {
                entries.push_back({ComponentIdListEntry::Kind::TableName, rest});
            } else if (prefix == 'N') {
                entries.push_back({ComponentIdListEntry::Kind::Name, rest});
            }
        }
        start = end + 1;
    }
    return entries;
}

std::vector<ComponentIdListEntry> ReadComponentIdList(const std::wstring& path)
{
    std::string bytes;
    std::wstring error;
    if (!rask::FileUtility::ReadAll(path, bytes, error, kMaxComponentIdListBytes)) {
        DBG_WARN(L"构件ID列表文件未读取：" + path + L": " + error, kAuthor, kDate);
        return {};
    }
    return ParseComponentIdList(bytes);
}

} // namespace tolv
