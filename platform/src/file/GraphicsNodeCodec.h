#pragma once

#include "file/ElementKinds.h"
#include "rask/IGraphicsNode.h"

#include <json/json.h>

#include <string>

namespace rask::host::file {

// Model shapes as trees of node records: {"node": "box", "visible": true, "min": [..], "max": [..]}, with
// "renderPriority", "snappable" and "nodeState" (a whole number, not negative) only when they differ from 0,
// true and 0.
// A node's graphics style is written as the category the style stands for ("style"), since styles are
// host elements that are not saved; a style id that names no style of the document is kept as "styleId".
class GraphicsNodeCodec
{
public:
    // Groups nest at most this deep below the element shape, so that a saved file stays within the
    // reader's nesting limit.
    static constexpr int MaxGroupDepth = 24;

    // Throws FormatError for a node this format cannot hold.
    static Json::Value WriteShape(const IGraphicsElementShape& shape, const Document& document);
    static OwnerPtr<IGraphicsElementShape> ReadShape(const Json::Value& value, const std::wstring& where,
                                                     ReadContext& context);
};

} // namespace rask::host::file
