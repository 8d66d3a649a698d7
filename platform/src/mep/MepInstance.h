#pragma once

#include "model/FamilyInstance.h"
#include "mep/MepElement.h"
#include "model/Document.h"
#include "rask/IFamily.h"
#include "tolv/IMepInstance.h"

#include <vector>

namespace rask::host {

struct MepInstanceState final : MepState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<MepInstanceState>(*this); }
    ElementId familyId;
    // Invalid on a reference plane.
    ElementId levelId;
    // The level, or the reference plane the instance was placed on.
    ElementId associatedPlaneId;
    double levelOffset = 0.0;
    Vector3d position;
    // Taken from the family when the instance is made.
    std::vector<FamilyConnectorDefinition> connectors;
    // Edge of the box drawn for the instance, mm (the type's "Size").
    double size = 100.0;
};

template <typename Interface>
class MepInstanceImpl : public MepElementImpl<Interface>
{
public:
    using MepElementImpl<Interface>::MepElementImpl;

    void Regenerate() override;
    void OnStateRestored() override { Regenerate(); }
    ElementId GetInstanceTypeId() const override { return this->State().typeId; }
    ElementId GetFamilyId() const override { return Data().familyId; }
    ElementId GetLevelId() const override { return Data().levelId; }
    ElementId GetAssociatedPlaneId() const override { return Data().associatedPlaneId; }
    double GetLevelOffset() const override { return Data().levelOffset; }
    Vector3d GetPosition() const override { return Data().position; }
    bool SetPosition(const Vector3d& position) override
    {
        return SetInsertionPoint<MepInstanceState>(*this, position);
    }
    Vector3d ConnectorPosition(int index) const override
    {
        return Data().position + Data().connectors[index].offset;
    }
    Vector3d ConnectorDirection(int index) const override { return Data().connectors[index].direction; }
    const IElementPositionPoints* GetPositionPoints() const override { return &m_positionPoints; }

private:
    const MepInstanceState& Data() const { return this->template StateAs<MepInstanceState>(); }

    InsertionPointOf<MepInstanceImpl> m_positionPoints{*this};
};

// A fitting answers its family's part type, read when asked.
template <typename Interface>
class MepFittingImpl : public MepInstanceImpl<Interface>
{
public:
    using MepInstanceImpl<Interface>::MepInstanceImpl;

    tolv::FittingPartType GetFittingPartType() const override
    {
        return tolv::TolvFamilyUtils::GetFittingPartType(
            IFamily::Cast(this->GetHostDocument()->GetElement(this->GetFamilyId())));
    }
};

class PipeFitting final : public MepFittingImpl<tolv::IPipeFitting>
{
public:
    using MepFittingImpl<tolv::IPipeFitting>::MepFittingImpl;
};

class CableTrayFitting final : public MepFittingImpl<tolv::ICableTrayFitting>
{
public:
    using MepFittingImpl<tolv::ICableTrayFitting>::MepFittingImpl;
};

class ConduitFitting final : public MepFittingImpl<tolv::IConduitFitting>
{
public:
    using MepFittingImpl<tolv::IConduitFitting>::MepFittingImpl;
};

class DuctFitting final : public MepFittingImpl<tolv::IDuctFitting>
{
public:
    using MepFittingImpl<tolv::IDuctFitting>::MepFittingImpl;
};

class MepDevice final : public MepInstanceImpl<tolv::IMepDevice>
{
public:
    using MepInstanceImpl<tolv::IMepDevice>::MepInstanceImpl;
};

// Where an instance goes: its level (invalid on a reference plane) and the plane it is associated with,
// the offset above the level and the world position.
struct InstancePlacement
{
    ElementId levelId;
    ElementId associatedPlaneId;
    double levelOffset = 0.0;
    Vector3d position;
};

// A model instance of the MEP kind of the family's instance category (a fitting or a device), of the
// family's type, inside a started transaction; null for any other category or when the document refuses.
tolv::IMepInstance* CreateMepInstanceOfFamily(Document& document, const IFamily& family,
                                              const IInstanceType& type, const InstancePlacement& placement);

} // namespace rask::host
