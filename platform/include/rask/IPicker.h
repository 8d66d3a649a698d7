#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

namespace rask {

class IPickResult;
class IPointPickContext;

// Element picks over the model shapes of a document.
class RASK_EXPORT IPicker
{
public:
    // The visible model elements the context's ray passes within reach of, with the nodes it hits, that
    // the context's target enables and its filter accepts, nearest along the ray first (ties: nearest the
    // ray, then the lower element id). Reach: the tolerance in pixels (in model units through the view's
    // scale), plus half the diameter for a pipe's axis. Temporary elements are not picked. An empty result
    // without a document or a ray.
    static OwnerPtr<IPickResult> PickByPoint(const IPointPickContext& context);
};

} // namespace rask
