#pragma once

#include "model/ElementCore.h"
#include "tolv/IPipeSettings.h"

#include <set>

namespace rask::host {

using SlopeSet = std::set<double, tolv::MepDoubleCompare>;

struct PipeSettingsState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<PipeSettingsState>(*this);
    }
    SlopeSet slopes{tolv::MepDoubleCompare(tolv::IPipeSettings::SLOPE_TOLERANCE)};
};

// A project's pipe settings: a recorded host element (ElementClass::View), made with the document.
class PipeSettings final : public ElementImpl<tolv::IPipeSettings>
{
public:
    PipeSettings(Document* document, ElementId id, ElementClass elementClass);

    const SlopeSet& GetSlopes() const override { return StateAs<PipeSettingsState>().slopes; }
    bool AddSlope(double slope) override;
    bool DeleteSlope(double slope) override;
};

// Whether a slope may be stored: finite and greater than 0.
bool IsSlopeValue(double slope);

} // namespace rask::host
