/*
 * Declares the value that stands for a picked place: an element id, the index path to a node in
 * it, copies of the nodes and the picked point. It is made either by hand from an id and a path,
 * or by a pick with all four parts.
 */
#pragma once

#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"

#include <vector>

namespace rask::host {

class GraphicsNodeReference final : public IGraphicsNodeReference
{
public:
    GraphicsNodeReference(const ElementId& id, std::vector<int> indexPath)
        : m_id(id), m_indexPath(std::move(indexPath))
    {}
    // Made by a pick: copies of the picked nodes (the picked node first) and the picked point.
    GraphicsNodeReference(const ElementId& id, std::vector<int> indexPath,
                          std::vector<OwnerPtr<IGraphicsNode>> nodes, const Vector3d& pickedPoint);

    ElementId GetElementId() const override { return m_id; }
    void SetElementId(const ElementId& id) override { m_id = id; }
    std::vector<int> GetGraphicsNodeIndexPath() const override { return m_indexPath; }
    void SetGraphicsNodeIndexPath(const std::vector<int>& path) override;
    std::vector<const IGraphicsNode*> GetGraphicsNodePath() const override;
    Vector3d GetPickedPoint() const override { return m_pickedPoint; }
    void SetPickedPoint(const Vector3d& point) override { m_pickedPoint = point; }
    // Looks at the id only; a reference to a whole element, with an empty path and no nodes, is
    // valid too.
    bool IsValid() const override { return m_id.IsValid(); }
    void CopyFrom(const IGraphicsNodeReference& other) override;
    OwnerPtr<IGraphicsNodeReference> Clone() const override;

private:
    ElementId m_id;
    std::vector<int> m_indexPath;
    // Owned copies, empty unless a pick supplied them or they came from another reference.
    std::vector<OwnerPtr<IGraphicsNode>> m_nodes;
    Vector3d m_pickedPoint;
};

} // namespace rask::host
