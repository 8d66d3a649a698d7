#include "file/ElementKinds.h"
#include "mep/MepInstance.h"
#include "mep/Pipe.h"
#include "mep/Presets.h"
#include "model/Document.h"

namespace rask::host::file {

namespace {

// "links": one per connector, null when free, else {"element": id, "connector": index}.
Json::Value WriteLinks(const std::vector<ConnectorLink>& links)
{
    Json::Value array(Json::arrayValue);
    for (const ConnectorLink& link : links) {
        if (!link.IsConnected()) {
            array.append(Json::Value());
            continue;
        }
        Json::Value item(Json::objectValue);
        item["element"] = ToJson(link.element);
        item["connector"] = link.index;
        array.append(item);
    }
    return array;
}

std::vector<ConnectorLink> ReadLinks(FieldReader& record, std::size_t connectorCount)
{
    const Json::Value& array = record.Array("links");
    if (array.size() != connectorCount) {
        record.FailField("links",
                         L"must hold one entry per connector (" + std::to_wstring(connectorCount) + L")");
    }
    std::vector<ConnectorLink> links(connectorCount);
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        if (array[i].isNull()) {
            continue;
        }
        FieldReader item(array[i], record.ItemPlace("links", i));
        links[i].element = item.Id("element");
        links[i].index = item.Int("connector");
        if (!links[i].IsConnected()) {
            item.Fail(L"must name an element and a connector index, or be null");
        }
        item.RejectUnread();
    }
    return links;
}

// A link to an element that is not in the file is tolerated: the model keeps such links after the far
// element is deleted and treats them as free. A link to an element that is there must be returned.
void CheckLinks(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const auto& links = core.StateAs<MepState>().links;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const ConnectorLink& link = links[i];
        if (!link.IsConnected() || !document.FindCore(link.element)) {
            continue;
        }
        const MepCore* other = MepCoreOf(document.GetElement(link.element));
        const bool returned = other && link.index < other->GetConnectorCount() &&
                              other->Links()[link.index].element == core.GetId() &&
                              other->Links()[link.index].index == static_cast<int>(i);
        if (!returned) {
            throw FormatError{where + L": connector " + std::to_wstring(i) + L" is linked to element " +
                              link.element.AsWString() + L" connector " + std::to_wstring(link.index) +
                              L", which does not link back"};
        }
    }
}

// "pipe": {"start": [..], "end": [..], "diameter": 100.0, "levelId": id, "links": [..]}
void WritePipe(const ElementCore& core, Json::Value& record)
{
    const PipeState& state = core.StateAs<PipeState>();
    record["start"] = ToJson(state.start);
    record["end"] = ToJson(state.end);
    record["diameter"] = state.diameter;
    record["levelId"] = ToJson(state.levelId);
    record["links"] = WriteLinks(state.links);
}

std::unique_ptr<ElementCore> ReadPipe(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<PipeState>();
    ReadCommonFields(record, *state, context);
    state->start = record.Vector("start");
    state->end = record.Vector("end");
    // The model makes no pipe of zero length or diameter; its axis direction divides by the length.
    if (state->start.Distance(state->end) < Constants::DISTANCE_EPS) {
        record.FailField("end", L"must differ from \"start\"");
    }
    state->diameter = record.Number("diameter");
    if (state->diameter <= 0.0) {
        record.FailField("diameter", L"must be greater than 0");
    }
    state->levelId = record.Id("levelId");
    state->links = ReadLinks(record, 2);
    auto element = std::make_unique<Pipe>(&context.document, id, ElementClass::Model, state->start,
                                          state->end, state->diameter, state->levelId);
    element->SwapState(std::move(state));
    return element;
}

// "pipeFitting", "cableTrayFitting", "conduitFitting", "ductFitting", "mepDevice": {"familyId", "levelId",
// "levelOffset", "position", "connectors", "size", "links"}
void WriteInstance(const ElementCore& core, Json::Value& record)
{
    const MepInstanceState& state = core.StateAs<MepInstanceState>();
    record["familyId"] = ToJson(state.familyId);
    record["levelId"] = ToJson(state.levelId);
    record["levelOffset"] = state.levelOffset;
    record["position"] = ToJson(state.position);
    Json::Value& connectors = record["connectors"] = Json::Value(Json::arrayValue);
    for (const FamilyConnectorDefinition& connector : state.connectors) {
        Json::Value item(Json::objectValue);
        item["offset"] = ToJson(connector.offset);
        item["direction"] = ToJson(connector.direction);
        connectors.append(item);
    }
    record["size"] = state.size;
    record["links"] = WriteLinks(state.links);
}

template <typename Kind>
std::unique_ptr<ElementCore> ReadInstance(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<MepInstanceState>();
    ReadCommonFields(record, *state, context);
    state->familyId = record.Id("familyId");
    state->levelId = record.Id("levelId");
    state->levelOffset = record.Number("levelOffset");
    state->position = record.Vector("position");
    const Json::Value& items = record.Array("connectors");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("connectors", i));
        state->connectors.push_back({item.Vector("offset"), item.Vector("direction")});
        item.RejectUnread();
    }
    state->size = record.Number("size");
    if (state->size <= 0.0) {
        record.FailField("size", L"must be greater than 0");
    }
    state->links = ReadLinks(record, state->connectors.size());
    return std::make_unique<Kind>(&context.document, id, ElementClass::Model, std::move(state));
}

// "presets": {"presets": [{"category": GUID, "index": 0, "typeId": id, "baseLevelId": id,
// "baseLevelOffset": 0.0 (only when set)}]}
void WritePresets(const ElementCore& core, Json::Value& record)
{
    Json::Value& presets = record["presets"] = Json::Value(Json::arrayValue);
    for (const auto& [key, preset] : core.StateAs<PresetState>().presets) {
        Json::Value item(Json::objectValue);
        item["category"] = ToJson(key.first);
        item["index"] = key.second;
        item["typeId"] = ToJson(preset.typeId);
        item["baseLevelId"] = ToJson(preset.baseLevelId);
        if (preset.hasOffset) {
            item["baseLevelOffset"] = preset.baseLevelOffset;
        }
        presets.append(item);
    }
}

std::unique_ptr<ElementCore> ReadPresets(FieldReader& record, ElementId id, ReadContext& context)
{
    // The presets are looked up as the document's one store; a second would be ignored silently.
    for (ElementCore* core : context.document.GetAllCores()) {
        if (IsKindOf<PresetStore>(*core)) {
            record.Fail(L"is a second presets element (the first is " + core->GetId().AsWString() + L")");
        }
    }
    auto state = std::make_unique<PresetState>();
    ReadCommonFields(record, *state, context);
    const Json::Value& items = record.Array("presets");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("presets", i));
        const PresetKey key(item.Category("category"), item.Int("index"));
        Preset preset;
        preset.typeId = item.Id("typeId");
        preset.baseLevelId = item.Id("baseLevelId");
        preset.hasOffset = item.Has("baseLevelOffset");
        preset.baseLevelOffset = preset.hasOffset ? item.Number("baseLevelOffset") : 0.0;
        item.RejectUnread();
        if (!state->presets.emplace(key, preset).second) {
            item.Fail(L"repeats the preset of an earlier entry (same category and index)");
        }
    }
    auto element = std::make_unique<PresetStore>(&context.document, id, ElementClass::Model);
    element->SwapState(std::move(state));
    return element;
}

const ElementKindRegistration s_kinds{
    {"pipe", IsKindOf<Pipe>, WritePipe, ReadPipe, CheckLinks},
    {"pipeFitting", IsKindOf<PipeFitting>, WriteInstance, ReadInstance<PipeFitting>, CheckLinks},
    {"cableTrayFitting", IsKindOf<CableTrayFitting>, WriteInstance, ReadInstance<CableTrayFitting>,
     CheckLinks},
    {"conduitFitting", IsKindOf<ConduitFitting>, WriteInstance, ReadInstance<ConduitFitting>, CheckLinks},
    {"ductFitting", IsKindOf<DuctFitting>, WriteInstance, ReadInstance<DuctFitting>, CheckLinks},
    {"mepDevice", IsKindOf<MepDevice>, WriteInstance, ReadInstance<MepDevice>, CheckLinks},
    {"presets", IsKindOf<PresetStore>, WritePresets, ReadPresets, nullptr},
};

} // namespace

} // namespace rask::host::file
