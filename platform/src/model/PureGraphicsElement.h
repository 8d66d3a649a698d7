#pragma once

#include "model/ElementCore.h"
#include "rask/IPureGraphicsElement.h"

namespace rask::host {

struct PureGraphicsState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<PureGraphicsState>(*this);
    }
    ElementId modelViewId;
};

class PureGraphicsElement final : public ElementImpl<IPureGraphicsElement>
{
public:
    PureGraphicsElement(Document* document, ElementId id, ElementClass elementClass);

    bool SetModelViewId(const ElementId& modelViewId) override;
    ElementId GetModelViewId() const override { return StateAs<PureGraphicsState>().modelViewId; }
};

// Whether the views of the model view show the element: not a host element nor a view, visible, with a shape,
// and no pure graphics bound to another view. Drawing and picking follow the same rule.
bool IsShownInView(const ElementCore& core, const ElementId& modelViewId);

} // namespace rask::host
