#pragma once

#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

namespace rask {

// Parallel projection of a view. Screen pixels have their origin at the upper left, y growing downwards.
class RASK_EXPORT ICamera
{
public:
    virtual ~ICamera();
    virtual Vector3d GetPosition() const = 0;
    // Looking direction, unit length.
    virtual Vector3d GetDirection() const = 0;
    virtual Vector3d GetUpDirection() const = 0;
    virtual Vector3d GetRightDirection() const = 0;
    // Model units per pixel.
    virtual double GetScale() const = 0;
    virtual int GetViewportWidth() const = 0;
    virtual int GetViewportHeight() const = 0;

    virtual void WorldToScreen(const Vector3d& world, double& x, double& y, double& depth) const = 0;
    // The point of the screen pixel on the plane through the camera position across the direction.
    virtual Vector3d ScreenToWorld(double x, double y) const = 0;
    // The screen pixel's ray met with the plane through planePoint with normal planeNormal; false when
    // the ray runs along the plane.
    virtual bool ScreenToPlane(double x, double y, const Vector3d& planePoint, const Vector3d& planeNormal,
                               Vector3d& result) const = 0;

    virtual void SetPosition(const Vector3d& position) = 0;
    virtual bool SetOrientation(const Vector3d& direction, const Vector3d& up) = 0;
    virtual void SetScale(double unitsPerPixel) = 0;
};

} // namespace rask
