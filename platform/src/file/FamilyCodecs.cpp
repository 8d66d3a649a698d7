/*
 * Saves and restores families and their instance types, two kinds of element that name each other
 * by id. GetFamilyElementKinds hands out both sets of functions. A reader fills a fresh state,
 * common fields first, builds the element from a few of its values and then swaps the whole state
 * in. The links are tested only by the check functions, which need every element in the document,
 * because a family and its types may be read in either order.
 */
#include "family/Family.h"
#include "file/ElementKinds.h"
#include "model/Document.h"

#include <algorithm>
#include <set>

namespace rask::host::file {

namespace {

// "family": {"instanceCategory": GUID, "typeIds": [ids], "connectors": [{"offset": [..], "direction": [..]}]}
void WriteFamily(const ElementCore& core, Json::Value& record)
{
    const FamilyState& state = core.StateAs<FamilyState>();
    record["instanceCategory"] = ToJson(state.instanceCategory);
    // The explicit array value matters for a family without types: it is written as [] and not as
    // null, and the reader asks for an array. The connectors below follow the same rule.
    Json::Value& types = record["typeIds"] = Json::Value(Json::arrayValue);
    for (const ElementId& typeId : state.typeIds) {
        types.append(ToJson(typeId));
    }
    Json::Value& connectors = record["connectors"] = Json::Value(Json::arrayValue);
    for (const FamilyConnectorDefinition& connector : state.connectors) {
        Json::Value item(Json::objectValue);
        item["offset"] = ToJson(connector.offset);
        item["direction"] = ToJson(connector.direction);
        connectors.append(item);
    }
}

std::unique_ptr<ElementCore> ReadFamily(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<FamilyState>();
    ReadCommonFields(record, *state, context);
    state->instanceCategory = record.Category("instanceCategory");
    const Json::Value& types = record.Array("typeIds");
    for (Json::ArrayIndex i = 0; i < types.size(); ++i) {
        const std::wstring where = record.Place("typeIds") + L"[" + std::to_wstring(i) + L"]";
        // IsInteger refuses 12.0, which jsoncpp's isInt64 would accept, and isInt64 refuses
        // unsigned values above the signed range before asInt64 is called. Negative ids, which
        // FieldReader::Id lets through as "none", are refused too, since a listed type has to
        // exist.
        if (!IsInteger(types[i]) || !types[i].isInt64() || types[i].asInt64() < 0) {
            throw FormatError{where + L" must be an element id"};
        }
        state->typeIds.emplace_back(types[i].asInt64());
    }
    state->connectors = [&] {
        std::vector<FamilyConnectorDefinition> connectors;
        const Json::Value& items = record.Array("connectors");
        for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
            FieldReader item(items[i], record.Place("connectors") + L"[" + std::to_wstring(i) + L"]");
            connectors.push_back({item.Vector("offset"), item.Vector("direction")});
            // Has to follow both Vector calls, which mark their fields as read; any other member
            // of the connector is then an error.
            item.RejectUnread();
        }
        return connectors;
    }();
    auto element = std::make_unique<Family>(&context.document, id, ElementClass::Model, state->name,
                                            state->instanceCategory);
    // The constructor takes its arguments from the state, so the state can be given away only
    // after it. The swap brings in what the constructor was not given, such as the type ids and
    // connectors.
    element->SwapState(std::move(state));
    return element;
}

// Deleting a family deletes the elements it lists as its types, so each must be one of its own types.
void CheckFamily(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const auto& typeIds = core.StateAs<FamilyState>().typeIds;
    std::set<ElementId> seen;
    for (std::size_t i = 0; i < typeIds.size(); ++i) {
        // The cast gives null both for an id that is not in the document and for an element of
        // another class, so one test covers both.
        const auto* type = dynamic_cast<const InstanceType*>(document.FindCore(typeIds[i]));
        if (!type || type->GetFamilyId() != core.GetId()) {
            throw FormatError{where + L": \"typeIds\"[" + std::to_wstring(i) + L"] (" +
                              typeIds[i].AsWString() + L") is not an instance type of this family"};
        }
        // With typeIds [5, 7, 5], all types of this family, the third insert finds 5 already
        // present and the check fails.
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
    // Stays null when the id leads to no family; the test below then stops before std::find would
    // use it. Together with CheckFamily this makes the link hold both ways: type 7 naming family 5
    // passes only if family 5 lists 7.
    const auto* listed = family ? &family->StateAs<FamilyState>().typeIds : nullptr;
    if (!listed || std::find(listed->begin(), listed->end(), core.GetId()) == listed->end()) {
        throw FormatError{where + L": \"familyId\" (" + familyId.AsWString() +
                          L") is not a family that lists this type"};
    }
}

} // namespace

std::vector<ElementKind> GetFamilyElementKinds()
{
    return {
        {"family", IsKindOf<Family>, WriteFamily, ReadFamily, CheckFamily},
        {"instanceType", IsKindOf<InstanceType>, WriteInstanceType, ReadInstanceType, CheckInstanceType},
    };
}

} // namespace rask::host::file
