#pragma once

#include "rask/ElementId.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <vector>

namespace rask {

// Refers to an element, or to one node of its graphics by the child indices from the element's shape.
class RASK_EXPORT IGraphicsNodeReference
{
public:
    virtual ~IGraphicsNodeReference();
    static OwnerPtr<IGraphicsNodeReference> Create();
    static OwnerPtr<IGraphicsNodeReference> Create(const ElementId& id,
                                                   const std::vector<int>& nodePath = {});

    virtual ElementId GetElementId() const = 0;
    virtual void SetElementId(const ElementId& id) = 0;
    // Empty: the element as a whole.
    virtual std::vector<int> GetGraphicsNodePath() const = 0;
    virtual void SetGraphicsNodePath(const std::vector<int>& path) = 0;
    virtual bool IsValid() const = 0;
    virtual void CopyFrom(const IGraphicsNodeReference& other) = 0;
    virtual OwnerPtr<IGraphicsNodeReference> Clone() const = 0;
    bool IsSame(const IGraphicsNodeReference& other) const
    {
        return GetElementId() == other.GetElementId() && GetGraphicsNodePath() == other.GetGraphicsNodePath();
    }
};

} // namespace rask
