#pragma once

#include "model/ElementHitTest.h"
#include "model/ElementIndexListener.h"
#include "rask/ElementId.h"
#include "rask/Vector3d.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace rask::host {

class ElementCore;

// The boxes of a document's model elements in a balanced tree of boxes, so that a pick visits the few
// elements near its ray, not every element. An element's box is its shape's, grown by its pick radius;
// an element without a shape has none. It listens to the document's element store, which tells it of every
// path that adds, removes or reshapes an element (creation, loading, deletion, shape changes,
// regeneration, rollback, undo and redo).
class ElementBoxIndex final : public ElementIndexListener
{
public:
    void OnAttached(const ElementCore& core) override { Update(core); }
    void OnDetaching(const ElementCore& core) override;
    void OnCategoryOrNameChanged(const ElementCore&, const UniIdentity&, const std::wstring&) override {}
    void OnShapeChanged(const ElementCore& core) override { Update(core); }
    void OnStateReplaced(const ElementCore& core, const ElementState&) override { Update(core); }

    // Puts the element's current box in the index, or takes it out when it has none. Elements other than
    // model elements are passed over.
    void Update(const ElementCore& core);
    void Remove(const ElementId& id);
    std::size_t GetCount() const { return m_leaves.size(); }

    // Calls visit(id) for each element whose box the ray passes within reach of (model units).
    template <typename Visit>
    void QueryRay(const PickRay& ray, double reach, Visit&& visit) const
    {
        if (m_root < 0) {
            return;
        }
        const RaySlabs slabs(ray, reach);
        std::vector<int>& stack = m_stack;
        stack.clear();
        stack.push_back(m_root);
        while (!stack.empty()) {
            const Node& node = m_nodes[stack.back()];
            stack.pop_back();
            if (!slabs.Meet(node.minPoint, node.maxPoint)) {
                continue;
            }
            if (node.IsLeaf()) {
                visit(node.id);
            } else {
                stack.push_back(node.left);
                stack.push_back(node.right);
            }
        }
    }

private:
    struct Node
    {
        Vector3d minPoint;
        Vector3d maxPoint;
        // The next free node while the node is free.
        int parent = -1;
        int left = -1;
        int right = -1;
        // Leaves 0; -1 while free.
        int height = 0;
        ElementId id;
        bool IsLeaf() const { return left < 0; }
    };

    int Allocate();
    void Free(int index);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    // Rotates the subtree at index when its children's heights differ by more than one; returns the
    // subtree's new root.
    int Balance(int index);
    void Refit(int index);
    void ReplaceChild(int parent, int oldChild, int newChild);

    std::vector<Node> m_nodes;
    int m_root = -1;
    int m_freeList = -1;
    std::unordered_map<ElementId, int> m_leaves;
    // Reused by queries, so that a pick allocates nothing here.
    mutable std::vector<int> m_stack;
};

} // namespace rask::host
