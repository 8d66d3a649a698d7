/*
 * Keeps a binary tree of boxes in step with the elements reported to it. Update computes an
 * element's grown box and inserts, moves or removes its leaf; inserting and removing then walk
 * back to the root, refitting boxes and rotating uneven subtrees. Nodes live in one vector and
 * refer to each other by index, with freed nodes chained for reuse. A map from element id to leaf
 * index finds an element's leaf without a search, so a leaf must keep its index while its element
 * is indexed.
 */
#include "model/ElementBoxIndex.h"

#include "model/ElementCore.h"

#include <algorithm>
#include <cmath>

namespace rask::host {

namespace {

Vector3d Min(const Vector3d& a, const Vector3d& b)
{
    return {std::min(a.X(), b.X()), std::min(a.Y(), b.Y()), std::min(a.Z(), b.Z())};
}

Vector3d Max(const Vector3d& a, const Vector3d& b)
{
    return {std::max(a.X(), b.X()), std::max(a.Y(), b.Y()), std::max(a.Z(), b.Z())};
}

// The sum of the box's extents: the cost of a box for the tree, defined for flat and thin boxes too.
double Spread(const Vector3d& minPoint, const Vector3d& maxPoint)
{
    const Vector3d extent = maxPoint - minPoint;
    return extent.X() + extent.Y() + extent.Z();
}

bool IsFinite(const Vector3d& v)
{
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

} // namespace

void ElementBoxIndex::Update(const ElementCore& core)
{
    if (core.GetClass() != ElementClass::Model) {
        return;
    }
    const IGraphicsElementShape* shape = core.State().shape.get();
    const Box3d box = shape ? shape->GetBox() : Box3d();
    // A negative or NaN radius becomes 0, so the box never shrinks. With radius 0.05, an extent of
    // 0 to 1 becomes -0.05 to 1.05.
    const double radius = std::max(0.0, core.GetPickRadius());
    const Vector3d grow(radius, radius, radius);
    const Vector3d minPoint = box.GetMinPoint() - grow;
    const Vector3d maxPoint = box.GetMaxPoint() + grow;
    // An infinite or NaN coordinate would spread through Refit into every ancestor's box and spoil
    // the cost comparisons, so such an element is taken out like one with an empty box.
    if (box.IsEmpty() || !IsFinite(minPoint) || !IsFinite(maxPoint)) {
        Remove(core.GetId());
        return;
    }
    auto found = m_leaves.find(core.GetId());
    if (found != m_leaves.end()) {
        Node& leaf = m_nodes[found->second];
        // An unchanged box leaves the tree alone, which keeps repeated shape notices cheap.
        if (leaf.minPoint == minPoint && leaf.maxPoint == maxPoint) {
            return;
        }
        // The leaf comes out before its box changes, so the ancestors are refitted without it.
        // RemoveLeaf adds no nodes, so the reference stays valid for the two writes; InsertLeaf
        // may grow the vector, and the reference must not be used after it.
        RemoveLeaf(found->second);
        leaf.minPoint = minPoint;
        leaf.maxPoint = maxPoint;
        InsertLeaf(found->second);
        return;
    }
    const int leaf = Allocate();
    m_nodes[leaf].minPoint = minPoint;
    m_nodes[leaf].maxPoint = maxPoint;
    m_nodes[leaf].id = core.GetId();
    m_leaves.emplace(core.GetId(), leaf);
    InsertLeaf(leaf);
}

void ElementBoxIndex::OnDetaching(const ElementCore& core)
{
    Remove(core.GetId());
}

void ElementBoxIndex::Remove(const ElementId& id)
{
    auto found = m_leaves.find(id);
    if (found == m_leaves.end()) {
        return;
    }
    // RemoveLeaf only unlinks the leaf, so the node is freed separately, and the map entry goes
    // last because both calls read the index from it.
    RemoveLeaf(found->second);
    Free(found->second);
    m_leaves.erase(found);
}

int ElementBoxIndex::Allocate()
{
    int index = m_freeList;
    if (index >= 0) {
        // The link to the next free node is stored in parent, so it must be read before the node
        // is reset below.
        m_freeList = m_nodes[index].parent;
    } else {
        index = static_cast<int>(m_nodes.size());
        // Growing the vector may move all nodes: callers hold indexes, not Node references, across
        // this call.
        m_nodes.emplace_back();
    }
    m_nodes[index] = Node();
    return index;
}

void ElementBoxIndex::Free(int index)
{
    m_nodes[index] = Node();
    m_nodes[index].height = -1;
    m_nodes[index].parent = m_freeList;
    m_freeList = index;
}

// A parent of -1 means oldChild was the root, so the root index changes instead. The new child's
// own parent link is left to the caller.
void ElementBoxIndex::ReplaceChild(int parent, int oldChild, int newChild)
{
    if (parent < 0) {
        m_root = newChild;
    } else if (m_nodes[parent].left == oldChild) {
        m_nodes[parent].left = newChild;
    } else {
        m_nodes[parent].right = newChild;
    }
}

// Needs an inner node whose two children are already up to date, so callers work from the bottom
// up.
void ElementBoxIndex::Refit(int index)
{
    Node& node = m_nodes[index];
    const Node& left = m_nodes[node.left];
    const Node& right = m_nodes[node.right];
    node.minPoint = Min(left.minPoint, right.minPoint);
    node.maxPoint = Max(left.maxPoint, right.maxPoint);
    node.height = 1 + std::max(left.height, right.height);
}

void ElementBoxIndex::InsertLeaf(int leaf)
{
    m_nodes[leaf].parent = -1;
    if (m_root < 0) {
        m_root = leaf;
        return;
    }
    const Vector3d leafMin = m_nodes[leaf].minPoint;
    const Vector3d leafMax = m_nodes[leaf].maxPoint;
    // Down to the sibling whose box grows least by taking the leaf in.
    int index = m_root;
    while (!m_nodes[index].IsLeaf()) {
        const Node& node = m_nodes[index];
        const double spread = Spread(node.minPoint, node.maxPoint);
        const double combined = Spread(Min(node.minPoint, leafMin), Max(node.maxPoint, leafMax));
        // A new parent here, against the growth every node below would inherit.
        const double cost = 2.0 * combined;
        // The growth of this node's box is paid wherever the leaf ends up below it, so it is added
        // to both children's costs.
        const double inherited = 2.0 * (combined - spread);
        auto costOf = [&](int child) {
            const Node& c = m_nodes[child];
            const double grown = Spread(Min(c.minPoint, leafMin), Max(c.maxPoint, leafMax));
            return (c.IsLeaf() ? grown : grown - Spread(c.minPoint, c.maxPoint)) + inherited;
        };
        const double leftCost = costOf(node.left);
        const double rightCost = costOf(node.right);
        // With spread 10 and combined 12, stopping costs 24 and the inherited growth is 4; an
        // inner child growing from 6 to 8 costs 6, so the descent goes on. For a distant leaf,
        // with spread 2 and combined 100, stopping costs 200 while a leaf child grown to 99 costs
        // 295, so the leaf is paired with the whole subtree.
        if (cost < leftCost && cost < rightCost) {
            break;
        }
        index = leftCost < rightCost ? node.left : node.right;
    }
    const int sibling = index;
    const int oldParent = m_nodes[sibling].parent;
    const int newParent = Allocate();
    m_nodes[newParent].parent = oldParent;
    m_nodes[newParent].left = sibling;
    m_nodes[newParent].right = leaf;
    m_nodes[sibling].parent = newParent;
    m_nodes[leaf].parent = newParent;
    ReplaceChild(oldParent, sibling, newParent);
    // Balance may put another node at this position, so the walk continues from the index it
    // returns; going on from the old one would visit the new subtree root twice.
    for (index = newParent; index >= 0; index = m_nodes[index].parent) {
        Refit(index);
        index = Balance(index);
        Refit(index);
    }
}

void ElementBoxIndex::RemoveLeaf(int leaf)
{
    if (leaf == m_root) {
        m_root = -1;
        return;
    }
    const int parent = m_nodes[leaf].parent;
    const int grandParent = m_nodes[parent].parent;
    const int sibling = m_nodes[parent].left == leaf ? m_nodes[parent].right : m_nodes[parent].left;
    // An inner node always has two children, so a parent losing one is dropped and the sibling
    // takes its place. If the parent was the root, the sibling becomes the root and the loop below
    // does not run.
    ReplaceChild(grandParent, parent, sibling);
    m_nodes[sibling].parent = grandParent;
    Free(parent);
    for (int index = grandParent; index >= 0; index = m_nodes[index].parent) {
        Refit(index);
        index = Balance(index);
        Refit(index);
    }
    m_nodes[leaf].parent = -1;
}

int ElementBoxIndex::Balance(int a)
{
    Node& nodeA = m_nodes[a];
    // Below height 2 both children are leaves, so there is nothing to rotate.
    if (nodeA.IsLeaf() || nodeA.height < 2) {
        return a;
    }
    const int b = nodeA.left;
    const int c = nodeA.right;
    const int balance = m_nodes[c].height - m_nodes[b].height;
    if (balance > 1 || balance < -1) {
        // The taller child up: it takes a's place, a takes the taller grandchild's sibling slot.
        const int up = balance > 1 ? c : b;
        const int stay = balance > 1 ? b : c;
        const int f = m_nodes[up].left;
        const int g = m_nodes[up].right;
        // Keeping the taller grandchild under the raised node evens the heights. With b at 0, c at
        // 2 and c's children at 1 and 0, a drops to height 1 and c ends at 2, where the subtree
        // had been 3.
        const int taller = m_nodes[f].height > m_nodes[g].height ? f : g;
        const int shorter = taller == f ? g : f;
        m_nodes[up].parent = m_nodes[a].parent;
        // Must run while a still holds its old parent link, which is overwritten below.
        ReplaceChild(m_nodes[a].parent, a, up);
        m_nodes[up].left = a;
        m_nodes[up].right = taller;
        m_nodes[a].parent = up;
        m_nodes[a].left = stay;
        m_nodes[a].right = shorter;
        m_nodes[shorter].parent = a;
        m_nodes[stay].parent = a;
        // The order matters: a is now a child of the raised node, whose box and height are
        // computed from it.
        Refit(a);
        Refit(up);
        return up;
    }
    return a;
}

} // namespace rask::host
