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

} // namespace rask::host
