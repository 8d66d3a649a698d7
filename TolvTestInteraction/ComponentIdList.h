#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolv {

// One line of a list of components to preload, told by its first two characters (case as written):
// "F:" a public component id, "T:" a table of the product library, "N:" a component name. The text is
// the rest of the line, unchanged.
struct ComponentIdListEntry
{
    enum class Kind
    {
        PublicId,
        TableName,
        Name
    };
    Kind kind;
    std::wstring text;

    bool operator==(const ComponentIdListEntry& other) const
    {
        return kind == other.kind && text == other.text;
    }
};

// A list of a few thousand ids is well under a megabyte; a larger file is not one.
constexpr std::uintmax_t kMaxComponentIdListBytes = 16 * 1024 * 1024;

// The entries of a list's bytes in line order. Lines end at LF, and at the end of the text; a leading
// byte-order mark and one CR before each line end (lists written on Windows) are dropped, nothing else
// is trimmed. Lines of no kind are left out.
std::vector<ComponentIdListEntry> ParseComponentIdList(const std::string& bytes);

// The entries of a list file; none, with a warning saying why, when it cannot be read, is no file or is
// larger than kMaxComponentIdListBytes.
std::vector<ComponentIdListEntry> ReadComponentIdList(const std::wstring& path);

} // namespace tolv
