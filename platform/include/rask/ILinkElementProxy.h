#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"

namespace rask {

class IDocument;

// Stands for one element of a linked model inside the host document (category BICU_LINK_PROXY), so that it
// can be selected. A temporary element: never saved, made at any time.
class RASK_EXPORT ILinkElementProxy : public IElement
{
public:
    // Null when linkElementId is no link element.
    static ILinkElementProxy* Create(IDocument* document, const ElementId& linkElementId,
                                     const ElementId& linkedElementId);
    static ILinkElementProxy* Cast(IElement* element);
    static const ILinkElementProxy* Cast(const IElement* element);
    // The link element the proxy belongs to; null when it is gone.
    virtual IElement* GetOwnerElement() const = 0;
    // The element of the linked model it stands for.
    virtual ElementId GetLinkedElementId() const = 0;
};

} // namespace rask
