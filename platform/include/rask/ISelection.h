#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <vector>

namespace rask {

class IDocument;

// The selection of each document: element references in selection order. Not a model change.
class RASK_EXPORT ISelection
{
public:
    virtual ~ISelection();
    static ISelection* Get();
    virtual void Clear(IDocument* document) = 0;
    virtual bool AddElement(IDocument* document, const ElementId& id) = 0;
    virtual bool RemoveElement(IDocument* document, const ElementId& id) = 0;
    virtual std::vector<ElementId> GetSelectedElements(IDocument* document) const = 0;
    virtual bool IsSelected(IDocument* document, const ElementId& id) const = 0;
};

} // namespace rask
