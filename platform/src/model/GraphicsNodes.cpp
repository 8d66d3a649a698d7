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
    if (!b.IsEmpty()) {
        MergePoint(b.m_min);
        MergePoint(b.m_max);
    }
}

bool Box3d::Contains(const Vector3d& p, double tolerance) const noexcept
{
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

} // namespace rask::host
