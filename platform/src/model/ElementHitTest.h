#pragma once

#include "rask/IGraphicsNode.h"
#include "rask/Vector3d.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace rask::host {

// A pick ray: the line through origin along a unit direction, reaching both ways. Depth along it grows
// away from the viewer, so the smaller depth is the nearer.
struct PickRay
{
    Vector3d origin;
    Vector3d direction;
    double DepthOf(const Vector3d& point) const { return (point - origin).Dot(direction); }
};

// One node of a shape within reach of a pick ray.
struct NodeHit
{
    enum class Kind
    {
        Curve,
        Face
    };
    Kind kind = Kind::Curve;
    // Child indices from the element's shape; a face adds its number (GraphicsBRepFace).
    std::vector<int> indexPath;
    // The line, or the box whose face was hit.
    const IGraphicsNode* node = nullptr;
    int face = -1;
    // The point of the node nearest the ray (where the ray meets a face it crosses).
    Vector3d point;
    double depth = 0.0;
    // From the ray to the point, in model units.
    double distance = 0.0;
};

// Nearer the viewer first, then nearer the ray.
bool IsNearer(const NodeHit& a, const NodeHit& b);

// Appends the hits of the shape's visible, snappable lines and box faces that the ray passes within reach
// of (model units); the reach of a line grows by curveRadius (half a pipe's diameter).
void HitTestShape(const IGraphicsElementShape& shape, const PickRay& ray, double reach, double curveRadius,
                  std::vector<NodeHit>& hits);

// Whether the ray passes through boxes grown by reach on every side; what does not change from box to box
// is worked out once.
class RaySlabs
{
public:
    RaySlabs(const PickRay& ray, double reach);
    bool Meet(const Vector3d& minPoint, const Vector3d& maxPoint) const
    {
        double enter = -std::numeric_limits<double>::infinity();
        double leave = std::numeric_limits<double>::infinity();
        return Meet(0, minPoint.X(), maxPoint.X(), enter, leave) &&
               Meet(1, minPoint.Y(), maxPoint.Y(), enter, leave) &&
               Meet(2, minPoint.Z(), maxPoint.Z(), enter, leave);
    }

private:
    bool Meet(int axis, double low, double high, double& enter, double& leave) const
    {
        low -= m_reach;
        high += m_reach;
        if (m_across[axis]) {
            return m_origin[axis] >= low && m_origin[axis] <= high;
        }
        double t1 = (low - m_origin[axis]) * m_inverse[axis];
        double t2 = (high - m_origin[axis]) * m_inverse[axis];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        return enter <= leave;
    }

    double m_origin[3];
    double m_inverse[3];
    // The ray runs across the axis (no component along it): only its position on it counts.
    bool m_across[3];
    double m_reach;
};

// The node an index path names in the shape and, when the path ends in a face of a box, the face's
// number (else -1). Null when the path names no node.
const IGraphicsNode* ResolveNodeIndexPath(const IGraphicsElementShape& shape, const std::vector<int>& path,
                                          int& face);

} // namespace rask::host
