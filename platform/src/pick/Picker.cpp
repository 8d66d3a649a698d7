// Element picks: the candidates the box index gives near the ray, hit-tested against their shapes, then
// taken nearest first as the target and the filter allow.
#include "rask/IPicker.h"

#include "model/Document.h"
#include "model/ElementHitTest.h"
#include "model/GraphicsNodes.h"
#include "model/PureGraphicsElement.h"
#include "pick/GraphicsNodeReference.h"
#include "rask/ILine3d.h"
#include "rask/IPickFilter.h"
#include "rask/IPickResult.h"
#include "rask/IPickTarget.h"
#include "rask/IPointPickContext.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace rask {

IObject::~IObject() = default;
IPickFilter::~IPickFilter() = default;
IPickTarget::~IPickTarget() = default;
IPickResult::~IPickResult() = default;
IPointPickContext::~IPointPickContext() = default;

std::wstring IPickFilter::ObjectKind() const
{
    return L"IPickFilter";
}

// The result is untyped, so the caller must cast it back to exactly the type it asked for. Kinds
// are compared by exact text, and an unknown kind gives null.
const void* IPickFilter::QueryObject(const std::wstring& kind) const
{
    if (kind == L"IPickFilter") {
        return this;
    }
    if (kind == L"IObject") {
        // Converted to the base before it becomes a void pointer, since the address of a base part
        // may differ from that of the whole object.
        return static_cast<const IObject*>(this);
    }
    return nullptr;
}

namespace {

// Three independent switches for what a pick may return: whole elements, curves and faces. A new
// target has all of them on, so callers narrow it down.
class PickTarget final : public IPickTarget
{
public:
    OwnerPtr<IPickTarget> Clone() const override
    {
        return OwnerPtr<IPickTarget>(MakeOwner<PickTarget>(*this));
    }
    void DisableAll() override { m_shape = m_curve = m_face = false; }
    void EnableAll() override { m_shape = m_curve = m_face = true; }
    void EnableGraphicsElementShape() override { m_shape = true; }
    void DisableGraphicsElementShape() override { m_shape = false; }
    void EnableCurve() override { m_curve = true; }
    void DisableCurve() override { m_curve = false; }
    void EnableFace() override { m_face = true; }
    void DisableFace() override { m_face = false; }
    bool IsGraphicsElementShapeEnabled() const override { return m_shape; }
    bool IsCurveEnabled() const override { return m_curve; }
    bool IsFaceEnabled() const override { return m_face; }

private:
    bool m_shape = true;
    bool m_curve = true;
    bool m_face = true;
};

// Carries the inputs of one pick from the caller to PickByPoint. It owns the ray and the target,
// but only points to the document and the filter, which must outlive its use.
class PointPickContext final : public IPointPickContext
{
public:
    void SetDocument(IDocument* document) override { m_document = document; }
    IDocument* GetDocument() const override { return m_document; }
    void SetViewValue(const PickContextValue& value) override { m_value = value; }
    const PickContextValue& GetViewValue() const override { return m_value; }
    void SetViewItems(const PickContextItems& items) override { m_items = items; }
    const PickContextItems& GetViewItems() const override { return m_items; }
    void SetRay(OwnerPtr<ILine3d> ray) override { m_ray = std::move(ray); }
    const ILine3d* GetRay() const override { return m_ray.get(); }
    void SetPickTolerance(double pixels) override { m_tolerance = pixels; }
    double GetPickTolerance() const override { return m_tolerance; }
    void SetPickTarget(OwnerPtr<IPickTarget> target) override { m_target = std::move(target); }
    const IPickTarget* GetPickTarget() const override { return m_target.get(); }
    void SetPickFilter(IPickFilter* filter) override { m_filter = filter; }
    IPickFilter* GetPickFilter() const override { return m_filter; }

private:
    IDocument* m_document = nullptr;
    PickContextValue m_value;
    PickContextItems m_items;
    OwnerPtr<ILine3d> m_ray;
    // In pixels; PickByPoint turns it into model units with the view's units per pixel.
    double m_tolerance = 0.0;
    OwnerPtr<IPickTarget> m_target;
    IPickFilter* m_filter = nullptr;
};

// Keeps the references in the order they were added, which PickByPoint makes nearest first.
class PickResult final : public IPickResult
{
public:
    bool IsEmpty() const override { return m_references.empty(); }
    int GetCount() const override { return static_cast<int>(m_references.size()); }
    const IGraphicsNodeReference* GetFront() const override { return GetAt(0); }
    const IGraphicsNodeReference* GetAt(int index) const override
    {
        // An index out of range gives null, so GetFront on an empty result is null as well.
        return index >= 0 && index < GetCount() ? m_references[index].get() : nullptr;
    }
    void Add(OwnerPtr<IGraphicsNodeReference> reference) { m_references.push_back(std::move(reference)); }

private:
    std::vector<OwnerPtr<IGraphicsNodeReference>> m_references;
};

// One hit on one element; an element hit in several places gives several candidates.
struct Candidate
{
    ElementId id;
    host::NodeHit hit;
};

bool IsFinite(const Vector3d& v)
{
    return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z());
}

// The hits of the shown model elements near the ray, nearest first (ties: the lower id, then node order).
std::vector<Candidate> CollectCandidates(const host::Document& document, const host::PickRay& ray,
                                         double reach, const ElementId& modelViewId)
{
    std::vector<Candidate> candidates;
    std::vector<host::NodeHit> hits;
    // The box index only narrows the search; the callback drops ids that have no element, are not
    // model elements or are not shown in the view, and then tests the real shape.
    document.GetBoxIndex().QueryRay(ray, reach, [&](const ElementId& id) {
        const host::ElementCore* core = document.FindCore(id);
        if (!core || core->GetClass() != host::ElementClass::Model ||
            !host::IsShownInView(*core, modelViewId)) {
            return;
        }
        // The buffer is shared by all elements to reuse its storage, so the previous element's
        // moved-from hits must go first.
        hits.clear();
        host::HitTestShape(*core->State().shape, ray, reach, core->GetPickRadius(), hits);
        for (host::NodeHit& hit : hits) {
            candidates.push_back({id, std::move(hit)});
        }
    });
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Asked in both directions: if neither hit is nearer, they tie and the id and index path
        // decide. Without that last step the order of equal hits would be unspecified, as
        // std::sort is not stable.
        if (host::IsNearer(a.hit, b.hit)) {
            return true;
        }
        if (host::IsNearer(b.hit, a.hit)) {
            return false;
        }
        return a.id != b.id ? a.id < b.id : a.hit.indexPath < b.hit.indexPath;
    });
    return candidates;
}

// Builds the reference for a node hit from copies, so the result does not depend on the element's
// own nodes.
OwnerPtr<IGraphicsNodeReference> NodeReferenceOf(const Candidate& candidate)
{
    std::vector<OwnerPtr<IGraphicsNode>> nodes;
    if (candidate.hit.kind == host::NodeHit::Kind::Face) {
        // A face hit carries its box as the node and the face separately, which the cast relies
        // on. The face goes in first and the box after it, giving two nodes; any other hit gives
        // one.
        const auto& box = static_cast<const IGraphicsBox&>(*candidate.hit.node);
        nodes.push_back(OwnerPtr<IGraphicsNode>(MakeOwner<host::GraphicsBRepFace>(box, candidate.hit.face)));
    }
    nodes.push_back(candidate.hit.node->Clone());
    return OwnerPtr<IGraphicsNodeReference>(MakeOwner<host::GraphicsNodeReference>(
        candidate.id, candidate.hit.indexPath, std::move(nodes), candidate.hit.point));
}

} // namespace

OwnerPtr<IPickTarget> IPickTarget::Create()
{
    return OwnerPtr<IPickTarget>(MakeOwner<PickTarget>());
}

OwnerPtr<IPointPickContext> IPointPickContext::Create()
{
    return OwnerPtr<IPointPickContext>(MakeOwner<PointPickContext>());
}

OwnerPtr<IPickResult> IPicker::PickByPoint(const IPointPickContext& context)
{
    auto result = MakeOwner<PickResult>();
    const host::Document* document = host::HostDocumentOf(context.GetDocument());
    const ILine3d* line = context.GetRay();
    // Without a usable document and ray the answer is an empty result, not null.
    if (!document || !line || !IsFinite(line->GetStartPoint()) || !IsFinite(line->GetDirection())) {
        return OwnerPtr<IPickResult>(std::move(result));
    }
    const host::PickRay ray{line->GetStartPoint(), line->GetDirection()};
    // Pixels times units per pixel: a tolerance of 5 at 0.2 units per pixel reaches 1 unit around
    // the ray.
    double reach = context.GetPickTolerance() * context.GetViewValue().unitsPerPixel;
    // A NaN, infinite or negative reach becomes zero; the element's own pick radius is still
    // passed to the hit test.
    if (!std::isfinite(reach) || reach < 0.0) {
        reach = 0.0;
    }
    // Stands in when the context has no target; it must live as long as the reference below may
    // refer to it.
    const PickTarget everything;
    const IPickTarget& target = context.GetPickTarget() ? *context.GetPickTarget() : everything;
    IPickFilter* filter = context.GetPickFilter();

    // One answer per element: AllowElement is a question about the element, asked again for each of its
    // hits otherwise.
    std::unordered_map<ElementId, bool> allowed;
    // The filter is asked on the first hit of an element and the answer is reused; with no filter
    // the answer is yes.
    auto allowElement = [&](const ElementId& id) {
        auto found = allowed.find(id);
        if (found == allowed.end()) {
            found = allowed.emplace(id, !filter || filter->AllowElement(id)).first;
        }
        return found->second;
    };
    // Elements already added as a whole, so that further hits do not add them again.
    std::unordered_set<ElementId> takenWhole;
    for (const Candidate& candidate :
         CollectCandidates(*document, ray, reach, context.GetViewItems().modelViewId)) {
        if (!allowElement(candidate.id)) {
            continue;
        }
        // Hits that are not faces are governed by the curve switch.
        const bool nodeEnabled = candidate.hit.kind == host::NodeHit::Kind::Face ? target.IsFaceEnabled()
                                                                                 : target.IsCurveEnabled();
        if (nodeEnabled) {
            OwnerPtr<IGraphicsNodeReference> reference = NodeReferenceOf(candidate);
            // A refused node is not the end of the hit: it falls through and may still yield the
            // whole element.
            if (!filter || filter->AllowGraphicsNode(*reference)) {
                result->Add(std::move(reference));
                continue;
            }
        }
        // Reached when the node's kind is off or the filter refused the node. With curves off and
        // faces and shapes on, hits in the order curve, face, curve give the whole element, then
        // the face, then nothing, as the element is already in takenWhole. The filter's node
        // question is not asked for the whole element.
        if (target.IsGraphicsElementShapeEnabled() && takenWhole.insert(candidate.id).second) {
            // The empty path and node list mark a whole element; the point is that of the nearest
            // hit that fell through to here.
            result->Add(OwnerPtr<IGraphicsNodeReference>(MakeOwner<host::GraphicsNodeReference>(
                candidate.id, std::vector<int>(), std::vector<OwnerPtr<IGraphicsNode>>(),
                candidate.hit.point)));
        }
    }
    return OwnerPtr<IPickResult>(std::move(result));
}

} // namespace rask
