#pragma once

#include "mep/MepElement.h"
#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IFamily.h"
#include "tolv/IMepInstance.h"

#include <vector>

namespace rask::host {

struct MepInstanceState final : MepState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<MepInstanceState>(*this); }
    ElementId familyId;
    ElementId levelId;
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
    double GetLevelOffset() const override { return Data().levelOffset; }
    Vector3d GetPosition() const override { return Data().position; }
    bool SetPosition(const Vector3d& position) override
    {
        if (!AcceptFinite(L"实例位置", position)) {
            return false;
        }
        auto* state = this->template MutableStateAs<MepInstanceState>();
        if (!state) {
            return false;
        }
        state->position = position;
        Regenerate();
        return true;
    }
    Vector3d ConnectorPosition(int index) const override
    {
        return Data().position + Data().connectors[index].offset;
    }
    Vector3d ConnectorDirection(int index) const override { return Data().connectors[index].direction; }
    const IElementPositionPoints* GetPositionPoints() const override { return &m_positionPoints; }

private:
    // The insertion point, read from the state when asked, so that rollback and undo move it too.
    class InsertionPoint final : public IElementPositionPoints
    {
    public:
        explicit InsertionPoint(const MepInstanceImpl& owner) : m_owner(owner) {}
        int GetCount() const override { return 1; }
        Vector3d GetPoint(int index) const override
        {
            return index == 0 ? m_owner.GetPosition() : Vector3d();
        }

    private:
        const MepInstanceImpl& m_owner;
    };

    const MepInstanceState& Data() const { return this->template StateAs<MepInstanceState>(); }

    InsertionPoint m_positionPoints{*this};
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

} // namespace rask::host
