#pragma once

#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IDocument;

// An element that only carries graphics: its category (basic information) and its model shape. With a
// model-view id it shows only in that view.
class RASK_EXPORT IPureGraphicsElement : public IElement
{
public:
    // creationOption 1: temporary (at any time); 0: a model element (inside a started transaction).
    // Null on failure.
    static IPureGraphicsElement* Create(IDocument* document, int creationOption);
    // The name of the kind, as element queries report it.
    static const std::wstring& ClassType();
    static IPureGraphicsElement* Cast(IElement* element);
    static const IPureGraphicsElement* Cast(const IElement* element);

    // Invalid: shown in every view.
    virtual bool SetModelViewId(const ElementId& modelViewId) = 0;
    virtual ElementId GetModelViewId() const = 0;
};

} // namespace rask
