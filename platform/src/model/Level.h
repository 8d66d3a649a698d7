/*
 * Declares the level element and its state, with the elevation kept in the state so that it is
 * cloned along with the rest.
 */
#pragma once

#include "model/ElementCore.h"
#include "vem/ILevel.h"

namespace rask::host {

struct LevelState final : ElementState
{
    // Copies the base state's fields together with the elevation.
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<LevelState>(*this); }
    double elevation = 0.0;
};

class Level final : public ElementImpl<vem::ILevel>
{
public:
    Level(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
          double elevation);
    double GetElevation() const override { return StateAs<LevelState>().elevation; }
    bool SetElevation(double elevation) override;
};

} // namespace rask::host
