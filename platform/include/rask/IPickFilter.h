#pragma once

#include "rask/ElementId.h"
#include "rask/IObject.h"
#include "rask/RaskExport.h"
#include "rask/WeakReferenceable.h"

#include <string>

namespace rask {

class IGraphicsNodeReference;
class IPickTarget;

// The filter an element pick consults for every candidate, nearest first. A candidate for the element as
// a whole is taken when AllowElement accepts its element; a candidate for one node of the element (a curve,
// a face) when AllowElement and AllowGraphicsNode both accept it. A node refused by AllowGraphicsNode is
// still taken as the element as a whole when the pick target enables element shapes and AllowElement
// accepts the element.
class RASK_EXPORT IPickFilter : public IObject, public WeakReferenceable
{
public:
    ~IPickFilter() override;
    // "IPickFilter".
    std::wstring ObjectKind() const override;
    // This filter for "IPickFilter" and "IObject"; null for any other kind.
    const void* QueryObject(const std::wstring& kind) const override;
    virtual bool AllowElement(const ElementId& id) const = 0;
    virtual bool AllowGraphicsNode(const IGraphicsNodeReference& nodeReference) const = 0;
    // Called by the element-pick child once before it picks, with a fresh target (every kind enabled);
    // the pick uses the target as the filter leaves it. False: the filter could not set its options (no
    // target).
    virtual bool SetPickTargetOption(IPickTarget* pickTarget) = 0;
};

} // namespace rask
