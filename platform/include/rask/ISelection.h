#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <vector>

namespace rask {

class IDocument;
class IGraphicsNodeReference;

// The selection of each document: graphics-node references in selection order. Not a model change.
class RASK_EXPORT ISelection
{
public:
    // The references of the document's selection, in order. Valid until the selection changes.
    virtual std::vector<const IGraphicsNodeReference*>
    GetGraphicsNodeReferences(IDocument* document) const = 0;
    virtual bool AddGraphicsNodeReference(IDocument* document, const IGraphicsNodeReference& reference) = 0;
    // Removes the reference equal to the given one (same element, same node path).
    virtual bool RemoveGraphicsNodeReference(IDocument* document,
                                             const IGraphicsNodeReference& reference) = 0;
    virtual ~ISelection();
    static ISelection* Get();
    virtual void Clear(IDocument* document) = 0;
    virtual bool AddElement(IDocument* document, const ElementId& id) = 0;
    virtual bool RemoveElement(IDocument* document, const ElementId& id) = 0;
    virtual std::vector<ElementId> GetSelectedElements(IDocument* document) const = 0;
    virtual bool IsSelected(IDocument* document, const ElementId& id) const = 0;
};

} // namespace rask
