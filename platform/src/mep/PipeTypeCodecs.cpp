/*
 * Translates pipe types between their in-memory state and the JSON record of a saved document, and
 * checks the rules against the elements they name. The write and read functions mirror each other
 * key by key, so a key added to one has to be added to the other. Reading tests what the record
 * itself can show, plus the uniqueness of the name; the check function then looks up the part of
 * each rule in the document. A static registration entry ties these functions to the "pipeType"
 * kind.
 */
#include "file/ElementKinds.h"
#include "mep/PipeType.h"
#include "model/Document.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/TolvCategoryUniIdentities.h"

namespace rask::host::file {

namespace {

// "pipeType": {"preferredJunctionType": 0, "rules": [{"group": 1, "partId": id, "criterion": {"minimum":
// mm, "maximum": mm}}]}, rules group by group in priority order, "criterion" absent for a rule without one.
// The pipe type's name is the element's name.
void WritePipeType(const ElementCore& core, Json::Value& record)
{
    const PipeTypeState& state = core.StateAs<PipeTypeState>();
    record["preferredJunctionType"] = state.junctionType;
    // The array is assigned before the loop, so a pipe type without rules still writes an empty
    // "rules" list, which the reader asks for unconditionally.
    Json::Value& rules = record["rules"] = Json::Value(Json::arrayValue);
    for (int group = 0; group < RoutingGroupCount; ++group) {
        for (const RoutingRule& rule : state.groups[group]) {
            Json::Value item(Json::objectValue);
            item["group"] = group;
            item["partId"] = ToJson(rule.GetMepPartId());
            // Just the criterion at index 0 is written, matching the reader, whose input holds one
            // size range. The missing key of a rule without a criterion becomes HasCriterion =
            // false again on reading.
            if (const tolv::IRoutingCriterion* criterion = rule.GetCriterion(0)) {
                Json::Value& sizes = item["criterion"] = Json::Value(Json::objectValue);
                sizes["minimum"] = criterion->GetMinimumSize();
                sizes["maximum"] = criterion->GetMaximumSize();
            }
            rules.append(item);
        }
    }
}

std::unique_ptr<ElementCore> ReadPipeType(FieldReader& record, ElementId id, ReadContext& context)
{
    auto state = std::make_unique<PipeTypeState>();
    // The common fields come first because the category and name tests below take their values
    // from the state.
    ReadCommonFields(record, *state, context);
    if (state->category != tolv::TolvCategoryUniIdentities::BICU_PIPE_TYPE) {
        record.FailField("category", L"must be the pipe type category " +
                                         tolv::TolvCategoryUniIdentities::BICU_PIPE_TYPE.GetGuidString());
    }
    if (state->name.empty()) {
        record.FailField("name", L"must name the pipe type");
    }
    // Earlier records are in the document already.
    if (const PipeType* other = FindOtherPipeTypeNamed(context.document, state->name)) {
        // With two records of the same name, the first one read is accepted and the second is
        // refused here, the message giving the id of the first.
        record.FailField("name",
                         L"is the name of another pipe type (element " + other->GetId().AsWString() + L")");
    }
    state->junctionType = record.Int("preferredJunctionType");
    if (!IsJunctionType(state->junctionType)) {
        record.FailField("preferredJunctionType", L"must be 0 (tee) or 1 (tap)");
    }
    const Json::Value& items = record.Array("rules");
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        FieldReader item(items[i], record.ItemPlace("rules", i));
        const int group = item.Int("group");
        // The group is tested as soon as it is read because it later serves as a bare index into
        // state->groups; 6 is the last group, so 7 has no place there.
        if (!IsRoutingGroup(group)) {
            item.FailField("group", L"must be a rule group from 0 to 6");
        }
        tolv::RoutingPreferenceRuleInput input;
        input.PartId = item.Id("partId");
        input.HasCriterion = item.Has("criterion");
        if (input.HasCriterion) {
            FieldReader criterion(item.Value("criterion"), item.Place("criterion"));
            input.MinimumSize = criterion.Number("minimum");
            input.MaximumSize = criterion.Number("maximum");
            // This has to follow the reading of both sizes, since a known key not yet asked for
            // would count as unread.
            criterion.RejectUnread();
            const CriterionRuleBreak broken = CheckCriterionRules(input.MinimumSize, input.MaximumSize);
            // A null field means the range keeps the rules; otherwise it is the key the failure is
            // reported on.
            if (broken.field) {
                criterion.FailField(broken.field, broken.rule);
            }
        }
        item.RejectUnread();
        // Appending keeps the file's order within the group, which is what restores the priority
        // order.
        state->groups[group].emplace_back(input);
    }
    return std::make_unique<PipeType>(&context.document, id, ElementClass::Model, std::move(state));
}

// Parts are checked the way the model can hold them: a deleted part (an id that names nothing) reads back,
// and so does a type whose family's part type changed since; a part of another kind is refused.
void CheckPipeType(const ElementCore& core, const Document& document, const std::wstring& where)
{
    const PipeTypeState& state = core.StateAs<PipeTypeState>();
    for (int group = 0; group < RoutingGroupCount; ++group) {
        for (const RoutingRule& rule : state.groups[group]) {
            const ElementId partId = rule.GetMepPartId();
            IElement* part = document.GetElement(partId);
            const std::wstring rulePlace =
                where + L": a rule of group " + std::to_wstring(group) + L" names part " + partId.AsWString();
            // Segment rules are held to more than the others: the id itself must be valid. In
            // other groups a rule whose id finds no element passes.
            if (group == static_cast<int>(tolv::RoutingPreferenceRuleGroupType::Segment)) {
                if (!partId.IsValid()) {
                    throw FormatError{where +
                                      L": a rule of group 0 names no part; it must name a pipe segment"};
                }
                if (part && !tolv::IMepCurveSegment::Cast(part)) {
                    throw FormatError{rulePlace + L", which is not a pipe segment"};
                }
            } else if (part && !IInstanceType::Cast(part)) {
                throw FormatError{rulePlace + L", which is not an instance type"};
            }
        }
    }
}

// Being a static object, the entry is registered during static initialization, without a call from
// elsewhere.
const ElementKindRegistration s_kinds{
    {"pipeType", IsKindOf<PipeType>, WritePipeType, ReadPipeType, CheckPipeType},
};

} // namespace

} // namespace rask::host::file
