#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <vector>

namespace rask {
class IDocument;
class IElement;
} // namespace rask

namespace tolv {

class RASK_EXPORT TolvDocumentUtils
{
public:
    // The category's elements in id (creation) order, without families, instance types, link proxies and
    // temporary elements; empty for no document.
    static std::vector<rask::IElement*>
    GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(const rask::IDocument* document,
                                                            const rask::UniIdentity& category);
};

} // namespace tolv
