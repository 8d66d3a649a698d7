#include "file/ElementKinds.h"
#include "model/Document.h"
#include "model/GenericElement.h"
#include "model/Level.h"

namespace rask::host::file {

namespace {

// "generic": {"parameters": {"key": "value"}}
bool IsGeneric(const ElementCore& core)
{
    return dynamic_cast<const GenericElement*>(&core) != nullptr;
}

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
bool IsLevel(const ElementCore& core)
{
    return dynamic_cast<const Level*>(&core) != nullptr;
}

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
        {"generic", IsGeneric, WriteGeneric, ReadGeneric, nullptr},
        {"level", IsLevel, WriteLevel, ReadLevel, nullptr},
    };
}

} // namespace rask::host::file
