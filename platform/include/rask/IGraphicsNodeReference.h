#pragma once

#include "rask/ElementId.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <vector>

namespace rask {

class IGraphicsNode;

// Refers to an element, or to one node of its graphics by the child indices from the element's shape (a
// face of a box adds the face's number, 0 to 5: -X, +X, -Y, +Y, -Z, +Z). A reference made by a pick also
// holds copies of the picked nodes and the picked point.
class RASK_EXPORT IGraphicsNodeReference
{
public:
    virtual ~IGraphicsNodeReference();
    static OwnerPtr<IGraphicsNodeReference> Create();
    static OwnerPtr<IGraphicsNodeReference> Create(const ElementId& id,
                                                   const std::vector<int>& nodeIndexPath = {});

    virtual ElementId GetElementId() const = 0;
    virtual void SetElementId(const ElementId& id) = 0;
    // Empty: the element as a whole.
    virtual std::vector<int> GetGraphicsNodeIndexPath() const = 0;
    // Drops the node copies, which no longer match.
    virtual void SetGraphicsNodeIndexPath(const std::vector<int>& path) = 0;
    // The picked node first, then, for a face, the box it bounds; copies taken when the pick was made.
    // Empty for the element as a whole and for references not made by a pick.
    virtual std::vector<const IGraphicsNode*> GetGraphicsNodePath() const = 0;
    // The point of the element nearest the pick ray (a pipe or curve: the point of its axis; a face: where
    // the ray meets it); the origin for references not made by a pick.
    virtual Vector3d GetPickedPoint() const = 0;
    virtual void SetPickedPoint(const Vector3d& point) = 0;
    virtual bool IsValid() const = 0;
    virtual void CopyFrom(const IGraphicsNodeReference& other) = 0;
    virtual OwnerPtr<IGraphicsNodeReference> Clone() const = 0;
    // The same element and node.
    bool IsSame(const IGraphicsNodeReference& other) const
    {
        return GetElementId() == other.GetElementId() &&
               GetGraphicsNodeIndexPath() == other.GetGraphicsNodeIndexPath();
    }
};

} // namespace rask
