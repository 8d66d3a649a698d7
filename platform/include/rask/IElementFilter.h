#pragma once

#include "rask/RaskExport.h"

namespace rask {

class IElement;

// Tells which elements count as the document's own model.
class RASK_EXPORT IElementFilter
{
public:
    virtual ~IElementFilter();
    virtual bool IsElementIncluded(const IElement* element) const = 0;
};

} // namespace rask
