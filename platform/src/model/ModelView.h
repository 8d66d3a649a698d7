#pragma once

#include "model/ElementCore.h"
#include "rask/IModelView.h"
#include "rask/host/HostExport.h"

namespace rask::host {

struct ModelViewState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<ModelViewState>(*this); }
    std::wstring viewType = L"PlanView";
    ElementId workPlaneId;
    Vector3d planeOrigin;
    Vector3d planeNormal = Vector3d::UnitZ;
};

// A view's recorded settings: changed only inside transactions, rolled back, undone and saved with the
// document. The camera and the canvas of the view on screen are not part of it.
class RASK_HOST_EXPORT ModelView final : public ElementImpl<IModelView>
{
public:
    ModelView(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
              const std::wstring& viewType);

    std::wstring GetViewType() const override { return StateAs<ModelViewState>().viewType; }
    ElementId GetWorkPlaneId() const override { return StateAs<ModelViewState>().workPlaneId; }
    bool SetWorkPlaneId(const ElementId& id) override;
    Vector3d GetWorkPlaneOrigin() const override { return StateAs<ModelViewState>().planeOrigin; }
    Vector3d GetWorkPlaneNormal() const override { return StateAs<ModelViewState>().planeNormal; }
    bool SetWorkPlane(const Vector3d& origin, const Vector3d& normal) override;
    OwnerPtr<IPlane> GetWorkPlane() const override;
};

} // namespace rask::host
