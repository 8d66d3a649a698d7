#pragma once

#include "rask/RaskExport.h"
#include "tolv/IRoutingPreferenceManager.h"

#include <vector>

namespace rask {
class IDocument;
class IInstanceType;
} // namespace rask

namespace tolv {

class IMepCurve;

class RASK_EXPORT TolvFittingUtils
{
public:
    // The types a rule of the group may name: those of the pipe-fitting families whose part type the group
    // places (a junction also a tap), families in name order (code points), each family's types in family
    // order. Empty for the segment group, a group outside the enumeration and no document.
    static std::vector<rask::IInstanceType*>
    GetPipeFittingInstanceTypes(const rask::IDocument* document, RoutingPreferenceRuleGroupType group);
    // The type the curve's pipe type prefers for the group at the nominal size (mm); null when the curve has
    // no pipe type or no rule gives a part.
    static rask::IInstanceType* GetPipeFittingInstanceType(const IMepCurve* curve,
                                                           RoutingPreferenceRuleGroupType group,
                                                           double nominalSize);
};

} // namespace tolv
