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
    // The types of the category's elements: for BICU_PIPE_CURVE the pipe types, in id order; for any other
    // category the instance types of the families whose instances take it (families in id order, types in
    // family order). Empty for no document.
    static std::vector<rask::IElement*> GetTypesByCategory(const rask::IDocument* document,
                                                           const rask::UniIdentity& category);
};

} // namespace tolv
