/*
 * Builds the JSON text of a family document from settings collected through chained calls. The
 * setters only store values; Text assembles the whole document from them on each call without
 * changing the builder, and Write sends that text to a file. Unless set explicitly, the family id
 * and type uids are derived by hashing names, so equal names give equal ids in every run. Extra
 * fields are applied after the regular ones and can replace them.
 */
#include "rask/testing/KefBuilder.h"

#include "JsonFileWriter.h"
#include "family/Family.h"
#include "foundation/Fnv1a.h"
#include "foundation/HostPaths.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <json/json.h>

#include <cstdio>
#include <filesystem>

namespace rask::testing {

namespace {

Json::Value Utf8(const std::wstring& text)
{
    return Json::Value(StringUtil::ToString(text));
}

Json::Value Vector(const Vector3d& v)
{
    Json::Value array(Json::arrayValue);
    array.append(v.X());
    array.append(v.Y());
    array.append(v.Z());
    return array;
}

// Text that does not parse becomes a JSON string: 12 is stored as a number, while plan is stored
// as "plan". Embedded symbol documents pass through here too.
Json::Value ParseField(const std::string& json)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(json.data(), json.data() + json.size(), &value, &errors)) {
        return Json::Value(json);
    }
    return value;
}

// Fills the fields shared by all element kinds; Text adds the ones specific to a kind. An invalid
// category is written as an empty string.
Json::Value Element(std::int64_t id, const char* kind, const std::wstring& name, const UniIdentity& category)
{
    Json::Value record(Json::objectValue);
    record["id"] = static_cast<Json::Int64>(id);
    record["kind"] = kind;
    record["category"] = category.IsValid() ? Utf8(category.GetGuidString()) : Json::Value("");
    record["name"] = Utf8(name);
    record["typeId"] = -1;
    record["visible"] = true;
    return record;
}

} // namespace

KefBuilder::KefBuilder(const std::wstring& familyName)
    : m_name(familyName), m_connectors(SceneBuilder::DefaultConnectors())
{}

KefBuilder& KefBuilder::Name(const std::wstring& familyName)
{
    m_name = familyName;
    return *this;
}

KefBuilder& KefBuilder::Category(const UniIdentity& category)
{
    m_category = category;
    return *this;
}

KefBuilder& KefBuilder::Type(const std::wstring& name, const std::map<std::wstring, std::wstring>& parameters)
{
    // Types keep their call order, which also fixes their element ids. Adding a name twice gives
    // two elements, whose derived uids are equal.
    m_types.emplace_back(name, parameters);
    return *this;
}

KefBuilder& KefBuilder::FamilyType(const std::wstring& name, const UniIdentity& uid)
{
    // One explicit record is enough to switch off the derived list, so each type that should be
    // listed must then be added here.
    m_familyTypes.push_back({name, uid});
    return *this;
}

KefBuilder& KefBuilder::FamilyId(std::int64_t familyId)
{
    // The flag, not the value, marks the id as set, so zero or a negative id can be chosen as
    // well.
    m_hasFamilyId = true;
    m_familyId = familyId;
    return *this;
}

KefBuilder& KefBuilder::Version(int version)
{
    m_version = version;
    return *this;
}

KefBuilder& KefBuilder::NoConfig()
{
    // Drops the one element that carries GetFamilyId and the version, so neither setting shows in
    // the text any more.
    m_config = false;
    return *this;
}

KefBuilder& KefBuilder::Connectors(const std::vector<FamilyConnectorDefinition>& connectors)
{
    m_connectors = connectors;
    return *this;
}

KefBuilder& KefBuilder::Connector(const Vector3d& offset, const Vector3d& direction)
{
    // Adds to the current list, which starts with the default connectors; call Connectors first to
    // replace those.
    m_connectors.push_back({offset, direction});
    return *this;
}

KefBuilder& KefBuilder::CategoryElement(const UniIdentity& definedCategory, const std::wstring& name)
{
    m_categoryElements.emplace_back(definedCategory, name);
    return *this;
}

KefBuilder& KefBuilder::PartType(tolv::FittingPartType partType)
{
    m_partType = partType;
    return *this;
}

KefBuilder& KefBuilder::ExtraField(const std::string& key, const std::string& json)
{
    m_extraFields.emplace_back(key, json);
    return *this;
}

KefBuilder& KefBuilder::ExtraFamilyField(const std::string& key, const std::string& json)
{
    m_extraFamilyFields.emplace_back(key, json);
    return *this;
}

UniIdentity KefBuilder::MakeUid(const std::wstring& familyName, const std::wstring& typeName)
{
    // The line break keeps the two names apart: without it, "ab" with "c" and "a" with "bc" would
    // give the same key.
    const std::string key = StringUtil::ToString(familyName) + '\n' + StringUtil::ToString(typeName);
    const std::uint64_t high = host::Fnv1a(key);
    const std::uint64_t low = host::Fnv1a(key, 1099511628211ull * 31u);
    // The text takes 36 characters and a terminator.
    char text[40];
    // Lays both hashes out as a version 5 GUID. The fixed 5 is the version digit, followed by the
    // lowest 12 bits of the high hash. The mask and 0x8000 force the variant bits: top bits 0xffff
    // of the low hash become 0xbfff, and 0x0000 becomes 0x8000.
    std::snprintf(text, sizeof text, "%08x-%04x-5%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffffu), static_cast<unsigned>(high & 0xfffu),
                  static_cast<unsigned>(0x8000u | ((low >> 48) & 0x3fffu)),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    return UniIdentity::Create(StringUtil::ToWString(text), typeName);
}

std::vector<FamilyTypeRecord> KefBuilder::GetFamilyTypes() const
{
    if (!m_familyTypes.empty()) {
        return m_familyTypes;
    }
    std::vector<FamilyTypeRecord> records;
    for (const auto& type : m_types) {
        // The uid uses the family name held now, so calling Name after Type still changes it.
        records.push_back({type.first, MakeUid(m_name, type.first)});
    }
    return records;
}

KefBuilder& KefBuilder::Symbol2D(Family2DView view, const KefBuilder& symbolFile)
{
    // The symbol's text is taken at this moment; later changes to its builder have no effect here.
    // A second symbol for the same view replaces the first.
    m_symbols2D[view] = {symbolFile.GetName(), symbolFile.Text()};
    return *this;
}

std::int64_t KefBuilder::GetFamilyId() const
{
    // The shift clears the top bit, so a derived id is never negative after the cast.
    return m_hasFamilyId ? m_familyId
                         : static_cast<std::int64_t>(host::Fnv1a(StringUtil::ToString(m_name)) >> 1);
}

std::string KefBuilder::Text() const
{
    Json::Value root(Json::objectValue);
    root["format"] = "tolv-document";
    root["version"] = 1;
    root["kind"] = "family";
    root["name"] = Utf8(m_name);
    Json::Value& elements = root["elements"] = Json::Value(Json::arrayValue);

    // Ids run in the order family, types, config, category elements. Two types, a config and one
    // category element take 1, 2 to 3, 4 and 5, which leaves nextId at 6.
    std::int64_t nextId = 1;
    Json::Value family = Element(nextId++, "family", m_name, BuiltInCategoryUniIdentities::BICU_FAMILY);
    family["instanceCategory"] = m_category.IsValid() ? Utf8(m_category.GetGuidString()) : Json::Value("");
    Json::Value& typeIds = family["typeIds"] = Json::Value(Json::arrayValue);
    Json::Value& connectors = family["connectors"] = Json::Value(Json::arrayValue);
    for (const FamilyConnectorDefinition& connector : m_connectors) {
        Json::Value item(Json::objectValue);
        item["offset"] = Vector(connector.offset);
        item["direction"] = Vector(connector.direction);
        connectors.append(item);
    }
    const std::vector<FamilyTypeRecord> familyTypes = GetFamilyTypes();
    if (!familyTypes.empty()) {
        Json::Value& records = family["familyTypes"] = Json::Value(Json::arrayValue);
        for (const FamilyTypeRecord& record : familyTypes) {
            Json::Value item(Json::objectValue);
            item["name"] = Utf8(record.name);
            item["uid"] = Utf8(record.uid.GetGuidString());
            item["debugString"] = Utf8(record.uid.GetDebugString());
            records.append(item);
        }
    }
    if (m_partType != tolv::FittingPartType::Undefined) {
        family["partType"] = static_cast<int>(m_partType);
    }
    if (!m_symbols2D.empty()) {
        // Indexed by the value of Family2DView, so the order here has to follow that enum.
        static const char* const kViews[] = {"plan", "rightLeft", "frontBack"};
        Json::Value& symbols = family["symbols2D"] = Json::Value(Json::arrayValue);
        for (const auto& [view, symbol] : m_symbols2D) {
            Json::Value item(Json::objectValue);
            item["view"] = kViews[static_cast<int>(view)];
            item["name"] = Utf8(symbol.first);
            // The symbol's document is nested as a JSON object, not as quoted text.
            item["family"] = ParseField(symbol.second);
            symbols.append(item);
        }
    }
    // Applied before the id is read below, so a replaced "id" also reaches the familyId of the
    // types. A replaced "typeIds" must still be an array, because the type loop appends to it.
    for (const auto& [key, json] : m_extraFamilyFields) {
        family[key] = ParseField(json);
    }
    const Json::Value familyId = family["id"];
    // Types are held back so that the family can come first in the element list.
    std::vector<Json::Value> types;
    for (const auto& [name, parameters] : m_types) {
        Json::Value type =
            Element(nextId++, "instanceType", name, BuiltInCategoryUniIdentities::BICU_INSTANCE_TYPE);
        type["familyId"] = familyId;
        Json::Value& values = type["parameters"] = Json::Value(Json::objectValue);
        for (const auto& [key, value] : parameters) {
            values[StringUtil::ToString(key)] = Utf8(value);
        }
        typeIds.append(type["id"]);
        types.push_back(type);
    }
    // The append stores a copy, so it has to wait until the loop above has filled typeIds.
    elements.append(family);
    for (const Json::Value& type : types) {
        elements.append(type);
    }
    if (m_config) {
        Json::Value config = Element(nextId++, "familyConfig", m_name, host::FamilyConfigCategory);
        // This is the explicit or hashed family id, unlike the familyId of the types, which is the
        // element id of the family.
        config["familyId"] = static_cast<Json::Int64>(GetFamilyId());
        config["version"] = m_version;
        elements.append(config);
    }
    for (const auto& [uid, name] : m_categoryElements) {
        Json::Value element = Element(nextId++, "categoryElement", name,
                                      tolv::TolvCategoryUniIdentities::BICU_CATEGORY_ELEMENT);
        element["definedCategory"] = Utf8(uid.GetGuidString());
        elements.append(element);
    }
    root["nextId"] = static_cast<Json::Int64>(nextId);
    // Coming last, these can replace any root field, even "elements" or "nextId".
    for (const auto& [key, json] : m_extraFields) {
        root[key] = ParseField(json);
    }
    return IndentedJson(root);
}

bool KefBuilder::Write(const std::wstring& path) const
{
    return WriteBuiltFile(path, Text());
}

} // namespace rask::testing
