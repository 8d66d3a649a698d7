/*
 * Reads typed values out of a JSON object and throws a FormatError naming the place at the first
 * value that does not fit. The typed getters fetch their member through Value, which notes its
 * name in m_read. Unread and RejectUnread compare those names with the object's members, so they
 * give a useful answer only after the caller has asked for every field it knows. The object is
 * held by reference and must outlive its reader.
 */
#include "file/FieldReader.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/StringUtil.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/BuiltInCategoryUniIdentities.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace rask::host::file {

namespace {

std::wstring Wide(const std::string& text)
{
    return StringUtil::ToWString(text);
}

// Maps each built-in identity to itself, so that a lookup with an equal identity made from bare
// GUID text returns the built-in one. The included table is expanded through CATEGORY_IDENTITY,
// whose first argument selects the class: a row with ns vem and name X becomes
// &vem::BuiltInCategoryUniIdentities::X. A new namespace in the table needs its own
// RASK_CATEGORY_CLASS_ macro here.
const std::unordered_map<UniIdentity, UniIdentity>& BuiltInCategories()
{
#define RASK_CATEGORY_CLASS_rask rask::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_vem vem::BuiltInCategoryUniIdentities
#define RASK_CATEGORY_CLASS_tolv tolv::TolvCategoryUniIdentities
#define CATEGORY_IDENTITY(ns, NAME, guid) &RASK_CATEGORY_CLASS_##ns::NAME,
    static const UniIdentity* const identities[] = {
#include "foundation/CategoryIdentityTable.inc"
    };
#undef CATEGORY_IDENTITY
#undef RASK_CATEGORY_CLASS_rask
#undef RASK_CATEGORY_CLASS_vem
#undef RASK_CATEGORY_CLASS_tolv
    static const std::unordered_map<UniIdentity, UniIdentity> table = [] {
        std::unordered_map<UniIdentity, UniIdentity> byGuid;
        for (const UniIdentity* identity : identities) {
            // If two rows hold equal identities, emplace keeps the first.
            byGuid.emplace(*identity, *identity);
        }
        return byGuid;
    }();
    return table;
}

} // namespace

// Looks at how the number is stored, because jsoncpp's isInt and isInt64 also accept a real such
// as 3.0. It says nothing about range, so callers test isInt or isInt64 as well.
bool IsInteger(const Json::Value& value)
{
    return value.type() == Json::intValue || value.type() == Json::uintValue;
}

double NumberAt(const Json::Value& value, const std::wstring& where)
{
    // Integers count as numbers: hand-written files say 3000 for 3000.0.
    if (!value.isDouble() || !std::isfinite(value.asDouble())) {
        throw FormatError{where + L" must be a number"};
    }
    return value.asDouble();
}

Vector3d VectorAt(const Json::Value& value, const std::wstring& where)
{
    if (!value.isArray() || value.size() != 3) {
        throw FormatError{where + L" must be an array of 3 numbers"};
    }
    double c[3];
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        // The item's place is made only when it is wrong.
        const bool number = value[i].isDouble() && std::isfinite(value[i].asDouble());
        // NumberAt is called only for a bad item; it repeats the test, fails it and throws with
        // the index in the place.
        c[i] = number ? value[i].asDouble() : NumberAt(value[i], where + L"[" + std::to_wstring(i) + L"]");
    }
    return Vector3d(c[0], c[1], c[2]);
}

UniIdentity CategoryFromGuid(const std::wstring& guid)
{
    const UniIdentity identity = UniIdentity::Create(guid);
    auto found = BuiltInCategories().find(identity);
    // A GUID outside the table comes back as it was created, valid or not; FieldReader::Category
    // tests that afterwards.
    return found == BuiltInCategories().end() ? identity : found->second;
}

FieldReader::FieldReader(const Json::Value& object, std::wstring where)
    : m_object(object), m_where(std::move(where))
{
    if (!object.isObject()) {
        Fail(L"must be an object");
    }
}

// The function is kept and called whenever a place is needed, so whatever it captures must live as
// long as this reader.
FieldReader::FieldReader(const Json::Value& object, Describe where)
    : m_object(object), m_describe(std::move(where))
{
    if (!object.isObject()) {
        Fail(L"must be an object");
    }
}

std::wstring FieldReader::Place(const char* key) const
{
    return Where() + L": \"" + Wide(key) + L"\"";
}

FieldReader::Describe FieldReader::ItemPlace(const char* key, Json::ArrayIndex index) const
{
    // Captures the key as a pointer, not as a copy, so the key's characters must stay alive too,
    // as those of a literal do.
    return [this, key, index] { return Place(key) + L"[" + std::to_wstring(index) + L"]"; };
}

void FieldReader::Fail(const std::wstring& what) const
{
    throw FormatError{Where() + L" " + what};
}

void FieldReader::FailField(const char* key, const std::wstring& what) const
{
    throw FormatError{Place(key) + L" " + what};
}

const Json::Value& FieldReader::Value(const char* key)
{
    // A member that is present but null is found here, and is then refused by the type test of the
    // getter that asked for it.
    const Json::Value* value = m_object.find(key, key + std::char_traits<char>::length(key));
    if (!value) {
        FailField(key, L"is missing");
    }
    // Each name is noted once, even when a field is fetched twice. Unread and RejectUnread compare
    // the length of this list with the number of members, and a repeated name would make the two
    // match too early.
    if (!WasRead(key)) {
        m_read.emplace_back(key);
    }
    return *value;
}

std::wstring FieldReader::String(const char* key)
{
    const Json::Value& value = Value(key);
    if (!value.isString()) {
        FailField(key, L"must be a text");
    }
    return Wide(value.asString());
}

double FieldReader::Number(const char* key)
{
    const Json::Value& value = Value(key);
    if (!value.isDouble() || !std::isfinite(value.asDouble())) {
        // Throws, since the same test has just failed; the place text is built only on this path.
        NumberAt(value, Place(key));
    }
    return value.asDouble();
}

bool FieldReader::Bool(const char* key)
{
    const Json::Value& value = Value(key);
    if (!value.isBool()) {
        FailField(key, L"must be true or false");
    }
    return value.asBool();
}

int FieldReader::Int(const char* key)
{
    const Json::Value& value = Value(key);
    // Refuses 3.0 through IsInteger and 2147483648 through isInt, so asInt below always has a
    // value that fits.
    if (!IsInteger(value) || !value.isInt()) {
        FailField(key, L"must be a whole number of 32 bits");
    }
    return value.asInt();
}

std::int64_t FieldReader::Int64(const char* key)
{
    const Json::Value& value = Value(key);
    if (!IsInteger(value) || !value.isInt64()) {
        FailField(key, L"must be a whole number of 64 bits");
    }
    return value.asInt64();
}

ElementId FieldReader::Id(const char* key)
{
    return ElementId(Int64(key));
}

Vector3d FieldReader::Vector(const char* key)
{
    const Json::Value& value = Value(key);
    auto finite = [&value](Json::ArrayIndex i) {
        return value[i].isDouble() && std::isfinite(value[i].asDouble());
    };
    // The order counts: items are looked at only once the value is known to be an array of three.
    if (value.isArray() && value.size() == 3 && finite(0) && finite(1) && finite(2)) {
        return Vector3d(value[0].asDouble(), value[1].asDouble(), value[2].asDouble());
    }
    // Throws, naming the place.
    return VectorAt(value, Place(key));
}

UniIdentity FieldReader::Category(const char* key)
{
    const std::wstring text = String(key);
    // Empty text is settled before the GUID is parsed, so it means "no category" and is not
    // reported as a bad GUID. Callers that need a category must test for it, as ReadStyle does.
    if (text.empty()) {
        return UniIdentity();
    }
    const UniIdentity identity = CategoryFromGuid(text);
    if (!identity.IsValid()) {
        FailField(key, L"is not a GUID: " + text);
    }
    return identity;
}

std::map<std::wstring, std::wstring> FieldReader::StringMap(const char* key)
{
    const Json::Value& value = Value(key);
    if (!value.isObject()) {
        FailField(key, L"must be an object of texts");
    }
    std::map<std::wstring, std::wstring> result;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!it->isString()) {
            FailField(key, L"member \"" + Wide(it.name()) + L"\" must be a text");
        }
        result[Wide(it.name())] = Wide(it->asString());
    }
    return result;
}

const Json::Value& FieldReader::Array(const char* key)
{
    const Json::Value& value = Value(key);
    if (!value.isArray()) {
        FailField(key, L"must be an array");
    }
    return value;
}

bool FieldReader::WasRead(const std::string& key) const
{
    return std::find(m_read.begin(), m_read.end(), key) != m_read.end();
}

Json::Value FieldReader::Unread() const
{
    // The names read are members of the record: as many as it has, and none is left.
    if (m_read.size() == m_object.size()) {
        return Json::Value();
    }
    Json::Value rest(Json::objectValue);
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (!WasRead(it.name())) {
            rest[it.name()] = *it;
        }
    }
    return rest;
}

void FieldReader::RejectUnread() const
{
    // Equal counts mean that every member was read, because m_read holds distinct names that were
    // all found in the object. With "offset" and "direction" read from a record that also has
    // "extra", the counts are 2 and 3, and the loop finds "extra" and throws.
    if (m_read.size() == m_object.size()) {
        return;
    }
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (!WasRead(it.name())) {
            FailField(it.name().c_str(), L"is not a field of this record");
        }
    }
}

} // namespace rask::host::file
