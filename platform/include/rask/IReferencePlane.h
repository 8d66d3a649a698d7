#pragma once

#include "rask/IElement.h"
#include "rask/IPlane.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask {

class IDocument;

// A model element of category BICU_REFERENCE_PLANE: an unbounded plane by its origin and two directions.
// It has no model shape.
class RASK_EXPORT IReferencePlane : public IElement
{
public:
    // Inside a started transaction; null, with a debug warning, for directions that make no plane.
    static IReferencePlane* Create(IDocument* document, const std::wstring& name, const Vector3d& origin,
                                   const Vector3d& directionU, const Vector3d& directionV);
    static IReferencePlane* Cast(IElement* element);
    static const IReferencePlane* Cast(const IElement* element);
    // With infinite ranges.
    virtual OwnerPtr<IPlane> GetPlane() const = 0;
};

} // namespace rask
