/*
 * Declares the reference plane element and its state; the element only reads the state and offers
 * no setter for the geometry.
 */
#pragma once

#include "model/ElementCore.h"
#include "rask/IReferencePlane.h"

namespace rask::host {

// The directions as given; the plane makes them unit and perpendicular.
struct ReferencePlaneState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<ReferencePlaneState>(*this);
    }
    // By default the plane passes through the default-constructed origin along the X and Y axes.
    Vector3d origin;
    Vector3d directionU = Vector3d::UnitX;
    Vector3d directionV = Vector3d::UnitY;
};

class ReferencePlane final : public ElementImpl<IReferencePlane>
{
public:
    ReferencePlane(Document* document, ElementId id, ElementClass elementClass,
                   std::unique_ptr<ReferencePlaneState> state);
    OwnerPtr<IPlane> GetPlane() const override;
};

} // namespace rask::host
