/*
 * Implements reference planes, named model elements holding an origin and two directions. Create
 * tries the geometry out before it makes the element, then hands over a finished state. The plane
 * object is not stored but built from the state whenever GetPlane is called.
 */
#include "model/ReferencePlane.h"

#include "model/Document.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"

namespace rask::host {

// Takes ownership of a state that Create has already filled in, category included; nothing is
// added here.
ReferencePlane::ReferencePlane(Document* document, ElementId id, ElementClass elementClass,
                               std::unique_ptr<ReferencePlaneState> state)
    : ElementImpl<IReferencePlane>(document, id, elementClass, std::move(state))
{}

OwnerPtr<IPlane> ReferencePlane::GetPlane() const
{
    const auto& state = StateAs<ReferencePlaneState>();
    return IPlane::Create(state.origin, state.directionU, state.directionV);
}

} // namespace rask::host

namespace rask {

IReferencePlane* IReferencePlane::Create(IDocument* document, const std::wstring& name,
                                         const Vector3d& origin, const Vector3d& directionU,
                                         const Vector3d& directionV)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-27");
        return nullptr;
    }
    // The plane made here is thrown away: it only tests whether the origin and directions define
    // one. Refusing now keeps out an element whose GetPlane would fail on the same input.
    if (!IPlane::Create(origin, directionU, directionV)) {
        DBG_WARN(L"参照平面的原点或方向无效", L"host", L"2026-12-27");
        return nullptr;
    }
    auto state = std::make_unique<host::ReferencePlaneState>();
    state->name = name;
    state->category = BuiltInCategoryUniIdentities::BICU_REFERENCE_PLANE;
    state->origin = origin;
    state->directionU = directionU;
    state->directionV = directionV;
    return hostDocument->CreateElement<host::ReferencePlane>(host::ElementClass::Model, std::move(state));
}

// Null for a null element or one of another type; ModelView::GetWorkPlane relies on this to tell
// planes from levels.
IReferencePlane* IReferencePlane::Cast(IElement* element)
{
    return dynamic_cast<IReferencePlane*>(element);
}

const IReferencePlane* IReferencePlane::Cast(const IElement* element)
{
    return dynamic_cast<const IReferencePlane*>(element);
}

} // namespace rask
