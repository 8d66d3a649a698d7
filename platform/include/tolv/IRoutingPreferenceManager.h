#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tolv {

// The groups of a pipe type's rules. Files store the values.
enum class RoutingPreferenceRuleGroupType : int
{
    Segment = 0,
    Elbow = 1,
    Junction = 2,
    Cross = 3,
    Transition = 4,
    Union = 5,
    Cap = 6
};

// The sizes a rule applies to, by nominal diameter (mm).
class RASK_EXPORT IRoutingCriterion
{
public:
    // As a minimum: the rule applies to no size.
    static constexpr double NONE_SIZE = -1.0;
    // As a minimum: the rule applies to every size, whatever the maximum.
    static constexpr double ALL_SIZES = 0.0;

    virtual ~IRoutingCriterion();
    // NONE_SIZE, ALL_SIZES or a nominal diameter.
    virtual double GetMinimumSize() const = 0;
    virtual double GetMaximumSize() const = 0;
};

// One rule of a group: the part it places and the sizes it applies to.
class RASK_EXPORT IRoutingPreferenceRule
{
public:
    virtual ~IRoutingPreferenceRule();
    // A pipe segment in the segment group, a family type in the fitting groups; InvalidID for none.
    virtual rask::ElementId GetMepPartId() const = 0;
    // 0 or 1: a rule without a criterion applies to every size.
    virtual int GetNumberOfCriteria() const = 0;
    // Null for an index out of range.
    virtual const IRoutingCriterion* GetCriterion(int index) const = 0;
};

// One rule to write.
struct RoutingPreferenceRuleInput
{
    rask::ElementId PartId;
    bool HasCriterion = true;
    // mm; read only when HasCriterion is set.
    double MinimumSize = IRoutingCriterion::ALL_SIZES;
    double MaximumSize = 0.0;
};

// A whole set of rules as a dialog collects it: the junction type and, per group present, its rules in
// priority order as (part id, minimum, maximum).
struct RoutingPreferenceManagerInput
{
    // No meaning in this host: left zero and ignored.
    std::int64_t Reserved = 0;
    int PreferredJunctionType = 0;
    std::unordered_map<RoutingPreferenceRuleGroupType,
                       std::vector<std::tuple<rask::ElementId, double, double>>>
        Rules;
};

// A pipe type's routing preferences: which segment and which fittings a pipe of that type gets at which
// size. Writes happen inside a started transaction and are undone with it; a refused write (false, with a
// debug warning) changes nothing.
class RASK_EXPORT IRoutingPreferenceManager
{
public:
    virtual ~IRoutingPreferenceManager();

    // 0 for a group outside the enumeration.
    virtual int GetNumberOfRules(RoutingPreferenceRuleGroupType group) const = 0;
    // Null out of range; valid until the rules next change.
    virtual const IRoutingPreferenceRule* GetRule(RoutingPreferenceRuleGroupType group, int index) const = 0;
    // 0 tee, 1 tap.
    virtual int GetPreferredJunctionType() const = 0;

    // 0 or 1.
    virtual bool SetPreferredJunctionType(int junctionType) = 0;
    // Replaces the group's rules, in the given order. Refused for a group outside the enumeration, a size
    // that is not finite, a minimum that is neither NONE_SIZE, ALL_SIZES nor greater than 0, a maximum below
    // 0 or below a diameter minimum, a segment rule whose part is not a pipe segment, and a fitting rule
    // whose part is neither none nor a type that GetPipeFittingInstanceTypes lists for the group.
    virtual bool SetRules(RoutingPreferenceRuleGroupType group,
                          const std::vector<RoutingPreferenceRuleInput>& rules) = 0;
    // The junction type and every group present in the record (each rule with its criterion); groups not
    // in the record stay as they are. All or nothing, under the rules of the two setters.
    virtual bool ApplyInput(const RoutingPreferenceManagerInput& input) = 0;

    // The part of the group's first rule, in priority order, that applies to the nominal size (mm) and
    // names a usable part; InvalidID when none does. A rule applies without a criterion, with the minimum
    // ALL_SIZES, or when minimum <= size <= maximum within LENGTH_EPS; a NONE_SIZE minimum never applies.
    // Usable: an existing pipe segment for the segment group; for a fitting group an existing type of a
    // pipe-fitting family of a part type the group places, with that part type's connectors (elbow,
    // transition and union 2, tee and wye 3, cross 4, cap 1). For a transition pass the larger of the two
    // sizes it joins.
    virtual rask::ElementId GetPreferredPartId(RoutingPreferenceRuleGroupType group,
                                               double nominalSize) const = 0;
};

} // namespace tolv
