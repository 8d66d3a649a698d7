#pragma once

#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <vector>

namespace rask {

class IDocument;
class IElement;

class RASK_EXPORT DocUtil
{
public:
    // The elements filed under the category, in id order, families and instance types left out. modelOnly
    // leaves out temporary elements. Empty for a null document.
    static std::vector<IElement*> GetElementsByCategoryExceptFamilyAndType(IDocument* document,
                                                                           const UniIdentity& category,
                                                                           bool modelOnly);
};

} // namespace rask
