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
        if (library && library->GetDisciplines(disciplines)) {
            text += ",\"disciplines\":{";
            const char* comma = "";
            for (const auto& [key, discipline] : disciplines) {
                text += comma + JsonString(key) + ":" + Discipline(discipline);
                comma = ",";
            }
            text += "}";
        }
        return text + "}";
    }

    static std::string Category(const tolv::ITolvCategoryInfo* category)
    {
        if (!category) {
            return "null";
        }
        std::string text = "{";
        if (category->GetUniIdentity().IsValid()) {
            text += "\"guid\":" + JsonString(category->GetUniIdentity().GetGuidString()) + ",";
        }
        text += "\"code\":" + JsonString(category->GetCode()) +
                ",\"name\":" + JsonString(category->GetName()) +
                ",\"tableName\":" + JsonString(category->GetTableName()) + ",\"properties\":{";
        std::map<std::wstring, const tolv::ITolvPropertyInfo*> properties;
        category->GetProperties(properties);
        const char* comma = "";
        for (const auto& [key, property] : properties) {
            text += comma + JsonString(key) + ":" + Property(property);
            comma = ",";
        }
        text += "},\"children\":{";
        comma = "";
        for (const auto& [key, child] : category->GetChildren()) {
            text += comma + JsonString(key) + ":" + Category(child);
            comma = ",";
        }
        return text + "}}";
    }

private:
    static std::string Discipline(const tolv::ITolvDisciplineInfo* discipline)
    {
        if (!discipline) {
            return "null";
        }
        std::string text = "{\"code\":" + JsonString(discipline->GetCode()) +
                           ",\"name\":" + JsonString(discipline->GetName()) + ",\"categories\":{";
        std::map<std::wstring, const tolv::ITolvCategoryInfo*> categories;
        discipline->GetCategories(categories);
        const char* comma = "";
        for (const auto& [key, category] : categories) {
            text += comma + JsonString(key) + ":" + Category(category);
            comma = ",";
        }
        return text + "}}";
    }

    static std::string Property(const tolv::ITolvPropertyInfo* property)
    {
        if (!property) {
            return "null";
        }
        std::string text = "{\"name\":" + JsonString(property->GetName()) +
                           ",\"excluded\":" + (property->IsExcluded() ? "true" : "false") +
                           ",\"valueType\":" + std::to_string(property->GetValueType()) +
                           ",\"inputKind\":" + std::to_string(property->GetInputKind()) + ",\"valueList\":{";
        const char* comma = "";
        for (const auto& [key, value] : property->GetValueList()) {
            text += comma + JsonString(std::to_wstring(key)) + ":" + JsonString(value);
            comma = ",";
        }
        return text + "}}";
    }
};

} // namespace tolvfuzz
