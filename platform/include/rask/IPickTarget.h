#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

namespace rask {

// The kinds a pick may hit: element shapes (the element as a whole), curves (line nodes, pipe axes) and
// faces (the faces of boxes). A fresh target enables every kind.
class RASK_EXPORT IPickTarget
{
public:
    virtual ~IPickTarget();
    static OwnerPtr<IPickTarget> Create();
    virtual OwnerPtr<IPickTarget> Clone() const = 0;

    virtual void DisableAll() = 0;
    virtual void EnableAll() = 0;
    virtual void EnableGraphicsElementShape() = 0;
    virtual void DisableGraphicsElementShape() = 0;
    virtual void EnableCurve() = 0;
    virtual void DisableCurve() = 0;
    virtual void EnableFace() = 0;
    virtual void DisableFace() = 0;

    virtual bool IsGraphicsElementShapeEnabled() const = 0;
    virtual bool IsCurveEnabled() const = 0;
    virtual bool IsFaceEnabled() const = 0;
};

} // namespace rask
