#pragma once

#include "rask/ElementId.h"
#include "rask/Vector3d.h"

namespace rask {
class IDocument;
class IElement;
} // namespace rask

namespace vem {

// Placement and selection helpers of linked models.
class SvLinkModelUtils
{
public:
    SvLinkModelUtils() = delete;

    // Moves the link element for a LinkPlacementType, inside the caller's transaction. The point is used by
    // the manual types only, and only when it is valid.
    static void PlaceLinkModelByType(rask::IDocument* pDoc, rask::IElement* pLinkDocElement, int type,
                                     const rask::Vector3d& point);
    // Drops link elements and link proxies from the document's selection.
    static void ClearLinkDocumentElementsSelection(rask::IDocument* pDoc);
    // Drops the selected link elements of one link type, and the proxies of its link elements.
    static void ClearLinkDocumentElementsSelection(rask::IDocument* pDoc, const rask::ElementId& linkTypeId);
};

} // namespace vem
