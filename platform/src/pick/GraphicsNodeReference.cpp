/*
 * Builds, copies and edits references that name an element and a graphics node inside it. A
 * reference owns clones of its nodes, so copying one clones them again and two references never
 * share a node. References created from an id and an index path alone carry no nodes.
 */
#include "pick/GraphicsNodeReference.h"

namespace rask {

IGraphicsNodeReference::~IGraphicsNodeReference() = default;

OwnerPtr<IGraphicsNodeReference> IGraphicsNodeReference::Create()
{
    return OwnerPtr<IGraphicsNodeReference>(
        MakeOwner<host::GraphicsNodeReference>(ElementId::InvalidID, std::vector<int>()));
}

OwnerPtr<IGraphicsNodeReference> IGraphicsNodeReference::Create(const ElementId& id,
                                                                const std::vector<int>& nodeIndexPath)
{
    return OwnerPtr<IGraphicsNodeReference>(MakeOwner<host::GraphicsNodeReference>(id, nodeIndexPath));
}

} // namespace rask

namespace rask::host {

namespace {

// Null entries are skipped, so the result can be shorter than the input; the order of the others
// is kept.
std::vector<OwnerPtr<IGraphicsNode>> CopiesOf(const std::vector<const IGraphicsNode*>& nodes)
{
    std::vector<OwnerPtr<IGraphicsNode>> copies;
    copies.reserve(nodes.size());
    for (const IGraphicsNode* node : nodes) {
        if (node) {
            copies.push_back(node->Clone());
        }
    }
    return copies;
}

} // namespace

GraphicsNodeReference::GraphicsNodeReference(const ElementId& id, std::vector<int> indexPath,
                                             std::vector<OwnerPtr<IGraphicsNode>> nodes,
                                             const Vector3d& pickedPoint)
    : m_id(id), m_indexPath(std::move(indexPath)), m_nodes(std::move(nodes)), m_pickedPoint(pickedPoint)
{}

void GraphicsNodeReference::SetGraphicsNodeIndexPath(const std::vector<int>& path)
{
    m_indexPath = path;
    // The held nodes were copied for the old path and would no longer match the new one.
    m_nodes.clear();
}

// The pointers stay owned by this reference: they dangle once it is destroyed, given another path
// or copied into.
std::vector<const IGraphicsNode*> GraphicsNodeReference::GetGraphicsNodePath() const
{
    std::vector<const IGraphicsNode*> nodes;
    nodes.reserve(m_nodes.size());
    for (const auto& node : m_nodes) {
        nodes.push_back(node.get());
    }
    return nodes;
}

void GraphicsNodeReference::CopyFrom(const IGraphicsNodeReference& other)
{
    if (&other == this) {
        return;
    }
    m_id = other.GetElementId();
    m_indexPath = other.GetGraphicsNodeIndexPath();
    // The clones are complete before the assignment releases the nodes held until now.
    m_nodes = CopiesOf(other.GetGraphicsNodePath());
    m_pickedPoint = other.GetPickedPoint();
}

OwnerPtr<IGraphicsNodeReference> GraphicsNodeReference::Clone() const
{
    // Goes through CopiesOf because the owning node pointers have to be cloned one by one.
    return OwnerPtr<IGraphicsNodeReference>(
        MakeOwner<GraphicsNodeReference>(m_id, m_indexPath, CopiesOf(GetGraphicsNodePath()), m_pickedPoint));
}

} // namespace rask::host
