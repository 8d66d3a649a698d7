/*
 * Holds the state of a parallel-projection camera: a centre point, two unit axes, a scale and a
 * viewport size in pixels. The right axis is computed on demand, so it cannot drift from the other
 * two.
 */
#pragma once

#include "rask/ICamera.h"

namespace rask::host {

class Camera final : public ICamera
{
public:
    Camera(int width, int height);

    Vector3d GetPosition() const override { return m_position; }
    Vector3d GetDirection() const override { return m_direction; }
    Vector3d GetUpDirection() const override { return m_up; }
    // The length is 1 because direction and up are perpendicular unit vectors. The defaults (0, 0,
    // -1) and (0, 1, 0) give (1, 0, 0).
    Vector3d GetRightDirection() const override { return m_direction.Cross(m_up); }
    double GetScale() const override { return m_scale; }
    int GetViewportWidth() const override { return m_width; }
    int GetViewportHeight() const override { return m_height; }

    void WorldToScreen(const Vector3d& world, double& x, double& y, double& depth) const override;
    Vector3d ScreenToWorld(double x, double y) const override;
    bool ScreenToPlane(double x, double y, const Vector3d& planePoint, const Vector3d& planeNormal,
                       Vector3d& result) const override;

    // Non-finite values are refused with a debug warning, and the camera stays as it was.
    void SetPosition(const Vector3d& position) override;
    bool SetOrientation(const Vector3d& direction, const Vector3d& up) override;
    void SetScale(double unitsPerPixel) override;
    // Takes the size unchecked; Canvas::Resize tests the range before it calls this.
    void SetViewport(int width, int height);

private:
    Vector3d m_position;
    Vector3d m_direction{0.0, 0.0, -1.0};
    Vector3d m_up{0.0, 1.0, 0.0};
    // Model units per pixel.
    double m_scale = 10.0;
    int m_width;
    int m_height;
};

} // namespace rask::host
