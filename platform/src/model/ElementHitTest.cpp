/*
 * Finds the lines and box faces of a shape that a pick ray passes within reach of, and turns a
 * stored index path back into a node. HitTestShape walks the shape's children depth first;
 * HitTestNode measures a line directly and a box face by face, once RaySlabs has ruled out boxes
 * the ray misses. One list of child indices grows and shrinks along the walk and is copied into
 * each hit, which is what ResolveNodeIndexPath follows later. Hits are appended in tree order, not
 * sorted; IsNearer gives an order by depth.
 */
#include "model/ElementHitTest.h"

#include "model/GraphicsNodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rask::host {

namespace {

double Component(const Vector3d& v, int axis)
{
    return axis == 0 ? v.X() : axis == 1 ? v.Y() : v.Z();
}

struct Closest
{
    Vector3d point;
    double depth = 0.0;
    double distance = 0.0;
};

// Lexicographic on (distance, depth), distances within a rounding error counting as equal.
bool IsCloser(const Closest& a, const Closest& b)
{
    // The scale is at least 1, so the tolerance is 1e-12 for short distances and grows with long
    // ones: at about 1000 it is 1e-9, and two distances 1e-10 apart are left to the depth.
    const double scale = std::max({1.0, a.distance, b.distance});
    if (std::abs(a.distance - b.distance) > 1e-12 * scale) {
        return a.distance < b.distance;
    }
    return a.depth < b.depth;
}

Closest ClosestOf(const Vector3d& point, const PickRay& ray)
{
    // The foot of the perpendicular is origin + direction * depth only because the direction has
    // length 1. The depth may be negative.
    const double depth = ray.DepthOf(point);
    return Closest{point, depth, point.Distance(ray.origin + ray.direction * depth)};
}

// The point of the segment nearest the ray; of several at the same distance (a segment along the ray), the
// one nearest the viewer.
Closest SegmentToRay(const Vector3d& start, const Vector3d& end, const PickRay& ray)
{
    const Vector3d along = end - start;
    const Vector3d fromOrigin = start - ray.origin;
    const double a = along.Dot(along);
    const double b = along.Dot(ray.direction);
    const double e = fromOrigin.Dot(ray.direction);
    // |along x direction|^2: zero when the segment runs along the ray.
    const double across = a - b * b;
    double s = 0.0;
    // A segment of practically no length has no direction to work with, so its start stands for
    // it.
    if (a <= std::numeric_limits<double>::min()) {
        s = 0.0;
    } else if (across <= 1e-12 * a) {
        // All points are equally far from the ray here, so the end with the smaller depth is
        // taken: the start when the segment runs the ray's way, else the end.
        s = b > 0.0 ? 0.0 : 1.0;
    } else {
        // Least distance between the two lines, held to the segment. For a ray from (0, 0, 0)
        // along +Z and a segment from (-1, 2, 5) to (3, 2, 5), a = 16, b = 0 and s = 4 / 16 =
        // 0.25, which gives the point (0, 2, 5) at distance 2.
        s = std::clamp((b * e - along.Dot(fromOrigin)) / across, 0.0, 1.0);
    }
    return ClosestOf(start + along * s, ray);
}

// The point of the box's face nearest the ray: where the ray crosses the face, else on its edges.
Closest FaceToRay(const Box3d& box, int face, const PickRay& ray)
{
    Vector3d corners[IGraphicsBRepFace::CornerCount];
    GraphicsBRepFace::CornersOf(box, face, corners);
    const int axis = face / 2;
    const double d = Component(ray.direction, axis);
    // A ray parallel to the face's plane has no single crossing, and dividing by d would blow up;
    // it goes on to the edges.
    if (std::abs(d) > Constants::DOUBLE_EPS) {
        const double t = (Component(corners[0], axis) - Component(ray.origin, axis)) / d;
        const Vector3d crossing = ray.origin + ray.direction * t;
        bool inside = true;
        for (int other = 0; other < 3 && inside; ++other) {
            if (other != axis) {
                const double c = Component(crossing, other);
                inside = c >= Component(box.GetMinPoint(), other) - Constants::DISTANCE_EPS &&
                         c <= Component(box.GetMaxPoint(), other) + Constants::DISTANCE_EPS;
            }
        }
        if (inside) {
            // The direction has length 1, so t is already the depth.
            return Closest{crossing, t, 0.0};
        }
    }
    // With no crossing inside the face, a nearest point lies on its outline. The modulo closes the
    // loop from the last corner to the first.
    Closest best = SegmentToRay(corners[0], corners[1], ray);
    for (int i = 1; i < IGraphicsBRepFace::CornerCount; ++i) {
        const Closest edge = SegmentToRay(corners[i], corners[(i + 1) % IGraphicsBRepFace::CornerCount], ray);
        if (IsCloser(edge, best)) {
            best = edge;
        }
    }
    return best;
}

void HitTestNode(const IGraphicsNode& node, std::vector<int>& path, const PickRay& ray, double reach,
                 double curveRadius, std::vector<NodeHit>& hits)
{
    // A hidden or unsnappable group takes everything below it out of the test.
    if (!node.IsVisible() || !node.IsSnappable()) {
        return;
    }
    if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(&node)) {
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            path.push_back(i);
            HitTestNode(*group->GetChild(i), path, ray, reach, curveRadius, hits);
            path.pop_back();
        }
    } else if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
        const Closest closest = SegmentToRay(line->GetStartPoint(), line->GetEndPoint(), ray);
        if (closest.distance <= reach + curveRadius) {
            hits.push_back(
                {NodeHit::Kind::Curve, path, &node, -1, closest.point, closest.depth, closest.distance});
        }
    } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
        const Box3d bounds = box->GetBox();
        // A cheap first test: the box grown by reach holds every point within reach of it, so no
        // hit is lost. A ray that only clips a grown corner still has to pass the distance test of
        // each face.
        if (!RaySlabs(ray, reach).Meet(bounds.GetMinPoint(), bounds.GetMaxPoint())) {
            return;
        }
        for (int face = 0; face < GraphicsBRepFace::FaceCount; ++face) {
            const Closest closest = FaceToRay(bounds, face, ray);
            if (closest.distance <= reach) {
                // The face number is on the path only while the hit copies it; the next face must
                // start from the box's own path.
                path.push_back(face);
                hits.push_back(
                    {NodeHit::Kind::Face, path, &node, face, closest.point, closest.depth, closest.distance});
                path.pop_back();
            }
        }
    }
}

} // namespace

// Depth goes first here, unlike in IsCloser: depth 3 at distance 2 comes before depth 4 at
// distance 0. The comparisons are exact because a tolerance would not be transitive, which sorting
// needs.
bool IsNearer(const NodeHit& a, const NodeHit& b)
{
    if (a.depth != b.depth) {
        return a.depth < b.depth;
    }
    return a.distance < b.distance;
}

void HitTestShape(const IGraphicsElementShape& shape, const PickRay& ray, double reach, double curveRadius,
                  std::vector<NodeHit>& hits)
{
    std::vector<int> path;
    if (!shape.IsVisible() || !shape.IsSnappable()) {
        return;
    }
    for (int i = 0; i < shape.GetChildrenCount(); ++i) {
        path.assign(1, i);
        HitTestNode(*shape.GetChild(i), path, ray, reach, curveRadius, hits);
    }
}

RaySlabs::RaySlabs(const PickRay& ray, double reach) : m_reach(reach)
{
    const double origin[3] = {ray.origin.X(), ray.origin.Y(), ray.origin.Z()};
    const double direction[3] = {ray.direction.X(), ray.direction.Y(), ray.direction.Z()};
    for (int axis = 0; axis < 3; ++axis) {
        m_origin[axis] = origin[axis];
        m_across[axis] = std::abs(direction[axis]) < Constants::DOUBLE_EPS;
        // The 0.0 only fills the slot: Meet returns before it reads the inverse of an axis the ray
        // runs across.
        m_inverse[axis] = m_across[axis] ? 0.0 : 1.0 / direction[axis];
    }
}

const IGraphicsNode* ResolveNodeIndexPath(const IGraphicsElementShape& shape, const std::vector<int>& path,
                                          int& face)
{
    // Set first, so that a path that fails leaves -1 as well.
    face = -1;
    const IGraphicsNode* node = &shape;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (const auto* group = dynamic_cast<const IGraphicsNodeGroup*>(node)) {
            node = group->GetChild(path[i]);
            if (!node) {
                // A face number is accepted only as the last entry below a box: {2, 4} gives child
                // 2 with face 4 when that child is a box, while {2} gives the box with face -1.
                return nullptr;
            }
        } else if (dynamic_cast<const IGraphicsBox*>(node) && i + 1 == path.size() && path[i] >= 0 &&
                   path[i] < GraphicsBRepFace::FaceCount) {
            face = path[i];
        } else {
            return nullptr;
        }
    }
    // An empty path ends on the shape itself, which does not count as a node of the shape.
    return node == &shape ? nullptr : node;
}

} // namespace rask::host
