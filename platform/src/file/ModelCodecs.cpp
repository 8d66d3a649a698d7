#include "file/ElementKinds.h"
#include "model/Document.h"
#include "model/GenericElement.h"
#include "model/Level.h"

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
    ReadCommonFields(record, *state, context);
    state->parameters = record.StringMap("parameters");
    auto element = std::make_unique<GenericElement>(&context.document, id, ElementClass::Model, state->name,
                                                    state->category);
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
    state->elevation = record.Number("elevation");
    auto element =
        std::make_unique<Level>(&context.document, id, ElementClass::Model, state->name, state->elevation);
    element->SwapState(std::move(state));
    return element;
}

} // namespace

std::vector<ElementKind> GetModelElementKinds()
{
    return {
        {"generic", IsKindOf<GenericElement>, WriteGeneric, ReadGeneric, nullptr},
        {"level", IsKindOf<Level>, WriteLevel, ReadLevel, nullptr},
    };
}

} // namespace rask::host::file
