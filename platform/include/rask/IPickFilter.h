#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IGraphicsNodeReference;

// The filter an element pick consults.
class RASK_EXPORT IPickFilter
{
public:
    virtual ~IPickFilter();
    virtual std::wstring ObjectKind() const = 0;
    virtual const void* QueryObject(const std::wstring& kind) const = 0;
    virtual bool AllowElement(const ElementId& id) const = 0;
    virtual bool AllowGraphicsNode(const IGraphicsNodeReference& nodeReference) const = 0;
    virtual bool SetPickTargetOption(int option) = 0;
};

} // namespace rask
