/*
 * Implements the model view element, which records a view type and a work plane. The work plane
 * comes either from a referenced level or reference plane, or from an origin and normal stored in
 * the view. GetWorkPlane resolves this at each call, so a referenced element that has moved is
 * followed.
 */
#include "model/ModelView.h"

#include "model/FiniteNumbers.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/Coordinate3d.h"
#include "rask/IDocument.h"
#include "rask/IReferencePlane.h"
#include "vem/ILevel.h"

namespace rask {

IModelView* IModelView::Cast(IElement* element)
{
    return dynamic_cast<IModelView*>(element);
}

} // namespace rask

namespace rask::host {

namespace {
std::unique_ptr<ElementState> MakeState(const std::wstring& name, const std::wstring& viewType)
{
    auto state = std::make_unique<ModelViewState>();
    state->name = name;
    state->category = BuiltInCategoryUniIdentities::BICU_MODEL_VIEW;
    state->viewType = viewType;
    return state;
}
} // namespace

ModelView::ModelView(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
                     const std::wstring& viewType)
    : ElementImpl<IModelView>(document, id, elementClass, MakeState(name, viewType))
{}

bool ModelView::SetWorkPlaneId(const ElementId& id)
{
    auto* state = MutableStateAs<ModelViewState>();
    if (!state) {
        return false;
    }
    // The id is stored without looking it up; GetWorkPlane finds out later whether it leads to a
    // usable element.
    state->workPlaneId = id;
    return true;
}

bool ModelView::SetWorkPlane(const Vector3d& origin, const Vector3d& normal)
{
    if (!AcceptFinite(L"工作平面", origin, normal)) {
        return false;
    }
    // Normalizes a copy, because the argument is const. A normal that cannot be made unit length,
    // such as a zero vector, is refused before the state is touched.
    Vector3d unit = normal;
    if (!unit.Normalize()) {
        return false;
    }
    auto* state = MutableStateAs<ModelViewState>();
    if (!state) {
        return false;
    }
    state->planeOrigin = origin;
    state->planeNormal = unit;
    return true;
}

// A valid work plane id takes precedence over the stored origin and normal, even if SetWorkPlane
// was called after it was set.
OwnerPtr<IPlane> ModelView::GetWorkPlane() const
{
    const auto& state = StateAs<ModelViewState>();
    if (!state.workPlaneId.IsValid()) {
        // Only the normal is recorded, so the two in-plane axes are derived from it here.
        const Coordinate3d axes(state.planeOrigin, state.planeNormal);
        return IPlane::Create(state.planeOrigin, axes.GetX(), axes.GetY());
    }
    IDocument* document = GetDocument();
    IElement* element = document ? document->GetElement(state.workPlaneId) : nullptr;
    if (const vem::ILevel* level = vem::ILevel::Cast(element)) {
        // A level at elevation 3 gives the horizontal plane through (0, 0, 3).
        return IPlane::Create(Vector3d(0.0, 0.0, level->GetElevation()), Vector3d::UnitX, Vector3d::UnitY);
    }
    if (const IReferencePlane* plane = IReferencePlane::Cast(element)) {
        return plane->GetPlane();
    }
    // The id is set but its element is gone or of another type: the result is empty, with no
    // fallback to the stored plane.
    return OwnerPtr<IPlane>();
}

} // namespace rask::host
