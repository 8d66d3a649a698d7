/*
 * Implements pipe types and the routing rules that choose a segment or fitting for a nominal size.
 * Each pipe type owns a manager that holds no data of its own: it reads the junction type and the
 * rule groups from the owner's state and writes them back through Store. Changes are checked
 * completely against group, size and part rules before Store is called, so a rejected input leaves
 * the state as it was. The lookup walks a group's rules in order and tests each part again, more
 * strictly than on entry, so a rule can be stored and still be passed over.
 */
#include "mep/PipeType.h"

#include "model/Document.h"
#include "model/FiniteNumbers.h"
#include "rask/Constants.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvMathUtils.h"

namespace tolv {

IRoutingCriterion::~IRoutingCriterion() = default;
IRoutingPreferenceRule::~IRoutingPreferenceRule() = default;
IRoutingPreferenceManager::~IRoutingPreferenceManager() = default;

IPipeType* IPipeType::Create(rask::IDocument* document, const std::wstring& name)
{
    using namespace rask::host;
    Document* hostDocument = HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-27");
        return nullptr;
    }
    if (name.empty()) {
        DBG_WARN(L"管道类型名称不能为空", L"host", L"2026-12-27");
        return nullptr;
    }
    if (FindOtherPipeTypeNamed(*hostDocument, name)) {
        DBG_WARN(L"已有同名管道类型：" + name, L"host", L"2026-12-27");
        return nullptr;
    }
    // The state is complete before the element exists; the category matters because the
    // duplicate-name search looks among elements of this category.
    auto state = std::make_unique<PipeTypeState>();
    state->name = name;
    state->category = TolvCategoryUniIdentities::BICU_PIPE_TYPE;
    return hostDocument->CreateElement<PipeType>(ElementClass::Model, std::move(state));
}

IPipeType* IPipeType::Cast(rask::IElement* element)
{
    return dynamic_cast<IPipeType*>(element);
}

const IPipeType* IPipeType::Cast(const rask::IElement* element)
{
    return dynamic_cast<const IPipeType*>(element);
}

// Null also when the curve's type id leads to an element that is not a pipe type, as the cast then
// fails.
IPipeType* IPipeType::GetPipeTypeOf(const IMepCurve* curve)
{
    if (!curve || !curve->GetDocument()) {
        return nullptr;
    }
    return Cast(curve->GetDocument()->GetElement(curve->GetBasicInformation()->GetTypeId()));
}

bool TolvMathUtils::IsGreaterOrEqualThan(double a, double b, double tolerance)
{
    // NaN compares false.
    return a >= b - tolerance;
}

} // namespace tolv

namespace rask::host {

using tolv::FittingPartType;
using tolv::RoutingPreferenceRuleGroupType;

namespace {

// Converts without a range check, so the result must pass IsRoutingGroup before it indexes the
// groups array.
int GroupIndex(RoutingPreferenceRuleGroupType group)
{
    return static_cast<int>(group);
}

// The connectors a fitting of the part type has; 0 for a part the lookup never places.
std::size_t ConnectorsOf(FittingPartType partType)
{
    switch (partType) {
    case FittingPartType::Cap:
        return 1;
    case FittingPartType::Elbow:
    case FittingPartType::Transition:
    case FittingPartType::Union:
        return 2;
    case FittingPartType::Tee:
    case FittingPartType::Wye:
        return 3;
    case FittingPartType::Cross:
        return 4;
    // Tap ends here as well. IsUsablePart has already turned it down through IsGroupFamily, before
    // the connector counts are compared.
    default:
        return 0;
    }
}

// Input order is kept because it is the priority order: GetPreferredPartId takes the first rule
// that fits.
std::vector<RoutingRule> MakeRules(const std::vector<tolv::RoutingPreferenceRuleInput>& inputs)
{
    std::vector<RoutingRule> rules;
    rules.reserve(inputs.size());
    for (const tolv::RoutingPreferenceRuleInput& input : inputs) {
        rules.emplace_back(input);
    }
    return rules;
}

// The family of the part when the part is an instance type; null otherwise.
const IFamily* FamilyOfType(const Document& document, const IElement* part)
{
    const IInstanceType* type = IInstanceType::Cast(part);
    return type ? IFamily::Cast(document.GetElement(type->GetFamilyId())) : nullptr;
}

void WarnGroup(int group)
{
    DBG_WARN(L"布管规则分组无效：" + std::to_wstring(group), L"host", L"2026-12-27");
}

} // namespace

// Valid values are 0 to 6, the indexes of the RoutingGroups array.
bool IsRoutingGroup(int value)
{
    return value >= 0 && value < RoutingGroupCount;
}

bool IsJunctionType(int value)
{
    return value == 0 || value == 1;
}

// Tests run from finiteness to the relation between the bounds, and the first failure is returned.
// For example, (50, 100) and (0, 0) pass, (-2, 100) fails on the minimum, and (50, 20) fails on
// the maximum.
CriterionRuleBreak CheckCriterionRules(double minimum, double maximum)
{
    // NaN has to be caught before the comparisons, since a NaN maximum would not fail the test for
    // values below 0. An infinite maximum is refused too, so an open upper end cannot be stored
    // that way.
    if (!IsFinite(minimum)) {
        return {"minimum", L"must be a finite number"};
    }
    if (!IsFinite(maximum)) {
        return {"maximum", L"must be a finite number"};
    }
    if (minimum != tolv::IRoutingCriterion::NONE_SIZE && minimum != tolv::IRoutingCriterion::ALL_SIZES &&
        !(minimum > 0.0)) {
        return {"minimum", L"must be -1 (no size), 0 (every size) or a diameter greater than 0"};
    }
    if (maximum < 0.0) {
        return {"maximum", L"must be at least 0"};
    }
    // The bounds are related only for a real diameter; with -1 or 0 as minimum the maximum has no
    // effect in AppliesTo. Equal bounds are allowed and give a rule for a single size.
    if (minimum > 0.0 &&
        !tolv::TolvMathUtils::IsGreaterOrEqualThan(maximum, minimum, Constants::DOUBLE_EPS)) {
        return {"maximum", L"must be at least the minimum diameter"};
    }
    return {};
}

bool GroupPlacesPartType(RoutingPreferenceRuleGroupType group, FittingPartType partType, bool withTap)
{
    switch (group) {
    case RoutingPreferenceRuleGroupType::Elbow:
        return partType == FittingPartType::Elbow;
    case RoutingPreferenceRuleGroupType::Junction:
        return partType == FittingPartType::Tee || partType == FittingPartType::Wye ||
               (withTap && partType == FittingPartType::Tap);
    case RoutingPreferenceRuleGroupType::Cross:
        return partType == FittingPartType::Cross;
    case RoutingPreferenceRuleGroupType::Transition:
        return partType == FittingPartType::Transition;
    case RoutingPreferenceRuleGroupType::Union:
        return partType == FittingPartType::Union;
    case RoutingPreferenceRuleGroupType::Cap:
        return partType == FittingPartType::Cap;
    // The Segment group comes here: its parts are pipe segments rather than fittings, and
    // AcceptsPart and IsUsablePart deal with it before asking about families.
    default:
        return false;
    }
}

bool IsGroupFamily(const IFamily& family, RoutingPreferenceRuleGroupType group, bool withTap)
{
    return family.GetInstanceCategory() == tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING &&
           GroupPlacesPartType(group, tolv::TolvFamilyUtils::GetFittingPartType(&family), withTap);
}

// Sizes given without a criterion are replaced by 0, so they cannot make two rules differ: no
// criterion with 50 to 100 equals no criterion with 0 to 0 for the same part.
RoutingRule::RoutingRule(const tolv::RoutingPreferenceRuleInput& input)
    : m_partId(input.PartId), m_hasCriterion(input.HasCriterion),
      m_criterion(input.HasCriterion ? input.MinimumSize : 0.0, input.HasCriterion ? input.MaximumSize : 0.0)
{}

// The pointer refers to a member of this rule and is valid no longer than the rule itself.
const tolv::IRoutingCriterion* RoutingRule::GetCriterion(int index) const
{
    return m_hasCriterion && index == 0 ? &m_criterion : nullptr;
}

// A rule without a criterion fits every size. The special minimums must be settled before the
// range test, or a minimum of -1 with maximum 100 would accept size 50 instead of none. With a
// range of 50 to 100, both 50 and 100 fit, each end being widened by LENGTH_EPS.
bool RoutingRule::AppliesTo(double nominalSize) const
{
    if (!m_hasCriterion) {
        return true;
    }
    const double minimum = m_criterion.GetMinimumSize();
    if (minimum == tolv::IRoutingCriterion::NONE_SIZE) {
        return false;
    }
    if (minimum == tolv::IRoutingCriterion::ALL_SIZES) {
        return true;
    }
    return nominalSize >= minimum - Constants::LENGTH_EPS &&
           nominalSize <= m_criterion.GetMaximumSize() + Constants::LENGTH_EPS;
}

// Sizes are compared exactly, unlike in AppliesTo, so Store treats even a tiny change of a bound
// as a real change.
bool RoutingRule::operator==(const RoutingRule& other) const
{
    return m_partId == other.m_partId && m_hasCriterion == other.m_hasCriterion &&
           m_criterion.GetMinimumSize() == other.m_criterion.GetMinimumSize() &&
           m_criterion.GetMaximumSize() == other.m_criterion.GetMaximumSize();
}

// An invalid group counts as empty, which lets GetRule rely on this count alone for both its group
// and its index check.
int RoutingPreferenceManager::GetNumberOfRules(RoutingPreferenceRuleGroupType group) const
{
    const int index = GroupIndex(group);
    return IsRoutingGroup(index) ? static_cast<int>(m_owner.Data().groups[index].size()) : 0;
}

// The result points into the owner's current state, so fetch it again after the rules have been
// changed rather than keeping it.
const tolv::IRoutingPreferenceRule* RoutingPreferenceManager::GetRule(RoutingPreferenceRuleGroupType group,
                                                                      int index) const
{
    if (index < 0 || index >= GetNumberOfRules(group)) {
        return nullptr;
    }
    return &m_owner.Data().groups[GroupIndex(group)][index];
}

int RoutingPreferenceManager::GetPreferredJunctionType() const
{
    return m_owner.Data().junctionType;
}

bool RoutingPreferenceManager::SetPreferredJunctionType(int junctionType)
{
    if (!IsJunctionType(junctionType)) {
        DBG_WARN(L"首选连接类型无效：" + std::to_wstring(junctionType), L"host", L"2026-12-27");
        return false;
    }
    // Store writes junction type and groups together, so the current groups are passed along with
    // the new type.
    return Store(junctionType, m_owner.Data().groups);
}

// Replaces the group's whole list and leaves the other groups and the junction type alone. An
// empty list passes the checks and clears the group.
bool RoutingPreferenceManager::SetRules(RoutingPreferenceRuleGroupType group,
                                        const std::vector<tolv::RoutingPreferenceRuleInput>& rules)
{
    if (!AcceptsRules(group, rules)) {
        return false;
    }
    RoutingGroups groups = m_owner.Data().groups;
    groups[GroupIndex(group)] = MakeRules(rules);
    return Store(m_owner.Data().junctionType, groups);
}

bool RoutingPreferenceManager::ApplyInput(const tolv::RoutingPreferenceManagerInput& input)
{
    if (!IsJunctionType(input.PreferredJunctionType)) {
        DBG_WARN(L"首选连接类型无效：" + std::to_wstring(input.PreferredJunctionType), L"host",
                 L"2026-12-27");
        return false;
    }
    // Work goes on in a copy, so a bad rule in a later group also discards the earlier groups of
    // the same input. Groups the input does not mention keep their present rules.
    RoutingGroups groups = m_owner.Data().groups;
    for (const auto& [group, tuples] : input.Rules) {
        std::vector<tolv::RoutingPreferenceRuleInput> rules;
        rules.reserve(tuples.size());
        for (const auto& [partId, minimum, maximum] : tuples) {
            // Tuples have no flag for a missing criterion, so each rule gets one; a minimum of 0
            // is how such a rule covers every size.
            rules.push_back({partId, true, minimum, maximum});
        }
        if (!AcceptsRules(group, rules)) {
            return false;
        }
        groups[GroupIndex(group)] = MakeRules(rules);
    }
    return Store(input.PreferredJunctionType, groups);
}

// The first rule that both fits the size and names a usable part wins. With part A for 15 to 50
// followed by part B for all sizes, size 25 gives A, or B if A is unusable, and size 80 gives B.
// An invalid group or no match gives InvalidID.
ElementId RoutingPreferenceManager::GetPreferredPartId(RoutingPreferenceRuleGroupType group,
                                                       double nominalSize) const
{
    if (!IsRoutingGroup(GroupIndex(group))) {
        return ElementId::InvalidID;
    }
    for (const RoutingRule& rule : m_owner.Data().groups[GroupIndex(group)]) {
        if (rule.AppliesTo(nominalSize) && IsUsablePart(group, rule.GetMepPartId())) {
            return rule.GetMepPartId();
        }
    }
    return ElementId::InvalidID;
}

// Stops at the first problem, so one call reports one bad rule. The group is checked before the
// rules because the part check depends on it, and an empty list is accepted for a valid group.
bool RoutingPreferenceManager::AcceptsRules(RoutingPreferenceRuleGroupType group,
                                            const std::vector<tolv::RoutingPreferenceRuleInput>& rules) const
{
    if (!IsRoutingGroup(GroupIndex(group))) {
        WarnGroup(GroupIndex(group));
        return false;
    }
    for (const tolv::RoutingPreferenceRuleInput& rule : rules) {
        if (rule.HasCriterion) {
            const CriterionRuleBreak broken = CheckCriterionRules(rule.MinimumSize, rule.MaximumSize);
            if (broken.field) {
                // Non-finite sizes get the shared warning; other breaks name the field and its
                // rule.
                if (!IsFinite(rule.MinimumSize) || !IsFinite(rule.MaximumSize)) {
                    WarnNonFinite(L"布管规则尺寸");
                } else {
                    DBG_WARN(L"布管规则尺寸无效：" + StringUtil::ToWString(broken.field) + L" " + broken.rule,
                             L"host", L"2026-12-27");
                }
                return false;
            }
        }
        if (!AcceptsPart(group, rule.PartId)) {
            return false;
        }
    }
    return true;
}

bool RoutingPreferenceManager::AcceptsPart(RoutingPreferenceRuleGroupType group,
                                           const ElementId& partId) const
{
    const Document& document = *m_owner.GetHostDocument();
    IElement* part = document.GetElement(partId);
    // The segment group has no exemption for an invalid id, unlike the fitting groups below.
    if (group == RoutingPreferenceRuleGroupType::Segment) {
        if (!tolv::IMepCurveSegment::Cast(part)) {
            DBG_WARN(L"管段规则的构件不是管段：" + partId.AsWString(), L"host", L"2026-12-27");
            return false;
        }
        return true;
    }
    // A fitting rule may be stored without naming a part; no family is looked up for it.
    if (!partId.IsValid()) {
        return true;
    }
    const IFamily* family = FamilyOfType(document, part);
    // Taps are let in here, so a junction rule can list one although IsUsablePart will not hand it
    // out.
    if (!family || !IsGroupFamily(*family, group, true)) {
        DBG_WARN(L"管件规则的构件不是此分组的管件类型：" + partId.AsWString(), L"host", L"2026-12-27");
        return false;
    }
    return true;
}

// Asked at lookup time, because acceptance is looser and the document may have changed since the
// rule was stored. It gives no warning, as an unusable part just moves the lookup on to the next
// rule.
bool RoutingPreferenceManager::IsUsablePart(RoutingPreferenceRuleGroupType group,
                                            const ElementId& partId) const
{
    const Document& document = *m_owner.GetHostDocument();
    IElement* part = document.GetElement(partId);
    if (group == RoutingPreferenceRuleGroupType::Segment) {
        return tolv::IMepCurveSegment::Cast(part) != nullptr;
    }
    const IFamily* family = FamilyOfType(document, part);
    if (!family || !IsGroupFamily(*family, group, false)) {
        return false;
    }
    // The connector count must match the part type: a tee family with 2 connectors can be stored
    // in a rule but is skipped here, as a tee needs 3.
    return family->GetConnectorDefinitions().size() ==
           ConnectorsOf(tolv::TolvFamilyUtils::GetFittingPartType(family));
}

bool RoutingPreferenceManager::Store(int junctionType, const RoutingGroups& groups)
{
    const PipeTypeState& current = m_owner.Data();
    // Outside a transaction even an equal write is refused (by MutableState, with its warning).
    if (m_owner.GetHostDocument()->IsInTransaction() && current.junctionType == junctionType &&
        current.groups == groups) {
        return true;
    }
    // Nothing has been written yet, so a refusal here leaves both values unchanged.
    auto* state = m_owner.MutableStateAs<PipeTypeState>();
    if (!state) {
        return false;
    }
    state->junctionType = junctionType;
    state->groups = groups;
    return true;
}

// Applies the same two rules as Create, but passes the element's own id so that its present name
// does not count as a duplicate.
bool PipeType::AcceptsName(const std::wstring& name) const
{
    if (name.empty()) {
        DBG_WARN(L"管道类型名称不能为空", L"host", L"2026-12-27");
        return false;
    }
    if (FindOtherPipeTypeNamed(*GetHostDocument(), name, GetId())) {
        DBG_WARN(L"已有同名管道类型：" + name, L"host", L"2026-12-27");
        return false;
    }
    return true;
}

// Only the pipe type category is searched, so an element of another category may share the name.
const PipeType* FindOtherPipeTypeNamed(const Document& document, const std::wstring& name,
                                       const ElementId& self)
{
    return FindOtherNamed<PipeType>(document, tolv::TolvCategoryUniIdentities::BICU_PIPE_TYPE, name, self);
}

} // namespace rask::host
