/*
 * Turns MEP elements, presets, pipe segments and pipe settings into JSON records and back. The
 * table at the end ties each record key to its kind test, writer, reader and, for elements with
 * connectors, a link check. A reader fills a fresh state, common fields first, tests the values as
 * it goes and then builds the element around that state. Links are only read there; CheckLinks
 * compares both ends against the document as a separate step, since a record can name an element
 * that comes later.
 */
#include "file/ElementKinds.h"
#include "mep/MepInstance.h"
#include "mep/Pipe.h"
#include "mep/PipeSegment.h"
#include "mep/PipeSettings.h"
#include "mep/Presets.h"
#include "model/Document.h"
#include "tolv/TolvCategoryUniIdentities.h"

#include <cmath>

namespace rask::host::file {

namespace {

// "links": one per connector, null when free, else {"element": id, "connector": index}.
Json::Value WriteLinks(const std::vector<ConnectorLink>& links)
{
    Json::Value array(Json::arrayValue);
    for (const ConnectorLink& link : links) {
        // The null holds the free connector's place, so that a link's position in the array
        // remains its connector's index.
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

// Entry i belongs to connector i, so the sizes must agree before the loop fills links by index. A
// pipe passes 2, and a record with one or three entries fails.
std::vector<ConnectorLink> ReadLinks(FieldReader& record, std::size_t connectorCount)
{
    const Json::Value& array = record.Array("links");
    if (array.size() != connectorCount) {
        record.FailField("links",
                         L"must hold one entry per connector (" + std::to_wstring(connectorCount) + L")");
    }
    std::vector<ConnectorLink> links(connectorCount);
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        // The default-made link already means a free connector, so a null entry needs no more
        // work.
        if (array[i].isNull()) {
            continue;
        }
        FieldReader item(array[i], record.ItemPlace("links", i));
        links[i].element = item.Id("element");
        links[i].index = item.Int("connector");
        if (!links[i].IsConnected()) {
            item.Fail(L"must name an element and a connector index, or be null");
        }
        // Has to follow the last read of the item, because a key nobody has read by then counts as
        // unknown.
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
        // Free connectors and links whose far element is not in the document have nothing to
        // compare with.
        if (!link.IsConnected() || !document.FindCore(link.element)) {
            continue;
        }
        const MepCore* other = MepCoreOf(document.GetElement(link.element));
        // The far end must be a MEP element whose named connector points back at this element and
        // this very connector. If connector 1 of element 7 holds {9, 0}, connector 0 of element 9
        // must hold {7, 1}; {7, 0} there would fail.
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
    // A pipe has two connectors, 0 at its start and 1 at its end.
    state->links = ReadLinks(record, 2);
    // The constructor takes only the geometry, the diameter and the level. SwapState then brings
    // in the whole state, including the common fields and links that have no constructor argument.
    // The move stands in a statement of its own, after these reads of the state.
    auto element = std::make_unique<Pipe>(&context.document, id, ElementClass::Model, state->start,
                                          state->end, state->diameter, state->levelId);
    element->SwapState(std::move(state));
    return element;
}

// "pipeFitting", "cableTrayFitting", "conduitFitting", "ductFitting", "mepDevice": {"familyId", "levelId",
// "associatedPlaneId" (only when it is not the level), "levelOffset", "position", "connectors", "size",
// "links"}
void WriteInstance(const ElementCore& core, Json::Value& record)
{
    const MepInstanceState& state = core.StateAs<MepInstanceState>();
    record["familyId"] = ToJson(state.familyId);
    record["levelId"] = ToJson(state.levelId);
    // Left out when it equals the level. ReadInstance then falls back to levelId, so both forms
    // come back as they were.
    if (state.associatedPlaneId != state.levelId) {
        record["associatedPlaneId"] = ToJson(state.associatedPlaneId);
    }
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

// One reader serves the five kinds that keep a MepInstanceState; Kind only decides which class is
// built. The connectors come before the links, because their number fixes how many links the
// record must hold.
template <typename Kind>
std::unique_ptr<ElementCore> ReadInstance(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<MepInstanceState>();
    ReadCommonFields(record, *state, context);
    state->familyId = record.Id("familyId");
    state->levelId = record.Id("levelId");
    // Uses levelId as the fallback, so that field must have been read by now.
    state->associatedPlaneId =
        record.Has("associatedPlaneId") ? record.Id("associatedPlaneId") : state->levelId;
    state->levelOffset = record.Number("levelOffset");
    state->position = record.Vector("position");
    const Json::Value& items = record.Array("connectors");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("connectors", i));
        state->connectors.push_back({item.Vector("offset"), item.Vector("direction")});
        item.RejectUnread();
    }
    // Read as a plain number and tested here; 0 is refused as well as negative sizes.
    state->size = record.Number("size");
    if (state->size <= 0.0) {
        record.FailField("size", L"must be greater than 0");
    }
    // The count comes from this record's own connectors: an instance with three of them needs
    // three link entries, nulls included.
    state->links = ReadLinks(record, state->connectors.size());
    return std::make_unique<Kind>(&context.document, id, ElementClass::Model, std::move(state));
}

// "presets": {"presets": [{"category": GUID, "index": 0, "typeId": id, "baseLevelId": id,
// "baseLevelOffset": 0.0 (only when set)}]}
void WritePresets(const ElementCore& core, Json::Value& record)
{
    Json::Value& presets = record["presets"] = Json::Value(Json::arrayValue);
    // The map's key is the pair of category and index, and both parts go into the item so that
    // ReadPresets can rebuild it.
    for (const auto& [key, preset] : core.StateAs<PresetState>().presets) {
        Json::Value item(Json::objectValue);
        item["category"] = ToJson(key.first);
        item["index"] = key.second;
        item["typeId"] = ToJson(preset.typeId);
        item["baseLevelId"] = ToJson(preset.baseLevelId);
        // An offset that was set to 0.0 differs from one that was never set, so the flag and not
        // the value decides whether the key is written.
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
        // The presence of the key restores the flag: "baseLevelOffset": 0.0 comes back as set, a
        // missing key as not set with the value 0.0.
        preset.hasOffset = item.Has("baseLevelOffset");
        preset.baseLevelOffset = preset.hasOffset ? item.Number("baseLevelOffset") : 0.0;
        item.RejectUnread();
        // On a key that is already there, emplace keeps the earlier preset and reports false.
        // Plain assignment would let the later entry replace it unnoticed.
        if (!state->presets.emplace(key, preset).second) {
            item.Fail(L"repeats the preset of an earlier entry (same category and index)");
        }
    }
    auto element = std::make_unique<PresetStore>(&context.document, id, ElementClass::Model);
    element->SwapState(std::move(state));
    return element;
}

// "pipeSegment": {"description": text, "roughness": mm, "sizes": [{"nominal", "inner", "outer",
// "minimumBendRadius", "pressureRating", "usage"}]}, sizes in ascending nominal order. The segment name is
// the element's name.
void WritePipeSegment(const ElementCore& core, Json::Value& record)
{
    const PipeSegmentState& state = core.StateAs<PipeSegmentState>();
    record["description"] = ToJson(state.description);
    record["roughness"] = state.roughness;
    Json::Value& sizes = record["sizes"] = Json::Value(Json::arrayValue);
    // The sizes go out in stored order, which must be ascending by nominal diameter, or
    // ReadPipeSegment will refuse the record.
    for (const OwnerPtr<tolv::IMepSize>& size : state.sizes) {
        Json::Value item(Json::objectValue);
        item["nominal"] = size->GetNominalDiameter();
        item["inner"] = size->GetInnerDiameter();
        item["outer"] = size->GetOuterDiameter();
        item["minimumBendRadius"] = size->GetMinimumBendRadius();
        item["pressureRating"] = size->GetPressureRating();
        item["usage"] = size->GetUsage();
        sizes.append(item);
    }
}

// All fields are read before the rules run, because CheckSizeRules judges the input as a whole. A
// null field in its answer means no rule is broken; otherwise it names the key to report. Unknown
// keys are refused before the rules are tested.
OwnerPtr<tolv::IMepSize> ReadSize(FieldReader& item)
{
    tolv::MepCurveSizeInput input;
    input.nominalDiameter = item.Number("nominal");
    input.innerDiameter = item.Number("inner");
    input.outerDiameter = item.Number("outer");
    input.minimumBendRadius = item.Number("minimumBendRadius");
    input.pressureRating = item.Number("pressureRating");
    input.usage = item.Int("usage");
    item.RejectUnread();
    const SizeRuleBreak broken = CheckSizeRules(input);
    if (broken.field) {
        item.FailField(broken.field, broken.rule);
    }
    return OwnerPtr<tolv::IMepSize>(MakeOwner<MepSize>(input));
}

std::unique_ptr<ElementCore> ReadPipeSegment(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<PipeSegmentState>();
    ReadCommonFields(record, *state, context);
    // ReadCommonFields has filled the category and the name, so these checks can only come after
    // it. A segment record of another category is refused.
    if (state->category != tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT) {
        record.FailField("category", L"must be the pipe segment category " +
                                         tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT.GetGuidString());
    }
    // The emptiness test precedes the search for duplicates, so a nameless segment is reported as
    // such and not as a repeated name.
    if (state->name.empty()) {
        record.FailField("name", L"must name the segment");
    }
    // Earlier records are in the document already.
    if (const PipeSegment* other = FindOtherSegmentNamed(context.document, state->name)) {
        record.FailField("name",
                         L"is the name of another segment (element " + other->GetId().AsWString() + L")");
    }
    state->description = record.String("description");
    state->roughness = record.Number("roughness");
    // Zero is allowed here, unlike the pipe's diameter and the instance's size.
    if (state->roughness < 0.0) {
        record.FailField("roughness", L"must be at least 0");
    }
    const Json::Value& items = record.Array("sizes");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.Place("sizes") + L"[" + std::to_wstring(i) + L"]");
        OwnerPtr<tolv::IMepSize> size = ReadSize(item);
        // The first size has no neighbour to compare with. After that the gap must exceed the
        // tolerance: following a nominal of 50, 50.0005 is refused and 50.01 accepted. Equal and
        // descending sizes fail the same test.
        if (!state->sizes.empty() &&
            size->GetNominalDiameter() <=
                state->sizes.back()->GetNominalDiameter() + tolv::IMepCurveSegment::NOMINAL_TOLERANCE) {
            item.FailField("nominal",
                           L"must be more than the tolerance 0.001 mm above the nominal of the size "
                           L"before (sizes are in ascending order)");
        }
        // The list takes ownership, and this size becomes the one that the next entry is measured
        // against.
        state->sizes.push_back(std::move(size));
    }
    return std::make_unique<PipeSegment>(&context.document, id, ElementClass::Model, std::move(state));
}

// "pipeSettings": {"slopes": [numbers]}, ascending, each greater than 0 and further than the tolerance from
// the one before. A project holds one; a component file none.
void WritePipeSettings(const ElementCore& core, Json::Value& record)
{
    Json::Value& slopes = record["slopes"] = Json::Value(Json::arrayValue);
    for (double slope : core.StateAs<PipeSettingsState>().slopes) {
        slopes.append(slope);
    }
}

std::unique_ptr<ElementCore> ReadPipeSettings(FieldReader& record, ElementId id, ReadContext& context)
{
    // Tested before the record's fields are read, so a component file gets this message whatever
    // else the record holds.
    if (context.document.GetKind() != DocumentKind::Project) {
        record.Fail(L"is pipe settings, which a component file does not hold");
    }
    // The settings are looked up as the document's one settings element; a second would be ignored.
    for (const ElementId& other :
         context.document.GetElementIdsByCategory(tolv::TolvCategoryUniIdentities::BICU_PIPE_SETTINGS)) {
        // Sharing the category is not enough: only an element that really is a PipeSettings counts
        // as the first one.
        if (IsKindOf<PipeSettings>(*context.document.FindCore(other))) {
            record.Fail(L"is a second pipe settings element (the first is " + other.AsWString() + L")");
        }
    }
    auto state = std::make_unique<PipeSettingsState>();
    ReadCommonFields(record, *state, context);
    if (state->category != tolv::TolvCategoryUniIdentities::BICU_PIPE_SETTINGS) {
        record.FailField("category", L"must be the pipe settings category " +
                                         tolv::TolvCategoryUniIdentities::BICU_PIPE_SETTINGS.GetGuidString());
    }
    const Json::Value& items = record.Array("slopes");
    const double tolerance = tolv::IPipeSettings::SLOPE_TOLERANCE;
    // Holds the last accepted slope; the 0.0 is a mere start value and is not compared with.
    double previous = 0.0;
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        const std::wstring where = record.Place("slopes") + L"[" + std::to_wstring(i) + L"]";
        const double slope = NumberAt(items[i], where);
        if (!IsSlopeValue(slope)) {
            throw FormatError{where + L" must be greater than 0"};
        }
        // The gap must exceed the tolerance: after 0.01, a slope of 0.0100005 is refused and
        // 0.010002 accepted. The test of i spares the first slope, which would otherwise have to
        // lie above the tolerance itself to pass against the starting 0.0.
        if (i > 0 && !(slope > previous + tolerance)) {
            throw FormatError{where + L" must be more than the tolerance 1e-6 above the slope before (slopes "
                                      L"are in ascending order)"};
        }
        // Adding at the end keeps the order, since the slope was just shown to be above the one
        // before.
        state->slopes.insert(state->slopes.end(), slope);
        previous = slope;
    }
    // Settings are built with ElementClass::View, while the other readers here use
    // ElementClass::Model. As with the pipe, SwapState puts in what was read.
    auto element = std::make_unique<PipeSettings>(&context.document, id, ElementClass::View);
    element->SwapState(std::move(state));
    return element;
}

// Each row holds the record key, the kind test, the writer, the reader and the link check, which
// is null for kinds without connectors. A writer and its reader must agree on keys and on what may
// be left out, so change them together. The instance kinds share WriteInstance and differ only in
// their key, their kind test and the class ReadInstance builds.
const ElementKindRegistration s_kinds{
    {"pipe", IsKindOf<Pipe>, WritePipe, ReadPipe, CheckLinks},
    {"pipeFitting", IsKindOf<PipeFitting>, WriteInstance, ReadInstance<PipeFitting>, CheckLinks},
    {"cableTrayFitting", IsKindOf<CableTrayFitting>, WriteInstance, ReadInstance<CableTrayFitting>,
     CheckLinks},
    {"conduitFitting", IsKindOf<ConduitFitting>, WriteInstance, ReadInstance<ConduitFitting>, CheckLinks},
    {"ductFitting", IsKindOf<DuctFitting>, WriteInstance, ReadInstance<DuctFitting>, CheckLinks},
    {"mepDevice", IsKindOf<MepDevice>, WriteInstance, ReadInstance<MepDevice>, CheckLinks},
    {"presets", IsKindOf<PresetStore>, WritePresets, ReadPresets, nullptr},
    {"pipeSegment", IsKindOf<PipeSegment>, WritePipeSegment, ReadPipeSegment, nullptr},
    {"pipeSettings", IsKindOf<PipeSettings>, WritePipeSettings, ReadPipeSettings, nullptr},
};

} // namespace

} // namespace rask::host::file
