#pragma once

#include "model/ElementCore.h"

#include <map>
#include <utility>

namespace rask::host {

struct Preset
{
    ElementId typeId;
    ElementId baseLevelId;
    bool hasOffset = false;
    double baseLevelOffset = 0.0;
};

// A category and a preset index.
using PresetKey = std::pair<UniIdentity, int>;

struct PresetState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<PresetState>(*this); }
    std::map<PresetKey, Preset> presets;
};

// The document's presets: one model element, so that they are saved and undone with the document.
class PresetStore final : public ElementImpl<IElement>
{
public:
    PresetStore(Document* document, ElementId id, ElementClass elementClass);
    const Preset* Find(const PresetKey& key) const;
    Preset* Edit(const PresetKey& key);
};

} // namespace rask::host
