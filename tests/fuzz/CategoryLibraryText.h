/*
 * Writes a category library as JSON text, so that two libraries can be compared as strings and one
 * can be loaded again from its own text. The text is built from the top down: the library's
 * disciplines, their categories, then each category's properties and child categories. One
 * template writes every keyed map and takes the writer for its values as an argument. Nothing is
 * kept between calls.
 */
#pragma once

#include "rask/StringUtil.h"
#include "rask/UniIdentity.h"
#include "tolv/ITolvCategoryInfo.h"
#include "tolv/ITolvCategoryInfoUtils.h"

#include <map>
#include <string>

namespace tolvfuzz {

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
inline std::string JsonString(const std::wstring& text)
{
    std::string out = "\"";
    for (const char c : rask::StringUtil::ToString(text)) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass as control characters; the unsigned copy sends them to the last branch unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A category library as a category-library file, from what its interfaces show: every entry in key
// order, so that two libraries that show the same give the same text.
class CategoryLibraryText
{
public:
    static std::string Of(const tolv::ITolvCategoryInfoUtils* library)
    {
        std::string text = "{\"format\":\"tolv-category-library\",\"version\":1";
        std::map<std::wstring, const tolv::ITolvDisciplineInfo*> disciplines;
        // A null library, or one whose GetDisciplines returns false, gives a text with no
        // "disciplines" member, which differs from an empty object.
        if (library && library->GetDisciplines(disciplines)) {
            text += ",\"disciplines\":" + Entries(disciplines, &Discipline);
        }
        return text + "}";
    }

    // Calls itself through Entries for the children, so the text covers the whole subtree, and a
    // difference at any depth changes the string. The child links must not form a cycle, or the
    // recursion would not end.
    static std::string Category(const tolv::ITolvCategoryInfo* category)
    {
        if (!category) {
            return "null";
        }
        std::string text = "{";
        // An invalid identity leaves the member out instead of writing an empty one.
        if (category->GetUniIdentity().IsValid()) {
            text += "\"guid\":" + JsonString(category->GetUniIdentity().GetGuidString()) + ",";
        }
        std::map<std::wstring, const tolv::ITolvPropertyInfo*> properties;
        category->GetProperties(properties);
        return text + "\"code\":" + JsonString(category->GetCode()) +
               ",\"name\":" + JsonString(category->GetName()) +
               ",\"tableName\":" + JsonString(category->GetTableName()) +
               ",\"properties\":" + Entries(properties, &Property) +
               ",\"children\":" + Entries(category->GetChildren(), &Category) + "}";
    }

private:
    static std::wstring Key(const std::wstring& key) { return key; }
    // JSON member names are strings, so a numeric key is written in decimal. The order is still
    // that of the map, not of the text.
    static std::wstring Key(int key) { return std::to_wstring(key); }

    // A JSON object of the map's entries, each value written by write.
    template <typename Map, typename Write>
    static std::string Entries(const Map& map, Write write)
    {
        std::string text = "{";
        for (const auto& [key, value] : map) {
            // The text starts as one brace, so a size above 1 means that an entry is already there
            // and a comma is due.
            text += (text.size() > 1 ? "," : "") + JsonString(Key(key)) + ":" + write(value);
        }
        return text + "}";
    }

    static std::string Discipline(const tolv::ITolvDisciplineInfo* discipline)
    {
        if (!discipline) {
            return "null";
        }
        std::map<std::wstring, const tolv::ITolvCategoryInfo*> categories;
        discipline->GetCategories(categories);
        return "{\"code\":" + JsonString(discipline->GetCode()) +
               ",\"name\":" + JsonString(discipline->GetName()) +
               ",\"categories\":" + Entries(categories, &Category) + "}";
    }

    static std::string Property(const tolv::ITolvPropertyInfo* property)
    {
        if (!property) {
            return "null";
        }
        return "{\"name\":" + JsonString(property->GetName()) +
               ",\"excluded\":" + (property->IsExcluded() ? "true" : "false") +
               ",\"valueType\":" + std::to_string(property->GetValueType()) +
               ",\"inputKind\":" + std::to_string(property->GetInputKind()) +
               ",\"valueList\":" + Entries(property->GetValueList(), &JsonString) + "}";
    }
};

} // namespace tolvfuzz
