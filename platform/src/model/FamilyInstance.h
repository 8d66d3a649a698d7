#pragma once

#include "model/ElementCore.h"
#include "model/FiniteNumbers.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "rask/IInstance.h"

#include <memory>

namespace rask::host {

// What every family instance is drawn with: a box of the given edge (mm) centred on the insertion point.
OwnerPtr<IGraphicsElementShape> MakeInstanceBoxShape(const Vector3d& position, double size);
// The edge of that box: the type's "Size" when it is a number above 0, else 100 mm.
double InstanceSizeOf(const IInstanceType& type);

// An instance's one position point, its insertion point, read from the owner when asked, so that rollback
// and undo move it too.
template <typename Owner>
class InsertionPointOf final : public IElementPositionPoints
{
public:
    explicit InsertionPointOf(const Owner& owner) : m_owner(owner) {}
    int GetCount() const override { return 1; }
    Vector3d GetPoint(int index) const override { return index == 0 ? m_owner.GetPosition() : Vector3d(); }

private:
    const Owner& m_owner;
};

// Inside a started transaction: the instance's insertion point (the position of its state S) becomes the
// position, and its shape follows; false for a position that is not finite or a refused change.
template <typename S, typename Instance>
bool SetInsertionPoint(Instance& instance, const Vector3d& position)
{
    if (!AcceptFinite(L"实例位置", position)) {
        return false;
    }
    auto* state = instance.template MutableStateAs<S>();
    if (!state) {
        return false;
    }
    state->position = position;
    instance.Regenerate();
    return true;
}

struct RASK_HOST_EXPORT FamilyInstanceState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        return std::make_unique<FamilyInstanceState>(*this);
    }
    ElementId familyId;
    // The level or reference plane it was placed on.
    ElementId associatedPlaneId;
    Vector3d position;
    double size = 100.0;
};

// The instance of a family whose category is neither a fitting nor a device: no connectors.
class RASK_HOST_EXPORT FamilyInstance final : public ElementImpl<IInstance>
{
public:
    FamilyInstance(Document* document, ElementId id, ElementClass elementClass,
                   std::unique_ptr<FamilyInstanceState> state);

    void Regenerate() override;
    void OnStateRestored() override { Regenerate(); }
    ElementId GetFamilyId() const override { return Data().familyId; }
    ElementId GetInstanceTypeId() const override { return State().typeId; }
    ElementId GetAssociatedPlaneId() const override { return Data().associatedPlaneId; }
    const IElementPositionPoints* GetPositionPoints() const override { return &m_positionPoints; }

    Vector3d GetPosition() const { return Data().position; }
    bool SetPosition(const Vector3d& position)
    {
        return SetInsertionPoint<FamilyInstanceState>(*this, position);
    }

private:
    const FamilyInstanceState& Data() const { return StateAs<FamilyInstanceState>(); }

    InsertionPointOf<FamilyInstance> m_positionPoints{*this};
};

} // namespace rask::host
