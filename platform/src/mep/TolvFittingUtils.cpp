/*
 * Finds the instance types that can serve a routing group, and the one a curve's own pipe type
 * prefers at a nominal size. The first search walks the document's families; the second gets a
 * part id from the routing preferences and resolves it in the curve's document.
 */
#include "mep/PipeType.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "tolv/IPipe.h"
#include "tolv/TolvFittingUtils.h"

#include <algorithm>

namespace tolv {

std::vector<rask::IInstanceType*>
TolvFittingUtils::GetPipeFittingInstanceTypes(const rask::IDocument* document,
                                              RoutingPreferenceRuleGroupType group)
{
    std::vector<rask::IInstanceType*> types;
    // Segment rules name pipe segments, not instance types, so that group gives an empty list, as
    // does a number outside the groups.
    if (!document || group == RoutingPreferenceRuleGroupType::Segment ||
        !rask::host::IsRoutingGroup(static_cast<int>(group))) {
        return types;
    }
    // The family index, not the document's elements.
    std::vector<rask::IFamily*> families;
    // The cast is there because GetAllFamilies takes a non-const document.
    for (rask::IFamily* family : rask::IFamily::GetAllFamilies(const_cast<rask::IDocument*>(document))) {
        if (rask::host::IsGroupFamily(*family, group, true)) {
            families.push_back(family);
        }
    }
    // The stable sort leaves families with equal names in the order they were found.
    std::stable_sort(families.begin(), families.end(), [](const rask::IFamily* a, const rask::IFamily* b) {
        return a->GetBasicInformation()->GetName() < b->GetBasicInformation()->GetName();
    });
    for (const rask::IFamily* family : families) {
        for (rask::IInstanceType* type : family->GetInstanceTypes()) {
            if (type) {
                types.push_back(type);
            }
        }
    }
    return types;
}

rask::IInstanceType* TolvFittingUtils::GetPipeFittingInstanceType(const IMepCurve* curve,
                                                                  RoutingPreferenceRuleGroupType group,
                                                                  double nominalSize)
{
    const IPipeType* pipeType = IPipeType::GetPipeTypeOf(curve);
    if (!pipeType) {
        return nullptr;
    }
    const rask::ElementId partId =
        pipeType->GetRoutingPreferenceManager()->GetPreferredPartId(group, nominalSize);
    // A valid id can still end in null, when the element it names is not an instance type.
    return partId.IsValid() ? rask::IInstanceType::Cast(curve->GetDocument()->GetElement(partId)) : nullptr;
}

} // namespace tolv
