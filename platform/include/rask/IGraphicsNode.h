#pragma once

#include "rask/ElementId.h"
#include "rask/Matrix4d.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask {

// Fixed codes: callers compare with them and may store them, so a code never changes.
enum class GraphicsNodeType : int
{
    Group = 1,
    ElementShape = 2,
    Point = 10,
    Line = 14,
    Polyline = 15,
    Box = 20,
    BRepFace = 30
};

// Axis-aligned box; empty until a point is merged.
class RASK_EXPORT Box3d
{
public:
    Box3d() = default;
    Box3d(const Vector3d& a, const Vector3d& b);
    bool IsEmpty() const noexcept { return m_empty; }
    const Vector3d& GetMinPoint() const noexcept { return m_min; }
    const Vector3d& GetMaxPoint() const noexcept { return m_max; }
    Vector3d GetCenter() const noexcept { return (m_min + m_max) * 0.5; }
    void MergePoint(const Vector3d& p) noexcept;
    void MergeBox(const Box3d& b) noexcept;
    bool Contains(const Vector3d& p, double tolerance = Constants::DISTANCE_EPS) const noexcept;

private:
    Vector3d m_min;
    Vector3d m_max;
    bool m_empty = true;
};

// A node of an element's graphics. Nodes are values: Clone makes a deep copy.
class RASK_EXPORT IGraphicsNode
{
public:
    virtual ~IGraphicsNode();
    virtual GraphicsNodeType GetNodeType() const = 0;
    virtual OwnerPtr<IGraphicsNode> Clone() const = 0;
    virtual Box3d GetBox() const = 0;
    virtual ElementId GetGraphicsStyleId() const = 0;
    virtual void SetGraphicsStyleId(const ElementId& styleId) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    // Drawing order among nodes of one layer; higher draws later.
    virtual int GetRenderPriority() const = 0;
    virtual void SetRenderPriority(int priority) = 0;
    // Whether picks and snaps may use the node.
    virtual bool IsSnappable() const = 0;
    virtual void SetIsSnappable(bool snappable) = 0;
    // 0 for a node of the element's body; a node of another state is drawn but is no part of the body for
    // picks (the connector stubs of an instance have 1).
    virtual int GetNodeState() const = 0;
    virtual void SetNodeState(int state) = 0;
};

class RASK_EXPORT IGraphicsNodeGroup : public IGraphicsNode
{
public:
    static OwnerPtr<IGraphicsNodeGroup> Create();
    virtual void AddChild(OwnerPtr<IGraphicsNode> child) = 0;
    virtual int GetChildrenCount() const = 0;
    virtual const IGraphicsNode* GetChild(int index) const = 0;
    virtual IGraphicsNode* GetChildFw(int index) = 0;
    virtual void ClearChildren() = 0;
    // Takes every node below the group through the matrix (a box becomes the box of its corners), keeping
    // each node's attributes. False, with nothing changed, for a matrix or a result that is not finite.
    virtual bool Transform(const Matrix4d& matrix) = 0;
};

// The graphics of an element: a group with a render layer.
class RASK_EXPORT IGraphicsElementShape : public IGraphicsNodeGroup
{
public:
    static OwnerPtr<IGraphicsElementShape> Create(int renderLayer = 0);
    virtual int GetRenderLayer() const = 0;
    virtual void SetRenderLayer(int layer) = 0;
    OwnerPtr<IGraphicsElementShape> CloneShape() const;
};

class RASK_EXPORT IGraphicsLine : public IGraphicsNode
{
public:
    // Empty (with a debug warning) for a point that is not finite.
    static OwnerPtr<IGraphicsLine> Create(const Vector3d& start, const Vector3d& end);
    virtual const Vector3d& GetStartPoint() const = 0;
    virtual const Vector3d& GetEndPoint() const = 0;
};

class RASK_EXPORT IGraphicsBox : public IGraphicsNode
{
public:
    // Empty (with a debug warning) for a point that is not finite.
    static OwnerPtr<IGraphicsBox> Create(const Vector3d& minPoint, const Vector3d& maxPoint);
    virtual const Vector3d& GetMinPoint() const = 0;
    virtual const Vector3d& GetMaxPoint() const = 0;
};

// A planar face of a model shape, as a pick finds it (the faces of a box). Faces are not drawn as nodes of
// their own and cannot be added to a shape that is saved.
class RASK_EXPORT IGraphicsBRepFace : public IGraphicsNode
{
public:
    // Unit length, pointing out of the solid; the same at every surface parameter of a planar face.
    virtual Vector3d GetNormal() const = 0;
    // The corners in order around the face; the origin outside [0, CornerCount).
    virtual Vector3d GetCorner(int index) const = 0;
    static constexpr int CornerCount = 4;
};

} // namespace rask
