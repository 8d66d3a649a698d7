/*
 * Builds the graphics tree that elements show: groups own child nodes, and lines, boxes and faces
 * hold the geometry. One template base keeps the attributes, a second adds the owned children, and
 * the concrete classes add little more than a type, a clone and their own data. Bounds are not
 * cached but gathered from the children at each call. A transform does not move points in place:
 * it builds new nodes through TransformedNode and swaps them in, so child pointers obtained
 * earlier do not survive it.
 */
#pragma once

#include "model/FiniteNumbers.h"
#include "rask/IGraphicsNode.h"
#include "rask/host/HostExport.h"

#include <vector>

namespace rask::host {

// Shared state of every graphics node: its five attributes.
template <typename Interface>
class GraphicsNodeBase : public Interface
{
public:
    ElementId GetGraphicsStyleId() const override { return m_styleId; }
    void SetGraphicsStyleId(const ElementId& styleId) override { m_styleId = styleId; }
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    int GetRenderPriority() const override { return m_renderPriority; }
    void SetRenderPriority(int priority) override { m_renderPriority = priority; }
    bool IsSnappable() const override { return m_snappable; }
    void SetIsSnappable(bool snappable) override { m_snappable = snappable; }
    int GetNodeState() const override { return m_nodeState; }
    void SetNodeState(int state) override { m_nodeState = state; }

protected:
    // Copies field by field, so an attribute added to this class must be added here too, or copies
    // made through it silently lose it.
    void CopyBaseFrom(const GraphicsNodeBase& other)
    {
        m_styleId = other.m_styleId;
        m_visible = other.m_visible;
        m_renderPriority = other.m_renderPriority;
        m_snappable = other.m_snappable;
        m_nodeState = other.m_nodeState;
    }

private:
    ElementId m_styleId;
    bool m_visible = true;
    int m_renderPriority = 0;
    bool m_snappable = true;
    int m_nodeState = 0;
};

// A copy of the node with every point taken through the matrix and the node's attributes kept; empty when a
// point leaves the finite range.
RASK_HOST_EXPORT OwnerPtr<IGraphicsNode> TransformedNode(const IGraphicsNode& node, const Matrix4d& matrix);

// Copies the five attributes of one node onto another.
RASK_HOST_EXPORT void CopyNodeAttributes(const IGraphicsNode& from, IGraphicsNode& to);

// Adds an owned, ordered list of children to the shared attributes. Groups can nest, so bounds and
// cloning recurse through the virtual calls on the children.
template <typename Interface>
class GraphicsGroupBase : public GraphicsNodeBase<Interface>
{
public:
    // Merges the children's boxes into a default-constructed one, which is also what a group
    // without children returns.
    Box3d GetBox() const override
    {
        Box3d box;
        for (const auto& child : m_children) {
            box.MergeBox(child->GetBox());
        }
        return box;
    }
    // Takes ownership. A null child is dropped without notice, because GetBox and Transform
    // dereference the stored children without checking them.
    void AddChild(OwnerPtr<IGraphicsNode> child) override
    {
        if (child) {
            m_children.push_back(std::move(child));
        }
    }
    int GetChildrenCount() const override { return static_cast<int>(m_children.size()); }
    // The group keeps ownership of the node returned. With three children, 0 to 2 give a node,
    // while -1 and 3 give null.
    const IGraphicsNode* GetChild(int index) const override
    {
        return index >= 0 && index < GetChildrenCount() ? m_children[index].get() : nullptr;
    }
    // The writable twin of GetChild, with the same range rule. Changes go straight to the child in
    // the tree, not to a copy.
    IGraphicsNode* GetChildFw(int index) override
    {
        return index >= 0 && index < GetChildrenCount() ? m_children[index].get() : nullptr;
    }
    void ClearChildren() override { m_children.clear(); }
    // All or nothing: either each child is replaced by its transformed copy, or false comes back
    // and the group is as it was. The group's own attributes are not touched.
    bool Transform(const Matrix4d& matrix) override
    {
        // Checked up front so that a group without children refuses a bad matrix too; the loop
        // below would never get to look at it.
        if (!IsFinite(matrix)) {
            return false;
        }
        // The new children are collected apart from the current ones. If the third of five fails,
        // the two already made are discarded and m_children still holds the five originals.
        std::vector<OwnerPtr<IGraphicsNode>> moved;
        moved.reserve(m_children.size());
        for (const auto& child : m_children) {
            moved.push_back(TransformedNode(*child, matrix));
            if (!moved.back()) {
                return false;
            }
        }
        // Destroys the old child nodes, so pointers from GetChild or GetChildFw taken before a
        // successful transform must be fetched again.
        m_children = std::move(moved);
        return true;
    }

protected:
    // Copies the attributes as well as deep clones of the children. It appends to the children
    // already here, so it gives a faithful copy only on a group that is still empty.
    void CopyChildrenFrom(const GraphicsGroupBase& other)
    {
        this->CopyBaseFrom(other);
        for (const auto& child : other.m_children) {
            m_children.push_back(child->Clone());
        }
    }

private:
    // In the order of AddChild; the position here is the index GetChild takes.
    std::vector<OwnerPtr<IGraphicsNode>> m_children;
};

// A plain group: all its behaviour comes from the base, and only the type and the clone are its
// own.
class GraphicsNodeGroup final : public GraphicsGroupBase<IGraphicsNodeGroup>
{
public:
    GraphicsNodeType GetNodeType() const override { return GraphicsNodeType::Group; }
    OwnerPtr<IGraphicsNode> Clone() const override;
};

// A group that also carries a render layer, separate from the render priority each node has. The
// layer has no default and must be given at construction.
class GraphicsElementShape final : public GraphicsGroupBase<IGraphicsElementShape>
{
public:
    explicit GraphicsElementShape(int renderLayer) : m_renderLayer(renderLayer) {}
    GraphicsNodeType GetNodeType() const override { return GraphicsNodeType::ElementShape; }
    OwnerPtr<IGraphicsNode> Clone() const override;
    int GetRenderLayer() const override { return m_renderLayer; }
    void SetRenderLayer(int layer) override { m_renderLayer = layer; }

private:
    int m_renderLayer;
};

// A segment between two points. This class offers no setter for them, so a moved line is a new
// node.
class RASK_HOST_EXPORT GraphicsLine final : public GraphicsNodeBase<IGraphicsLine>
{
public:
    GraphicsLine(const Vector3d& start, const Vector3d& end) : m_start(start), m_end(end) {}
    GraphicsNodeType GetNodeType() const override { return GraphicsNodeType::Line; }
    OwnerPtr<IGraphicsNode> Clone() const override;
    Box3d GetBox() const override { return Box3d(m_start, m_end); }
    const Vector3d& GetStartPoint() const override { return m_start; }
    const Vector3d& GetEndPoint() const override { return m_end; }

private:
    Vector3d m_start;
    Vector3d m_end;
};

// A box kept as one Box3d built from two points; the minimum and maximum are read back from it and
// need not be the points passed in.
class RASK_HOST_EXPORT GraphicsBox final : public GraphicsNodeBase<IGraphicsBox>
{
public:
    GraphicsBox(const Vector3d& a, const Vector3d& b) : m_box(a, b) {}
    GraphicsNodeType GetNodeType() const override { return GraphicsNodeType::Box; }
    OwnerPtr<IGraphicsNode> Clone() const override;
    Box3d GetBox() const override { return m_box; }
    const Vector3d& GetMinPoint() const override { return m_box.GetMinPoint(); }
    const Vector3d& GetMaxPoint() const override { return m_box.GetMaxPoint(); }

private:
    Box3d m_box;
};

// One face of a box, as a pick hands it out.
class GraphicsBRepFace final : public GraphicsNodeBase<IGraphicsBRepFace>
{
public:
    // The face of the box with that number: 0 to 5 for -X, +X, -Y, +Y, -Z, +Z.
    GraphicsBRepFace(const IGraphicsBox& box, int face);
    GraphicsNodeType GetNodeType() const override { return GraphicsNodeType::BRepFace; }
    OwnerPtr<IGraphicsNode> Clone() const override;
    Box3d GetBox() const override;
    Vector3d GetNormal() const override { return m_normal; }
    Vector3d GetCorner(int index) const override;

    // Matches the face numbers 0 to 5, so a loop over the faces runs while the number is below
    // this.
    static constexpr int FaceCount = 6;
    static Vector3d NormalOf(int face);
    // The corners of the box's face, in order around it.
    static void CornersOf(const Box3d& box, int face, Vector3d (&corners)[CornerCount]);

private:
    // The normal and corners are held by value, so the face keeps no link to the box it was made
    // from.
    Vector3d m_normal;
    Vector3d m_corners[CornerCount];
};

} // namespace rask::host
