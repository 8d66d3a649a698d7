#pragma once

#include "mep/MepElement.h"
#include "tolv/FittingPartType.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"

#include <array>
#include <string>
#include <vector>

namespace rask {
class IFamily;
}

namespace rask::host {

constexpr int RoutingGroupCount = 7;

// Whether the value is one of the rule groups; whether it is a junction type (0 tee, 1 tap).
bool IsRoutingGroup(int value);
bool IsJunctionType(int value);

// The first rule a criterion breaks: the file field ("minimum", "maximum") and what it must be; null field
// when it keeps every rule.
struct CriterionRuleBreak
{
    const char* field = nullptr;
    const wchar_t* rule = L"";
};
CriterionRuleBreak CheckCriterionRules(double minimum, double maximum);

// Whether a fitting family's part type is one the group places; a junction rule may also name a tap
// (listed, but never placed by the lookup).
bool GroupPlacesPartType(tolv::RoutingPreferenceRuleGroupType group, tolv::FittingPartType partType,
                         bool withTap);
// Whether the family is a pipe-fitting family of a part type the group places.
bool IsGroupFamily(const IFamily& family, tolv::RoutingPreferenceRuleGroupType group, bool withTap);

class RoutingCriterion final : public tolv::IRoutingCriterion
{
public:
    RoutingCriterion(double minimum, double maximum) : m_minimum(minimum), m_maximum(maximum) {}
    double GetMinimumSize() const override { return m_minimum; }
    double GetMaximumSize() const override { return m_maximum; }

private:
    double m_minimum;
    double m_maximum;
};

class RoutingRule final : public tolv::IRoutingPreferenceRule
{
public:
    explicit RoutingRule(const tolv::RoutingPreferenceRuleInput& input);
    ElementId GetMepPartId() const override { return m_partId; }
    int GetNumberOfCriteria() const override { return m_hasCriterion ? 1 : 0; }
    const tolv::IRoutingCriterion* GetCriterion(int index) const override;
    // Whether the rule applies to the nominal size (mm).
    bool AppliesTo(double nominalSize) const;
    bool operator==(const RoutingRule& other) const;

private:
    ElementId m_partId;
    bool m_hasCriterion;
    RoutingCriterion m_criterion;
};

using RoutingGroups = std::array<std::vector<RoutingRule>, RoutingGroupCount>;

// A pipe type's state: its links stay empty (a pipe type has no connectors).
struct PipeTypeState final : MepState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<PipeTypeState>(*this); }
    int junctionType = 0;
    RoutingGroups groups;
};

class PipeType;

class RoutingPreferenceManager final : public tolv::IRoutingPreferenceManager
{
public:
    explicit RoutingPreferenceManager(PipeType& owner) : m_owner(owner) {}

    int GetNumberOfRules(tolv::RoutingPreferenceRuleGroupType group) const override;
    const tolv::IRoutingPreferenceRule* GetRule(tolv::RoutingPreferenceRuleGroupType group,
                                                int index) const override;
    int GetPreferredJunctionType() const override;
    bool SetPreferredJunctionType(int junctionType) override;
    bool SetRules(tolv::RoutingPreferenceRuleGroupType group,
                  const std::vector<tolv::RoutingPreferenceRuleInput>& rules) override;
    bool ApplyInput(const tolv::RoutingPreferenceManagerInput& input) override;
    ElementId GetPreferredPartId(tolv::RoutingPreferenceRuleGroupType group,
                                 double nominalSize) const override;

private:
    // Whether the rules may be stored in the group; false with the debug warning.
    bool AcceptsRules(tolv::RoutingPreferenceRuleGroupType group,
                      const std::vector<tolv::RoutingPreferenceRuleInput>& rules) const;
    // Whether the part is one a rule of the group may name.
    bool AcceptsPart(tolv::RoutingPreferenceRuleGroupType group, const ElementId& partId) const;
    // Whether the lookup may hand out the part.
    bool IsUsablePart(tolv::RoutingPreferenceRuleGroupType group, const ElementId& partId) const;
    // Puts the junction type and groups in place; an equal write inside a transaction touches nothing.
    bool Store(int junctionType, const RoutingGroups& groups);

    PipeType& m_owner;
};

class PipeType final : public MepElementImpl<tolv::IPipeType>
{
public:
    using MepElementImpl<tolv::IPipeType>::MepElementImpl;

    Vector3d ConnectorPosition(int) const override { return Vector3d(); }
    Vector3d ConnectorDirection(int) const override { return Vector3d(); }
    void Regenerate() override {}
    bool AcceptsName(const std::wstring& name) const override;

    tolv::IRoutingPreferenceManager* GetRoutingPreferenceManager() override { return &m_manager; }
    const tolv::IRoutingPreferenceManager* GetRoutingPreferenceManager() const override { return &m_manager; }
    IElement* GetElement() override { return this; }
    const IElement* GetElement() const override { return this; }

    const PipeTypeState& Data() const { return StateAs<PipeTypeState>(); }

private:
    RoutingPreferenceManager m_manager{*this};
};

// Another pipe type of the document that has the name; null when none.
const PipeType* FindOtherPipeTypeNamed(const Document& document, const std::wstring& name,
                                       const ElementId& self = ElementId::InvalidID);

} // namespace rask::host
