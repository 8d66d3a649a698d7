#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <string>

namespace rask {

// The property panel keeps its own copy of what it shows, so it still shows an element whose transaction
// was rolled back.
class RASK_EXPORT IPropertyPanel
{
public:
    virtual ~IPropertyPanel();
    static IPropertyPanel* Get();
    // False when the element is not in the current document.
    virtual bool ShowElement(const ElementId& id) = 0;
    virtual void Clear() = 0;
    virtual ElementId GetShownElementId() const = 0;
    virtual std::wstring GetShownName() const = 0;
    virtual UniIdentity GetShownCategory() const = 0;
    virtual ElementId GetShownTypeId() const = 0;
};

} // namespace rask
