#pragma once

#include "rask/ElementId.h"
#include "rask/UniIdentity.h"
#include "rask/Vector3d.h"

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rask::host::file {

// A document file that cannot be read (or a document that cannot be written): what and where.
struct FormatError
{
    std::wstring text;
};

// Reads the fields of one JSON object, checking every type. A missing field or a field of the wrong type
// throws FormatError naming the place ("elements[3] (id 12): "elevation" must be a number"). A place given
// as a function is made only for an error: a file that reads well spends nothing on its texts.
class FieldReader
{
public:
    using Describe = std::function<std::wstring()>;
    FieldReader(const Json::Value& object, std::wstring where);
    FieldReader(const Json::Value& object, Describe where);

    std::wstring Where() const { return m_describe ? m_describe() : m_where; }
    bool Has(const char* key) const { return m_object.isMember(key); }
    // The place of a field, for the readers of nested values.
    std::wstring Place(const char* key) const;
    // The place of item index of the array field key, made when asked for; the reader must outlive it.
    Describe ItemPlace(const char* key, Json::ArrayIndex index) const;
    [[noreturn]] void Fail(const std::wstring& what) const;
    [[noreturn]] void FailField(const char* key, const std::wstring& what) const;

    const Json::Value& Value(const char* key);
    std::wstring String(const char* key);
    double Number(const char* key);
    bool Bool(const char* key);
    int Int(const char* key);
    std::int64_t Int64(const char* key);
    // An element id; negative means none.
    ElementId Id(const char* key);
    Vector3d Vector(const char* key);
    // GUID text; empty text is the empty identity.
    UniIdentity Category(const char* key);
    std::map<std::wstring, std::wstring> StringMap(const char* key);
    const Json::Value& Array(const char* key);

    // The members not read so far, as an object (for records whose unknown fields are kept); null when
    // every member was read.
    Json::Value Unread() const;
    // Nested records have no room for unknown fields.
    void RejectUnread() const;

private:
    bool WasRead(const std::string& key) const;

    const Json::Value& m_object;
    std::wstring m_where;
    Describe m_describe;
    // A record has a handful of fields: a short list is cheaper than a set.
    std::vector<std::string> m_read;
};

// The same checks on a value that is not an object member (an array item).
double NumberAt(const Json::Value& value, const std::wstring& where);
Vector3d VectorAt(const Json::Value& value, const std::wstring& where);
bool IsInteger(const Json::Value& value);

// Built-in categories get their debug names back; others are known by their GUID only.
UniIdentity CategoryFromGuid(const std::wstring& guid);

} // namespace rask::host::file
