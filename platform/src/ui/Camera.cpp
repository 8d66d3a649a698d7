/*
 * Converts between world points and viewport pixels with a parallel projection, in which depth has
 * no effect on x and y. The setters check their input before they store it, so the conversions can
 * rely on a positive scale and on perpendicular unit axes.
 */
#include "ui/Camera.h"

#include "model/FiniteNumbers.h"

#include <cmath>

namespace rask {
ICamera::~ICamera() = default;
}

namespace rask::host {

Camera::Camera(int width, int height) : m_width(width), m_height(height) {}

// The camera position is the world point at the centre of the viewport.
void Camera::WorldToScreen(const Vector3d& world, double& x, double& y, double& depth) const
{
    const Vector3d offset = world - m_position;
    // A point 50 units to the right at scale 10 in a viewport 800 wide lands at 400 + 5 = 405. For
    // y the offset is subtracted, because pixel rows grow downwards.
    x = m_width / 2.0 + offset.Dot(GetRightDirection()) / m_scale;
    y = m_height / 2.0 - offset.Dot(m_up) / m_scale;
    depth = offset.Dot(m_direction);
}

Vector3d Camera::ScreenToWorld(double x, double y) const
{
    return m_position + GetRightDirection() * ((x - m_width / 2.0) * m_scale) +
           m_up * ((m_height / 2.0 - y) * m_scale);
}

bool Camera::ScreenToPlane(double x, double y, const Vector3d& planePoint, const Vector3d& planeNormal,
                           Vector3d& result) const
{
    const Vector3d origin = ScreenToWorld(x, y);
    const double along = m_direction.Dot(planeNormal);
    // A view line parallel to the plane has no single intersection; result is then left untouched.
    if (std::abs(along) < Constants::DOUBLE_EPS) {
        return false;
    }
    // A negative t is accepted, so a plane behind the camera position is hit too.
    const double t = (planePoint - origin).Dot(planeNormal) / along;
    result = origin + m_direction * t;
    return true;
}

void Camera::SetPosition(const Vector3d& position)
{
    if (AcceptFinite(L"相机位置", position)) {
        m_position = position;
    }
}

bool Camera::SetOrientation(const Vector3d& direction, const Vector3d& up)
{
    if (!AcceptFinite(L"相机方向", direction, up)) {
        return false;
    }
    Vector3d d = direction;
    if (!d.Normalize()) {
        return false;
    }
    // Up is made perpendicular to the direction.
    Vector3d u = up - d * up.Dot(d);
    // An up vector parallel to the direction leaves nothing here. Both members are assigned only
    // after this test, so a refused call keeps the old orientation.
    if (!u.Normalize()) {
        return false;
    }
    m_direction = d;
    m_up = u;
    return true;
}

void Camera::SetScale(double unitsPerPixel)
{
    if (AcceptFinite(L"相机比例", unitsPerPixel) && unitsPerPixel > 0.0) {
        m_scale = unitsPerPixel;
    }
}

void Camera::SetViewport(int width, int height)
{
    m_width = width;
    m_height = height;
}

} // namespace rask::host
