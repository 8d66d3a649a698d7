/*
 * Converts the basic model elements, from generic elements and levels to styles and views, between
 * their states and JSON records. The writers copy straight from the element's state. The readers
 * fill a new state, common fields first, test the values that need it and then build the element,
 * either by handing the state to its constructor or by swapping it in afterwards. The static
 * s_kinds at the end registers the functions, so that the document codec can find them by kind
 * name or by element.
 */
#include "file/ElementKinds.h"
#include "model/Document.h"
#include "model/FamilyInstance.h"
#include "model/GenericElement.h"
#include "model/GraphicsStyle.h"
#include "model/Level.h"
#include "model/ModelView.h"
#include "model/PureGraphicsElement.h"
#include "model/ReferencePlane.h"

#include <cmath>

namespace rask::host::file {

namespace {

// "generic": {"parameters": {"key": "value"}}
void WriteGeneric(const ElementCore& core, Json::Value& record)
{
    record["parameters"] = ToJson(core.StateAs<GenericElementState>().parameters);
}

std::unique_ptr<ElementCore> ReadGeneric(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<GenericElementState>();
    // Comes before the element is built, because the constructor below takes the name and category
    // that this call reads.
    ReadCommonFields(record, *state, context);
    state->parameters = record.StringMap("parameters");
    auto element = std::make_unique<GenericElement>(&context.document, id, ElementClass::Model, state->name,
                                                    state->category);
    // Moving the state is the last step, since the constructor still reads from it. The parameters
    // reach the element only through this swap.
    element->SwapState(std::move(state));
    return element;
}

// "level": {"elevation": 3000.0} (mm)
void WriteLevel(const ElementCore& core, Json::Value& record)
{
    record["elevation"] = core.StateAs<LevelState>().elevation;
}

std::unique_ptr<ElementCore> ReadLevel(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<LevelState>();
    ReadCommonFields(record, *state, context);
    // Any finite number will do, so a level at -2500 is read like one at 3000, and 3000 and 3000.0
    // give the same elevation.
    state->elevation = record.Number("elevation");
    auto element =
        std::make_unique<Level>(&context.document, id, ElementClass::Model, state->name, state->elevation);
    element->SwapState(std::move(state));
    return element;
}

// "referencePlane": {"origin": [x, y, z], "directionU": [x, y, z], "directionV": [x, y, z]}
void WriteReferencePlane(const ElementCore& core, Json::Value& record)
{
    const auto& state = core.StateAs<ReferencePlaneState>();
    record["origin"] = ToJson(state.origin);
    record["directionU"] = ToJson(state.directionU);
    record["directionV"] = ToJson(state.directionV);
}

// Keeps the three vectors exactly as read: they are tested here but not normalised, so a saved
// plane comes back with the same numbers.
std::unique_ptr<ElementCore> ReadReferencePlane(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<ReferencePlaneState>();
    ReadCommonFields(record, *state, context);
    state->origin = record.Vector("origin");
    state->directionU = record.Vector("directionU");
    state->directionV = record.Vector("directionV");
    // Both zero tests run before the plane is tried, so that a zero vector is reported under its
    // own field and not as a parallel direction.
    if (state->directionU.IsZero(Constants::DOUBLE_EPS)) {
        record.FailField("directionU", L"must not be the zero vector");
    }
    if (state->directionV.IsZero(Constants::DOUBLE_EPS)) {
        record.FailField("directionV", L"must not be the zero vector");
    }
    // The plane is made only as a test and dropped at once. Two directions such as [1, 0, 0] and
    // [2, 0, 0] pass the zero tests, so it is left to this step to refuse them.
    if (!IPlane::Create(state->origin, state->directionU, state->directionV)) {
        record.FailField("directionV", L"must not be parallel to \"directionU\"");
    }
    // This constructor takes over the whole state, so no swap is needed; the same goes for family
    // instances.
    return std::make_unique<ReferencePlane>(&context.document, id, ElementClass::Model, std::move(state));
}

// "familyInstance": {"familyId": id, "associatedPlaneId": id, "position": [x, y, z], "size": mm}
void WriteFamilyInstance(const ElementCore& core, Json::Value& record)
{
    const auto& state = core.StateAs<FamilyInstanceState>();
    record["familyId"] = ToJson(state.familyId);
    record["associatedPlaneId"] = ToJson(state.associatedPlaneId);
    record["position"] = ToJson(state.position);
    record["size"] = state.size;
}

std::unique_ptr<ElementCore> ReadFamilyInstance(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<FamilyInstanceState>();
    ReadCommonFields(record, *state, context);
    state->familyId = record.Id("familyId");
    state->associatedPlaneId = record.Id("associatedPlaneId");
    state->position = record.Vector("position");
    state->size = record.Number("size");
    // Refuses 0 as well as negative sizes. A NaN would slip through this comparison, but Number
    // has already refused values that are not finite.
    if (state->size <= 0.0) {
        record.FailField("size", L"must be greater than 0");
    }
    return std::make_unique<FamilyInstance>(&context.document, id, ElementClass::Model, std::move(state));
}

// "pureGraphics": {"modelViewId": id} (-1: shown in every view); category and shape are common fields.
void WritePureGraphics(const ElementCore& core, Json::Value& record)
{
    record["modelViewId"] = ToJson(core.StateAs<PureGraphicsState>().modelViewId);
}

std::unique_ptr<ElementCore> ReadPureGraphics(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<PureGraphicsState>();
    ReadCommonFields(record, *state, context);
    state->modelViewId = record.Id("modelViewId");
    // The constructor gets neither name nor category, so everything read above, the view id
    // included, arrives with the swap.
    auto element = std::make_unique<PureGraphicsElement>(&context.document, id, ElementClass::Model);
    element->SwapState(std::move(state));
    return element;
}

// "graphicsStyle": {"color": [r, g, b, a] (0-255), "lineWidth": 1.0, "lineTypeName": "DASHED"}
void WriteGraphicsStyle(const ElementCore& core, Json::Value& record)
{
    const GraphicsStyleData& data = core.StateAs<GraphicsStyleState>().data;
    const Color color = data.GetColor();
    Json::Value& channels = record["color"] = Json::Value(Json::arrayValue);
    // The order red, green, blue, alpha is part of the format: the channels have no names in the
    // file, and the reader passes them to SetColor by position.
    for (const std::uint8_t channel : {color.r, color.g, color.b, color.a}) {
        channels.append(static_cast<int>(channel));
    }
    record["lineWidth"] = data.GetLineWidth();
    record["lineTypeName"] = ToJson(data.GetLineTypeName());
}

std::unique_ptr<ElementCore> ReadGraphicsStyle(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<GraphicsStyleState>();
    ReadCommonFields(record, *state, context);
    const Json::Value& channels = record.Array("color");
    int values[4] = {};
    // The length is tested first, so the loop below can index four items without running past the
    // end.
    if (channels.size() != 4) {
        record.FailField("color", L"must hold four channels (red, green, blue, alpha)");
    }
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        // The tests build on each other: IsInteger refuses 128.0, isInt makes sure that asInt can
        // be called, and only then is the range tested. So 255 passes, while 256 and -1 fail.
        if (!IsInteger(channels[i]) || !channels[i].isInt() || channels[i].asInt() < 0 ||
            channels[i].asInt() > 255) {
            record.FailField("color", L"channels must be whole numbers from 0 to 255");
        }
        values[i] = channels[i].asInt();
    }
    state->data.SetColor(values[0], values[1], values[2], values[3]);
    state->data.SetLineWidth(record.Number("lineWidth"));
    state->data.SetLineTypeName(record.String("lineTypeName"));
    // The constructor copies nothing out of a moved state: name and data are passed while the
    // state is still whole, and the swap follows.
    auto element =
        std::make_unique<GraphicsStyle>(&context.document, id, ElementClass::Model, state->name, state->data);
    element->SwapState(std::move(state));
    return element;
}

// "modelView": {"viewType": "PlanView", "workPlaneId": id, "workPlaneOrigin": [x, y, z],
// "workPlaneNormal": [x, y, z] (a unit vector)}
void WriteModelView(const ElementCore& core, Json::Value& record)
{
    const auto& state = core.StateAs<ModelViewState>();
    record["viewType"] = ToJson(state.viewType);
    record["workPlaneId"] = ToJson(state.workPlaneId);
    record["workPlaneOrigin"] = ToJson(state.planeOrigin);
    record["workPlaneNormal"] = ToJson(state.planeNormal);
}

std::unique_ptr<ElementCore> ReadModelView(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<ModelViewState>();
    ReadCommonFields(record, *state, context);
    state->viewType = record.String("viewType");
    state->workPlaneId = record.Id("workPlaneId");
    state->planeOrigin = record.Vector("workPlaneOrigin");
    state->planeNormal = record.Vector("workPlaneNormal");
    // Written as a unit vector; normalised again only when it is not one, so that a saved view reads back
    // exactly.
    const double length = state->planeNormal.Length();
    // Has to come before Normalize, since a vector of no length has no direction to keep.
    if (length <= Constants::DOUBLE_EPS) {
        record.FailField("workPlaneNormal", L"must not be the zero vector");
    }
    // A normal of [0, 0, 2] has length 2 and becomes [0, 0, 1]. One whose length is within the
    // tolerance of 1 is left as it is, because dividing again could change its last digits.
    if (std::abs(length - 1.0) > Constants::DOUBLE_EPS) {
        state->planeNormal.Normalize();
    }
    // Built with ElementClass::View, unlike the other kinds here, which use ElementClass::Model.
    // The constructor gets only the name and view type; the work plane comes with the swap.
    auto element =
        std::make_unique<ModelView>(&context.document, id, ElementClass::View, state->name, state->viewType);
    element->SwapState(std::move(state));
    return element;
}

// Nothing refers to this object by name: it exists for its constructor, which registers the kinds
// during static initialisation. The names are looked up when a file is read, so renaming one makes
// files that use the old name unreadable. IsKindOf is also true for derived classes, so a new kind
// whose class derives from one listed here would match both entries.
const ElementKindRegistration s_kinds{
    {"generic", IsKindOf<GenericElement>, WriteGeneric, ReadGeneric, nullptr},
    {"level", IsKindOf<Level>, WriteLevel, ReadLevel, nullptr},
    {"referencePlane", IsKindOf<ReferencePlane>, WriteReferencePlane, ReadReferencePlane, nullptr},
    {"familyInstance", IsKindOf<FamilyInstance>, WriteFamilyInstance, ReadFamilyInstance, nullptr},
    {"pureGraphics", IsKindOf<PureGraphicsElement>, WritePureGraphics, ReadPureGraphics, nullptr},
    {"graphicsStyle", IsKindOf<GraphicsStyle>, WriteGraphicsStyle, ReadGraphicsStyle, nullptr},
    {"modelView", IsKindOf<ModelView>, WriteModelView, ReadModelView, nullptr},
};

} // namespace

} // namespace rask::host::file
