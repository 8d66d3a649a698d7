#include "family/Family.h"
#include "file/ElementKinds.h"
#include "model/Document.h"
#include "file/DocumentFile.h"
#include "file/StrictJson.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/StringUtil.h"

#include <algorithm>
#include <set>
#include <utility>

// Component files (*.kef) are documents of the one document format with "kind": "family":
//   {"format": "tolv-document", "version": 1, "kind": "family", "name": "水泵A", "nextId": 5, "elements": [
//     {"id": 1, "kind": "family", "category": <BICU_FAMILY>, "name": "水泵A", "instanceCategory": <GUID>,
//      "typeIds": [2, 3], "connectors": [{"offset": [..], "direction": [..]}],
//      "familyTypes": [{"name": "小", "uid": <GUID>, "debugString": "泵-小"}],
//      "symbols2D": [{"view": "plan", "name": "水泵平面", "family": {<the 2D file's whole document>}}]},
//     {"id": 2, "kind": "instanceType", "name": "DN50", "familyId": 1, "parameters": {"DN": "50"}}, ...,
//     {"id": 4, "kind": "familyConfig", "name": "水泵A", "familyId": 900001, "version": 3},
//     {"id": 5, "kind": "categoryElement", "name": "水泵", "definedCategory": <GUID>}]}
// (common fields "typeId", "visible" left out here). A component file holds exactly one family, instance
// types of distinct names in "typeIds" order, at most one configuration and any category elements.
// - The family's name is the stored one; by convention it is also the file's base name, since tools look a
//   family up by the file name before they load the file.
// - TolvFamilyUtils::LoadTolvFamily copies the family, its types (with parameters) and its configuration
//   into the project inside the caller's transaction; the category elements stay in the file. Unknown
//   fields of those records travel with them into the project. A family whose name the project already
//   has is returned as it is (or updated, when overwriting). A family without types or configuration loads.
// - Missing, unreadable or malformed files, project files and files without a family load nothing.
// - Opened as a document of its own, the file saves in place with every field it had.
// - "symbols2D" (optional) holds the family's 2D symbols, merged in from 2D component files: in view order
//   ("plan", "rightLeft", "frontBack"), at most one per view, each with the 2D family's name and the 2D
//   file's whole document object as it was read (unknown fields included). The embedded documents count
//   towards the file's limits: its size, its nesting and its elements. An unknown or repeated view, or a
//   "family" that is not a document of kind "family", refuses the file.

namespace rask::host::file {

namespace {

const char* const kSymbolViews[] = {"plan", "rightLeft", "frontBack"};
// Where an embedded document sits: the file, "elements", the family record, "symbols2D", its entry.
constexpr unsigned kSymbolDocumentDepth = 5;

unsigned JsonDepth(const Json::Value& value)
{
    unsigned deepest = 0;
    if (value.isObject() || value.isArray()) {
        for (const Json::Value& child : value) {
            deepest = std::max(deepest, JsonDepth(child));
        }
        return deepest + 1;
    }
    return 0;
}

void WriteSymbols(const std::vector<Family2DSymbol>& symbols, Json::Value& record)
{
    if (symbols.empty()) {
        record.removeMember("symbols2D");
        return;
    }
    Json::Value& items = record["symbols2D"] = Json::Value(Json::arrayValue);
    for (const Family2DSymbol& symbol : symbols) {
        Json::Value item(Json::objectValue);
        item["view"] = kSymbolViews[static_cast<int>(symbol.view)];
        item["name"] = ToJson(symbol.name);
        Json::Value document = ParseStrictJson(symbol.documentJson, DocumentFile::MaxNestingDepth);
        // The writer never writes what its reader refuses.
        if (JsonDepth(document) + kSymbolDocumentDepth > DocumentFile::MaxNestingDepth) {
            throw FormatError{L"the 2D symbol \"" + symbol.name + L"\" nests deeper than the " +
                              std::to_wstring(DocumentFile::MaxNestingDepth) + L" levels a file may have"};
        }
        item["family"] = std::move(document);
        items.append(std::move(item));
    }
}

std::vector<Family2DSymbol> ReadSymbols(FieldReader& record, ReadContext& context)
{
    std::vector<Family2DSymbol> symbols;
    if (!record.Has("symbols2D")) {
        return symbols;
    }
    const Json::Value& items = record.Array("symbols2D");
    bool seen[3] = {false, false, false};
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("symbols2D", i));
        const std::wstring viewName = item.String("view");
        int view = 0;
        while (view < 3 && StringUtil::ToWString(kSymbolViews[view]) != viewName) {
            ++view;
        }
        if (view == 3) {
            item.FailField("view",
                           L"must be \"plan\", \"rightLeft\" or \"frontBack\", not \"" + viewName + L"\"");
        }
        if (seen[view]) {
            item.FailField("view", L"names the view \"" + viewName + L"\" a second time");
        }
        seen[view] = true;
        Family2DSymbol symbol;
        symbol.view = static_cast<Family2DView>(view);
        symbol.name = item.String("name");
        const Json::Value& document = item.Value("family");
        if (!document.isObject() || !document["format"].isString() ||
            document["format"].asString() != DocumentFile::FormatTag || !document["version"].isInt() ||
            document["version"].asInt() != DocumentFile::Version || !document["kind"].isString() ||
            document["kind"].asString() != "family") {
            item.FailField("family", L"must be a component file's document (format \"" +
                                         StringUtil::ToWString(DocumentFile::FormatTag) +
                                         L"\", version 1, kind \"family\")");
        }
        const Json::Value& elements = document["elements"];
        const std::size_t count = elements.isArray() ? elements.size() : 0;
        if (count > context.embeddedElementsLeft) {
            item.FailField("family", L"brings the file past the " +
                                         std::to_wstring(DocumentFile::MaxElements) +
                                         L" elements a document may have");
        }
        context.embeddedElementsLeft -= count;
        symbol.documentJson = WriteCompactJson(document);
        item.RejectUnread();
        symbols.push_back(std::move(symbol));
    }
    // Kept in view order whatever order the file had.
    std::sort(symbols.begin(), symbols.end(),
              [](const Family2DSymbol& a, const Family2DSymbol& b) { return a.view < b.view; });
    return symbols;
}

// "family": {"instanceCategory": GUID, "typeIds": [ids], "connectors": [{"offset": [..], "direction": [..]}],
// "familyTypes": [{"name": text, "uid": GUID, "debugString": text}] (optional), "partType": the fitting
// part type's value (only when it is not Undefined)}
void WriteFamily(const ElementCore& core, Json::Value& record)
{
    const FamilyState& state = core.StateAs<FamilyState>();
    record["instanceCategory"] = ToJson(state.instanceCategory);
    Json::Value& types = record["typeIds"] = Json::Value(Json::arrayValue);
    for (const ElementId& typeId : state.typeIds) {
        types.append(ToJson(typeId));
    }
    Json::Value& connectors = record["connectors"] = Json::Value(Json::arrayValue);
    for (const FamilyConnectorDefinition& connector : state.connectors) {
        Json::Value item(Json::objectValue);
        item["offset"] = ToJson(connector.offset);
        item["direction"] = ToJson(connector.direction);
        connectors.append(std::move(item));
    }
    if (state.partType != tolv::FittingPartType::Undefined) {
        record["partType"] = static_cast<int>(state.partType);
    } else {
        record.removeMember("partType");
    }
    WriteSymbols(state.symbols2D, record);
    if (state.familyTypes.empty()) {
        record.removeMember("familyTypes");
        return;
    }
    Json::Value& familyTypes = record["familyTypes"] = Json::Value(Json::arrayValue);
    for (const FamilyTypeRecord& familyType : state.familyTypes) {
        Json::Value item(Json::objectValue);
        item["name"] = ToJson(familyType.name);
        item["uid"] = ToJson(familyType.uid);
        item["debugString"] = ToJson(familyType.uid.GetDebugString());
        familyTypes.append(std::move(item));
    }
}

std::vector<FamilyTypeRecord> ReadFamilyTypes(FieldReader& record)
{
    std::vector<FamilyTypeRecord> familyTypes;
    if (!record.Has("familyTypes")) {
        return familyTypes;
    }
    const Json::Value& items = record.Array("familyTypes");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("familyTypes", i));
        FamilyTypeRecord familyType;
        familyType.name = item.String("name");
        const std::wstring guid = item.String("uid");
        familyType.uid = UniIdentity::Create(guid, item.String("debugString"));
        if (!familyType.uid.IsValid()) {
            item.FailField("uid", L"must be a GUID, not \"" + guid + L"\"");
        }
        item.RejectUnread();
        familyTypes.push_back(familyType);
    }
    return familyTypes;
}

std::unique_ptr<ElementCore> ReadFamily(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<FamilyState>();
    ReadCommonFields(record, *state, context);
    // The family's own category goes in "instanceCategory"; the record's category files it as a family.
    if (!state->category.IsValid()) {
        state->category = BuiltInCategoryUniIdentities::BICU_FAMILY;
    }
    if (state->category != BuiltInCategoryUniIdentities::BICU_FAMILY) {
        record.FailField("category", L"must be the family category " +
                                         BuiltInCategoryUniIdentities::BICU_FAMILY.GetGuidString() +
                                         L" (the family's own category goes in \"instanceCategory\")");
    }
    state->instanceCategory = record.Category("instanceCategory");
    const Json::Value& types = record.Array("typeIds");
    for (Json::ArrayIndex i = 0; i < types.size(); ++i) {
        if (!IsInteger(types[i]) || !types[i].isInt64() || types[i].asInt64() < 0) {
            throw FormatError{record.ItemPlace("typeIds", i)() + L" must be an element id"};
        }
        state->typeIds.emplace_back(types[i].asInt64());
    }
    state->connectors = [&] {
        std::vector<FamilyConnectorDefinition> connectors;
        const Json::Value& items = record.Array("connectors");
        for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
            FieldReader item(items[i], record.ItemPlace("connectors", i));
            connectors.push_back({item.Vector("offset"), item.Vector("direction")});
            item.RejectUnread();
        }
        return connectors;
    }();
    state->familyTypes = ReadFamilyTypes(record);
    state->symbols2D = ReadSymbols(record, context);
    if (record.Has("partType")) {
        const int partType = record.Int("partType");
        if (!IsFittingPartType(partType)) {
            record.FailField("partType",
                             L"must be a fitting part type from -1 to 7, not " + std::to_wstring(partType));
        }
        state->partType = static_cast<tolv::FittingPartType>(partType);
    }
    auto element = std::make_unique<Family>(&context.document, id, ElementClass::Model, state->name,
                                            state->instanceCategory);
    element->SwapState(std::move(state));
    return element;
}

// Deleting a family deletes the elements it lists as its types, so each must be one of its own types.
void CheckFamily(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const auto& typeIds = core.StateAs<FamilyState>().typeIds;
    std::set<ElementId> seen;
    for (std::size_t i = 0; i < typeIds.size(); ++i) {
        const auto* type = dynamic_cast<const InstanceType*>(document.FindCore(typeIds[i]));
        if (!type || type->GetFamilyId() != core.GetId()) {
            throw FormatError{where + L": \"typeIds\"[" + std::to_wstring(i) + L"] (" +
                              typeIds[i].AsWString() + L") is not an instance type of this family"};
        }
        if (!seen.insert(typeIds[i]).second) {
            throw FormatError{where + L": \"typeIds\" lists " + typeIds[i].AsWString() + L" twice"};
        }
    }
}

// "instanceType": {"familyId": id, "parameters": {"Size": "150"}}
void WriteInstanceType(const ElementCore& core, Json::Value& record)
{
    const InstanceTypeState& state = core.StateAs<InstanceTypeState>();
    record["familyId"] = ToJson(state.familyId);
    record["parameters"] = ToJson(state.parameters);
}

std::unique_ptr<ElementCore> ReadInstanceType(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<InstanceTypeState>();
    ReadCommonFields(record, *state, context);
    state->familyId = record.Id("familyId");
    state->parameters = record.StringMap("parameters");
    auto element = std::make_unique<InstanceType>(&context.document, id, ElementClass::Model, state->name,
                                                  state->familyId);
    element->SwapState(std::move(state));
    return element;
}

// A type exists only as a type of its family (the family lists it).
void CheckInstanceType(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const ElementId familyId = core.StateAs<InstanceTypeState>().familyId;
    const auto* family = dynamic_cast<const Family*>(document.FindCore(familyId));
    if (!family || !family->ListsType(core.GetId())) {
        throw FormatError{where + L": \"familyId\" (" + familyId.AsWString() +
                          L") is not a family that lists this type"};
    }
}

// "familyConfig": {"familyId": 64-bit integer, "version": integer}
void WriteFamilyConfig(const ElementCore& core, Json::Value& record)
{
    const FamilyConfigState& state = core.StateAs<FamilyConfigState>();
    record["familyId"] = static_cast<Json::Int64>(state.familyId);
    record["version"] = state.version;
}

std::unique_ptr<ElementCore> ReadFamilyConfig(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<FamilyConfigState>();
    ReadCommonFields(record, *state, context);
    state->familyId = record.Int64("familyId");
    state->version = record.Int("version");
    auto element = std::make_unique<FamilyConfigElement>(&context.document, id, ElementClass::Model,
                                                         state->name, state->familyId, state->version);
    element->SwapState(std::move(state));
    return element;
}

// "categoryElement": {"definedCategory": GUID}
void WriteCategoryElement(const ElementCore& core, Json::Value& record)
{
    record["definedCategory"] = ToJson(core.StateAs<CategoryElementState>().definedCategory);
}

std::unique_ptr<ElementCore> ReadCategoryElement(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<CategoryElementState>();
    ReadCommonFields(record, *state, context);
    state->definedCategory = record.Category("definedCategory");
    if (!state->definedCategory.IsValid()) {
        record.FailField("definedCategory", L"must be a GUID");
    }
    auto element = std::make_unique<CategoryElementImpl>(&context.document, id, ElementClass::Model,
                                                         state->definedCategory, state->name);
    element->SwapState(std::move(state));
    return element;
}

const ElementKindRegistration s_kinds{
    {"family", IsKindOf<Family>, WriteFamily, ReadFamily, CheckFamily},
    {"instanceType", IsKindOf<InstanceType>, WriteInstanceType, ReadInstanceType, CheckInstanceType},
    {"familyConfig", IsKindOf<FamilyConfigElement>, WriteFamilyConfig, ReadFamilyConfig, nullptr},
    {"categoryElement", IsKindOf<CategoryElementImpl>, WriteCategoryElement, ReadCategoryElement, nullptr},
};

} // namespace

} // namespace rask::host::file
