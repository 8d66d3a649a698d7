#pragma once

#include "rask/Color.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <vector>

namespace rask {

class IGraphicsNodeReference;

// Elements and nodes the views draw in the highlight style. Not a model change. References belong to
// the document that is current when they are added; the views of that document draw them over the model
// (a node reference its node, an element reference the whole element) until they are cleared.
class RASK_EXPORT IHighlights
{
public:
    virtual ~IHighlights();
    static IHighlights* Get();
    virtual void Clear() = 0;
    // Invalid references and ones already highlighted are passed over.
    virtual void Add(const std::vector<OwnerPtr<IGraphicsNodeReference>>& references) = 0;
    virtual void Add(const IGraphicsNodeReference& reference) = 0;
    virtual bool IsEmpty() const = 0;

    // The highlight style, over every node's own: lines this many pixels wide in the colour, box and face
    // outlines too, with a quarter of the colour on white as their fill. What the element pick under the
    // cursor would take is pre-highlighted the same way in its own colour.
    static constexpr double LineWidth = 3.0;
    static const Color HighlightColor;
    static const Color PreHighlightColor;
};

} // namespace rask
