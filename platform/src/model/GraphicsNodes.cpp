/*
 * Implements the graphics nodes that make up a shape: groups, lines, axis-aligned boxes and the
 * faces of a box. The Create functions for lines and boxes refuse non-finite points and return
 * null, which TransformedNode passes on to its caller. Geometry is copied or rebuilt by each kind
 * of node, while CopyNodeAttributes carries the common attributes over wherever a node is built
 * anew from another. Faces are numbered 0 to 5, and NormalOf and CornersOf must read that number
 * the same way.
 */
#include "model/GraphicsNodes.h"

#include "model/FiniteNumbers.h"

#include <algorithm>

namespace rask {

IGraphicsNode::~IGraphicsNode() = default;

Box3d::Box3d(const Vector3d& a, const Vector3d& b)
{
    MergePoint(a);
    MergePoint(b);
}

void Box3d::MergePoint(const Vector3d& p) noexcept
{
    // The first point becomes both corners, so whatever the corners held before does not stretch
    // the box.
    if (m_empty) {
        m_min = m_max = p;
        m_empty = false;
        return;
    }
    m_min = {std::min(m_min.X(), p.X()), std::min(m_min.Y(), p.Y()), std::min(m_min.Z(), p.Z())};
    m_max = {std::max(m_max.X(), p.X()), std::max(m_max.Y(), p.Y()), std::max(m_max.Z(), p.Z())};
}

void Box3d::MergeBox(const Box3d& b) noexcept
{
    // An empty box has no meaningful corners; merging them would stretch this one to points nobody
    // added.
    if (!b.IsEmpty()) {
        MergePoint(b.m_min);
        MergePoint(b.m_max);
    }
}

bool Box3d::Contains(const Vector3d& p, double tolerance) const noexcept
{
    // An empty box contains nothing, whatever the tolerance. A negative tolerance shrinks the box.
    return !m_empty && p.X() >= m_min.X() - tolerance && p.X() <= m_max.X() + tolerance &&
           p.Y() >= m_min.Y() - tolerance && p.Y() <= m_max.Y() + tolerance &&
           p.Z() >= m_min.Z() - tolerance && p.Z() <= m_max.Z() + tolerance;
}

OwnerPtr<IGraphicsNodeGroup> IGraphicsNodeGroup::Create()
{
    return OwnerPtr<IGraphicsNodeGroup>(MakeOwner<host::GraphicsNodeGroup>());
}

OwnerPtr<IGraphicsElementShape> IGraphicsElementShape::Create(int renderLayer)
{
    return OwnerPtr<IGraphicsElementShape>(MakeOwner<host::GraphicsElementShape>(renderLayer));
}

OwnerPtr<IGraphicsElementShape> IGraphicsElementShape::CloneShape() const
{
    OwnerPtr<IGraphicsNode> copy = Clone();
    // Clone is declared to return the base node type, so ownership is moved over to a shape
    // pointer.
    return TransferOwnershipCast<IGraphicsElementShape>(copy);
}

OwnerPtr<IGraphicsLine> IGraphicsLine::Create(const Vector3d& start, const Vector3d& end)
{
    if (!host::AcceptFinite(L"线的端点", start, end)) {
        return OwnerPtr<IGraphicsLine>();
    }
    return OwnerPtr<IGraphicsLine>(MakeOwner<host::GraphicsLine>(start, end));
}

OwnerPtr<IGraphicsBox> IGraphicsBox::Create(const Vector3d& minPoint, const Vector3d& maxPoint)
{
    if (!host::AcceptFinite(L"长方体的角点", minPoint, maxPoint)) {
        return OwnerPtr<IGraphicsBox>();
    }
    return OwnerPtr<IGraphicsBox>(MakeOwner<host::GraphicsBox>(minPoint, maxPoint));
}

} // namespace rask

namespace rask::host {

// Copies neither geometry nor children. A new common attribute has to be added here too, or
// transformed nodes, box faces and groups made from shapes would lose it.
void CopyNodeAttributes(const IGraphicsNode& from, IGraphicsNode& to)
{
    to.SetGraphicsStyleId(from.GetGraphicsStyleId());
    to.SetVisible(from.IsVisible());
    to.SetRenderPriority(from.GetRenderPriority());
    to.SetIsSnappable(from.IsSnappable());
    to.SetNodeState(from.GetNodeState());
}

OwnerPtr<IGraphicsNode> TransformedNode(const IGraphicsNode& node, const Matrix4d& matrix)
{
    OwnerPtr<IGraphicsNode> copy;
    if (const auto* line = dynamic_cast<const IGraphicsLine*>(&node)) {
        copy = IGraphicsLine::Create(matrix.TransformPoint(line->GetStartPoint()),
                                     matrix.TransformPoint(line->GetEndPoint()));
    } else if (const auto* box = dynamic_cast<const IGraphicsBox*>(&node)) {
        const Vector3d a = box->GetMinPoint();
        const Vector3d b = box->GetMaxPoint();
        // A box stays parallel to the axes, so a rotated one becomes the box around its eight
        // moved corners and may grow: a unit square turned 45 degrees about Z ends up about 1.414
        // wide in X and Y.
        Box3d moved;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the counter choose the side on each axis: corner 5 (binary 101)
            // takes b.X, a.Y and b.Z.
            moved.MergePoint(matrix.TransformPoint(
                {corner & 1 ? b.X() : a.X(), corner & 2 ? b.Y() : a.Y(), corner & 4 ? b.Z() : a.Z()}));
        }
        copy = IGraphicsBox::Create(moved.GetMinPoint(), moved.GetMaxPoint());
    } else {
        copy = node.Clone();
        auto* group = dynamic_cast<IGraphicsNodeGroup*>(copy.get());
        // The matrix is applied to the clone, not to the node passed in; if the group refuses it,
        // the clone is dropped and the result is null. A node that is neither line, box nor group
        // comes back as a plain copy.
        if (group && !group->Transform(matrix)) {
            return OwnerPtr<IGraphicsNode>();
        }
        return copy;
    }
    // Null here means that Create refused a transformed point that is not finite.
    if (copy) {
        CopyNodeAttributes(node, *copy);
    }
    return copy;
}

OwnerPtr<IGraphicsNode> GraphicsNodeGroup::Clone() const
{
    auto copy = MakeOwner<GraphicsNodeGroup>();
    copy->CopyChildrenFrom(*this);
    return OwnerPtr<IGraphicsNode>(std::move(copy));
}

OwnerPtr<IGraphicsNode> GraphicsElementShape::Clone() const
{
    auto copy = MakeOwner<GraphicsElementShape>(m_renderLayer);
    copy->CopyChildrenFrom(*this);
    return OwnerPtr<IGraphicsNode>(std::move(copy));
}

OwnerPtr<IGraphicsNode> GraphicsLine::Clone() const
{
    auto copy = MakeOwner<GraphicsLine>(m_start, m_end);
    copy->CopyBaseFrom(*this);
    return OwnerPtr<IGraphicsNode>(std::move(copy));
}

OwnerPtr<IGraphicsNode> GraphicsBox::Clone() const
{
    auto copy = MakeOwner<GraphicsBox>(m_box.GetMinPoint(), m_box.GetMaxPoint());
    copy->CopyBaseFrom(*this);
    return OwnerPtr<IGraphicsNode>(std::move(copy));
}

// Corners, normal and attributes are all copied, so the face does not follow later changes to the
// box.
GraphicsBRepFace::GraphicsBRepFace(const IGraphicsBox& box, int face) : m_normal(NormalOf(face))
{
    CornersOf(box.GetBox(), face, m_corners);
    CopyNodeAttributes(box, *this);
}

OwnerPtr<IGraphicsNode> GraphicsBRepFace::Clone() const
{
    return OwnerPtr<IGraphicsNode>(MakeOwner<GraphicsBRepFace>(*this));
}

Box3d GraphicsBRepFace::GetBox() const
{
    Box3d box;
    for (const Vector3d& corner : m_corners) {
        box.MergePoint(corner);
    }
    return box;
}

Vector3d GraphicsBRepFace::GetCorner(int index) const
{
    // An index out of range gives a default vector, not an error, so callers have to keep to 0 up
    // to CornerCount - 1.
    return index >= 0 && index < CornerCount ? m_corners[index] : Vector3d();
}

// Half the face number is the axis and the remainder the side, even for low and odd for high: face
// 0 gives (-1, 0, 0) and face 3 gives (0, 1, 0).
Vector3d GraphicsBRepFace::NormalOf(int face)
{
    const double sign = face % 2 == 0 ? -1.0 : 1.0;
    switch (face / 2) {
    case 0:
        return Vector3d(sign, 0.0, 0.0);
    case 1:
        return Vector3d(0.0, sign, 0.0);
    default:
        return Vector3d(0.0, 0.0, sign);
    }
}

// Neighbouring corners share an edge, which FaceToRay relies on when it walks the outline. For a
// box from (0, 0, 0) to (2, 3, 4), face 5 gives (0, 0, 4), (2, 0, 4), (2, 3, 4), (0, 3, 4). Face 4
// goes round in the same order at Z = 0, so the order does not tell which way is outward; NormalOf
// does.
void GraphicsBRepFace::CornersOf(const Box3d& box, int face, Vector3d (&corners)[CornerCount])
{
    const Vector3d& a = box.GetMinPoint();
    const Vector3d& b = box.GetMaxPoint();
    const bool high = face % 2 == 1;
    // Around the face: (u, v) through (0, 0), (1, 0), (1, 1), (0, 1) in the two other axes.
    static constexpr int kAround[CornerCount][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < CornerCount; ++i) {
        const bool u = kAround[i][0] == 1;
        const bool v = kAround[i][1] == 1;
        switch (face / 2) {
        case 0:
            corners[i] = Vector3d(high ? b.X() : a.X(), u ? b.Y() : a.Y(), v ? b.Z() : a.Z());
            break;
        case 1:
            corners[i] = Vector3d(u ? b.X() : a.X(), high ? b.Y() : a.Y(), v ? b.Z() : a.Z());
            break;
        default:
            corners[i] = Vector3d(u ? b.X() : a.X(), v ? b.Y() : a.Y(), high ? b.Z() : a.Z());
            break;
        }
    }
}

} // namespace rask::host
