/*
 * Checks pipe types and the routing preferences they carry: rules that map a pipe size to a
 * segment or fitting type within a group. A shared fixture builds one scene with a rule-less pipe
 * type, and each of its tests then writes rules through a manager, looks parts up by size or lists
 * the available types. Writes need an open transaction, so tests either commit and compare
 * document snapshots, or let the transaction go out of scope to roll the scene back. Refused
 * writes are judged by return value, warning text and an unchanged snapshot. A separate table at
 * the end covers the tolerant comparison helper.
 */
#include "MepTestSupport.h"

#include "rask/Constants.h"
#include "rask/IFamily.h"
#include "rask/testing/DocumentComparison.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"
#include "tolv/TolvFittingUtils.h"
#include "tolv/TolvMathUtils.h"
#include "vem/ILevel.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using meptest::kInf;
using meptest::kNaN;
using meptest::MepTest;
using rask::ElementId;
using rask::testing::DocumentSnapshot;
using tolv::IPipeType;
using tolv::IRoutingCriterion;
using tolv::IRoutingPreferenceManager;
using tolv::RoutingPreferenceManagerInput;
using tolv::RoutingPreferenceRuleInput;
using Group = tolv::RoutingPreferenceRuleGroupType;
using Part = tolv::FittingPartType;

namespace {

// NONE and ALL stand in the minimum slot of a rule in place of a diameter. With NONE the rule does
// not apply even when the maximum is 1000; with ALL it applies at size 500 although the maximum is
// 0.
constexpr double NONE = IRoutingCriterion::NONE_SIZE;
constexpr double ALL = IRoutingCriterion::ALL_SIZES;
// Slack at both ends of a size range. The lookup cases step EPS / 2 outside a range, which still
// matches, and 2 * EPS outside, which does not.
constexpr double EPS = rask::Constants::LENGTH_EPS;

// The second field, true here, says that the rule has a size criterion; the stored rule then
// reports one criterion holding these two sizes.
RoutingPreferenceRuleInput Rule(const ElementId& part, double minimum, double maximum)
{
    return {part, true, minimum, maximum};
}

// With the flag false the rule stores no criterion and fits whatever size is asked for. The two
// zeros are placeholders: the setter also takes NaN and -5 there.
RoutingPreferenceRuleInput Everywhere(const ElementId& part)
{
    return {part, false, 0.0, 0.0};
}

// Only the nominal size varies between entries; the third field is derived from it, so Size(20)
// holds 20, 20 and 22.
tolv::MepCurveSizeInput Size(double nominal)
{
    return {nominal, nominal, nominal + 2.0, 0.0, 0.0, 1};
}

// Two segments; one fitting family of each part type the groups place, a tap, a tee with two connectors, a
// duct elbow and a pipe fitting without a part type. Families are made out of name order.
class RoutingPreferenceTest : public MepTest
{
protected:
    // The base set-up goes first because the steps below build through the inherited m_scene. The
    // order of the AddFittingFamily calls matters as well: the test of types by category expects
    // the fitting types in exactly this order.
    void SetUp() override
    {
        MepTest::SetUp();
        m_steel = m_scene->AddPipeSegment(L"钢管", 0.0015, L"", {Size(15), Size(20), Size(25)});
        m_copper = m_scene->AddPipeSegment(L"铜管", 0.001, L"", {Size(20), Size(32)});
        // Type names are deliberately out of order: index 0 is 甲2 and index 1 is 甲1. A list sorted
        // by type name would therefore differ from one in family order.
        m_elbowA = m_scene->AddFittingFamily(L"弯头甲", Part::Elbow, {L"甲2", L"甲1"});
        m_elbowB = m_scene->AddFittingFamily(L"弯头乙", Part::Elbow, {L"乙1", L"乙2"});
        m_tee = m_scene->AddFittingFamily(L"三通", Part::Tee, {L"三通1"});
        m_wye = m_scene->AddFittingFamily(L"斜三通", Part::Wye, {L"斜1"});
        m_tap = m_scene->AddFittingFamily(L"分支", Part::Tap, {L"分支1"});
        // A tee by part type but with the connectors of an elbow. A junction rule may name it, yet
        // the lookup passes over it.
        m_twoPortTee = m_scene->AddFittingFamily(L"两口三通", Part::Tee, {L"两口1"},
                                                 tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING,
                                                 rask::testing::SceneBuilder::DefaultConnectors(Part::Elbow));
        m_cross = m_scene->AddFittingFamily(L"四通", Part::Cross, {L"四通1"});
        m_transition = m_scene->AddFittingFamily(L"过渡件", Part::Transition, {L"过渡1", L"过渡2"});
        m_union = m_scene->AddFittingFamily(L"活接", Part::Union, {L"活接1"});
        m_cap = m_scene->AddFittingFamily(L"管帽", Part::Cap, {L"管帽1"});
        // Has the right part type for an elbow rule but the duct category, so an elbow rule that
        // names it must be refused on the category.
        m_ductElbow = m_scene->AddFittingFamily(L"风管弯头", Part::Elbow, {L"风1"},
                                                tolv::TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING);
        // Belongs to no rule group, so the fitting lists leave it out, while the list by category
        // still holds it.
        m_undefined = m_scene->AddFittingFamily(L"无类型管件", Part::Undefined, {L"无1"});
        m_level = m_scene->AddLevel(L"标高1", 0.0);
        m_pipeType = m_scene->AddPipeType(L"标准");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use these two pointers without checking them.
        ASSERT_NE(m_pipeType, nullptr);
        ASSERT_NE(m_level, nullptr);
    }

    // The index follows the order in which the type names were given to AddFittingFamily, not
    // their sorted order. An index past the end throws from at() instead of reading outside the
    // list.
    ElementId TypeId(const rask::IFamily* family, std::size_t index = 0) const
    {
        return family->GetInstanceTypes().at(index)->GetElementId();
    }
    IRoutingPreferenceManager* Manager() const { return m_pipeType->GetRoutingPreferenceManager(); }
    // Renders the document as text, so comparing two snapshots also catches changes outside the
    // manager under test, such as a stray element.
    std::wstring Snapshot() const { return DocumentSnapshot::Of(Doc()).ToText(); }

    // The fixture does not delete these pointers. GoogleTest builds a new fixture object for each
    // test, so they start as null and SetUp fills them again.
    tolv::IMepCurveSegment* m_steel = nullptr;
    tolv::IMepCurveSegment* m_copper = nullptr;
    rask::IFamily* m_elbowA = nullptr;
    rask::IFamily* m_elbowB = nullptr;
    rask::IFamily* m_tee = nullptr;
    rask::IFamily* m_wye = nullptr;
    rask::IFamily* m_tap = nullptr;
    rask::IFamily* m_twoPortTee = nullptr;
    rask::IFamily* m_cross = nullptr;
    rask::IFamily* m_transition = nullptr;
    rask::IFamily* m_union = nullptr;
    rask::IFamily* m_cap = nullptr;
    rask::IFamily* m_ductElbow = nullptr;
    rask::IFamily* m_undefined = nullptr;
    vem::ILevel* m_level = nullptr;
    IPipeType* m_pipeType = nullptr;
};

// Keeps the order and any duplicates, so comparing the result with an expected list checks the
// sequence as well as the content. The entries must not be null.
std::vector<std::wstring> Names(const std::vector<rask::IInstanceType*>& types)
{
    std::vector<std::wstring> names;
    for (const rask::IInstanceType* type : types) {
        names.push_back(type->GetBasicInformation()->GetName());
    }
    return names;
}

} // namespace

// One transaction stays open from the creation through the refused calls, so those refusals come
// from the arguments. After the commit, a call with good arguments is refused for want of a
// transaction.
TEST_F(RoutingPreferenceTest, APipeTypeIsANamedModelElementOfItsOwnCategoryWithoutRules)
{
    // SetUp has already filled the document, so the counts are compared with this starting value
    // rather than with a fixed number.
    const std::size_t before = Doc()->GetModelElementCount();
    auto transaction = Start();
    IPipeType* made = IPipeType::Create(Doc(), L"消防");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before + 1);
    rask::IElement* element = made->GetElement();
    EXPECT_EQ(element, Doc()->GetElement(made->GetElementId()));
    EXPECT_EQ(IPipeType::Cast(element), made);
    EXPECT_EQ(IPipeType::Cast(static_cast<const rask::IElement*>(element)), made);
    // An element must cast to its own interface alone; a pipe type taken for a segment, curve,
    // instance, instance type or family would end up in code meant for those.
    EXPECT_EQ(tolv::IMepCurveSegment::Cast(element), nullptr);
    EXPECT_EQ(tolv::IMepCurve::Cast(element), nullptr);
    EXPECT_EQ(tolv::IMepInstance::Cast(element), nullptr);
    EXPECT_EQ(rask::IInstanceType::Cast(element), nullptr);
    EXPECT_EQ(rask::IFamily::Cast(element), nullptr);
    const std::vector<rask::IElement*> others = {m_steel, m_tee, m_tee->GetInstanceTypes().front(), m_level};
    for (rask::IElement* other : others) {
        EXPECT_EQ(IPipeType::Cast(other), nullptr);
    }
    // Cast is called above with both const and non-const pointers; the typed null settles which of
    // them is meant.
    EXPECT_EQ(IPipeType::Cast(static_cast<rask::IElement*>(nullptr)), nullptr);
    EXPECT_EQ(made->GetName(), L"消防");
    EXPECT_EQ(element->GetBasicInformation()->GetCategoryUid(),
              tolv::TolvCategoryUniIdentities::BICU_PIPE_TYPE);
    EXPECT_EQ(made->GetGraphicsElementShape(), nullptr);
    EXPECT_EQ(made->GetConnectorManager()->GetConnectorCount(), 0);

    const IRoutingPreferenceManager* manager = made->GetRoutingPreferenceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(static_cast<const IPipeType*>(made)->GetRoutingPreferenceManager(), manager);
    EXPECT_EQ(manager->GetPreferredJunctionType(), 0);
    // The loop runs one step past each end on purpose: -1 and 7 are groups that SetRules refuses,
    // and reading them must give no rules and a null rule.
    for (int group = -1; group <= 7; ++group) {
        EXPECT_EQ(manager->GetNumberOfRules(static_cast<Group>(group)), 0);
        EXPECT_EQ(manager->GetRule(static_cast<Group>(group), 0), nullptr);
    }
    // Queries for pipes and fittings do not see it.
    for (const rask::UniIdentity& category : {tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE,
                                              tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING}) {
        for (rask::IElement* found : Doc()->GetElementsByCategory(category)) {
            EXPECT_EQ(IPipeType::Cast(found), nullptr);
        }
    }

    struct Refused
    {
        const char* name;
        rask::IDocument* document;
        std::wstring typeName;
        std::wstring warning;
    };
    const Refused refused[] = {
        {"no document", nullptr, L"乙", L"document为空"},
        {"empty name", Doc(), L"", L"管道类型名称不能为空"},
        {"name taken", Doc(), L"标准", L"已有同名管道类型：标准"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that a message left by the one before cannot satisfy the check.
        m_warnings->Clear();
        EXPECT_EQ(IPipeType::Create(c.document, c.typeName), nullptr);
        EXPECT_TRUE(m_warnings->Contains(c.warning));
    }
    // Renaming keeps names unique just as creation does: 标准 already belongs to the pipe type made
    // in SetUp.
    EXPECT_FALSE(element->GetBasicInformation()->SetName(L"标准"));
    EXPECT_TRUE(m_warnings->Contains(L"已有同名管道类型：标准"));
    ASSERT_TRUE(transaction->Commit());
    m_warnings->Clear();
    // The document is valid and no pipe type is called 乙, which leaves the missing transaction as
    // the reason for the refusal. The final count of before + 1 shows that no refused call left an
    // element behind.
    EXPECT_EQ(IPipeType::Create(Doc(), L"乙"), nullptr);
    EXPECT_TRUE(m_warnings->Contains(L"在事务之外创建模型元素被拒绝"));
    EXPECT_EQ(Doc()->GetModelElementCount(), before + 1);
}

// Each bad write runs in its own transaction, so the value and not the missing transaction causes
// the refusal. It must return false, warn, leave the snapshot equal and add no undo step.
TEST_F(RoutingPreferenceTest, RefusedWritesLeaveTheManagerAsItWasWithAWarning)
{
    const ElementId elbow = TypeId(m_elbowA);
    // Starts with junction type 1 and one rule in each of two groups, so a refused write that
    // cleared or replaced something would show in the snapshot.
    IPipeType* existing = m_scene->AddPipeType(
        L"已有规则", 1,
        {{Group::Elbow, {Rule(elbow, 15, 25)}}, {Group::Segment, {Rule(m_steel->GetElementId(), 15, 25)}}});
    ASSERT_NE(existing, nullptr);
    IRoutingPreferenceManager* manager = existing->GetRoutingPreferenceManager();
    const ElementId steel = m_steel->GetElementId();
    // The elbow group is valid and the cross group is not, because it names an elbow type. Storing
    // groups one at a time could leave the elbow half applied; the snapshot demands all or
    // nothing.
    RoutingPreferenceManagerInput halfBad;
    halfBad.Rules[Group::Elbow] = {{elbow, ALL, 0.0}};
    halfBad.Rules[Group::Cross] = {{elbow, ALL, 0.0}};
    RoutingPreferenceManagerInput badJunction;
    badJunction.PreferredJunctionType = 2;
    RoutingPreferenceManagerInput badGroup;
    // The rule list is empty, so the group number itself is the reason for refusal.
    badGroup.Rules[static_cast<Group>(9)] = {};

    struct Case
    {
        const char* name;
        // The lambdas below capture by reference, so the manager, the ids and the input records
        // must outlive the table; they are locals declared before it in the same function.
        std::function<bool()> write;
        std::wstring warning;
    };
    // Several cases sit just outside what is accepted: junction types 0 and 1 are taken, so -1 and
    // 2 are tried. A maximum of 50 - 1e-6 under a minimum of 50 is refused, while the test of
    // accepted writes stores 50 - 1e-10.
    const std::vector<Case> cases = {
        {"junction type 2", [&] { return manager->SetPreferredJunctionType(2); }, L"首选连接类型无效：2"},
        {"junction type -1", [&] { return manager->SetPreferredJunctionType(-1); }, L"首选连接类型无效：-1"},
        {"group 7", [&] { return manager->SetRules(static_cast<Group>(7), {}); }, L"布管规则分组无效：7"},
        {"group -1", [&] { return manager->SetRules(static_cast<Group>(-1), {}); }, L"布管规则分组无效：-1"},
        {"NaN minimum", [&] { return manager->SetRules(Group::Elbow, {Rule(elbow, kNaN, 20)}); },
         L"数值不是有限数，被拒绝：布管规则尺寸"},
        {"infinite maximum", [&] { return manager->SetRules(Group::Elbow, {Rule(elbow, 15, kInf)}); },
         L"数值不是有限数，被拒绝：布管规则尺寸"},
        {"minimum -0.5", [&] { return manager->SetRules(Group::Elbow, {Rule(elbow, -0.5, 20)}); },
         L"布管规则尺寸无效：minimum"},
        {"maximum below 0", [&] { return manager->SetRules(Group::Elbow, {Rule(elbow, ALL, -1)}); },
         L"布管规则尺寸无效：maximum"},
        {"maximum below a diameter minimum",
         [&] { return manager->SetRules(Group::Elbow, {Rule(elbow, 50, 50 - 1e-6)}); },
         L"布管规则尺寸无效：maximum"},
        {"segment rule without part",
         [&] { return manager->SetRules(Group::Segment, {Rule(ElementId::InvalidID, ALL, 0)}); },
         L"管段规则的构件不是管段"},
        {"segment rule naming a family type",
         [&] {
             // The first rule is good and the second is not, so this also shows that a list is
             // refused as a whole rather than stored up to the bad rule.
             return manager->SetRules(Group::Segment, {Rule(steel, 15, 20), Rule(elbow, 15, 20)});
         },
         L"管段规则的构件不是管段"},
        {"elbow rule naming a tee type",
         [&] { return manager->SetRules(Group::Elbow, {Rule(TypeId(m_tee), ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"elbow rule naming a duct elbow",
         [&] { return manager->SetRules(Group::Elbow, {Rule(TypeId(m_ductElbow), ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"elbow rule naming a fitting without part type",
         [&] { return manager->SetRules(Group::Elbow, {Rule(TypeId(m_undefined), ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"cap rule naming a segment", [&] { return manager->SetRules(Group::Cap, {Rule(steel, ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"junction rule naming a level",
         [&] { return manager->SetRules(Group::Junction, {Rule(m_level->GetElementId(), ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"junction rule naming nothing",
         [&] { return manager->SetRules(Group::Junction, {Rule(ElementId(999999), ALL, 0)}); },
         L"管件规则的构件不是此分组的管件类型"},
        {"record with junction type 2", [&] { return manager->ApplyInput(badJunction); },
         L"首选连接类型无效：2"},
        {"record with one bad group of two", [&] { return manager->ApplyInput(halfBad); },
         L"管件规则的构件不是此分组的管件类型"},
        {"record with group 9", [&] { return manager->ApplyInput(badGroup); }, L"布管规则分组无效：9"},
    };
    // Taken once, before the loop, so a change that slipped through in one case would also fail
    // the cases after it.
    const std::wstring before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        auto transaction = Start();
        EXPECT_FALSE(c.write());
        EXPECT_TRUE(WarnedAbout(c.warning)) << rask::StringUtil::ToString(c.warning);
        EXPECT_EQ(Snapshot(), before);
        ASSERT_TRUE(transaction->Commit());
        // Committing a transaction in which nothing changed must not add an undo step. The list
        // being empty also shows that building the scene left none.
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    }

    // Outside a transaction, even a write of what the manager holds.
    const std::vector<Case> outside = {
        {"same junction type", [&] { return manager->SetPreferredJunctionType(1); }, L""},
        {"same rules", [&] { return manager->SetRules(Group::Segment, {Rule(steel, 15, 25)}); }, L""},
        {"other rules", [&] { return manager->SetRules(Group::Cap, {Rule(TypeId(m_cap), ALL, 0)}); }, L""},
    };
    // The warning column is not read here, since these cases share the one message checked below.
    for (const Case& c : outside) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        EXPECT_FALSE(c.write());
        EXPECT_TRUE(m_warnings->Contains(L"在事务之外修改模型元素被拒绝"));
        EXPECT_EQ(Snapshot(), before);
    }
}

// Three snapshots mark the states: empty, set after the first commit and applied after the second.
// Undo and redo must reproduce their text exactly.
TEST_F(RoutingPreferenceTest, AcceptedWritesAreUndoneAndRedoneExactly)
{
    const ElementId elbow = TypeId(m_elbowA);
    const ElementId tap = TypeId(m_tap);
    const std::wstring empty = Snapshot();

    auto transaction = Start(L"布管");
    EXPECT_TRUE(Manager()->SetPreferredJunctionType(1));
    EXPECT_TRUE(Manager()->SetRules(
        Group::Segment, {Rule(m_steel->GetElementId(), 15, 25), Rule(m_copper->GetElementId(), 20, 32)}));
    // The edges the setters take: a maximum below the minimum by less than the tolerance, "无", "全部" with
    // a maximum of 0, no part, a tap for a junction and sizes that are not read without a criterion.
    EXPECT_TRUE(Manager()->SetRules(Group::Elbow, {Rule(elbow, 50, 50 - 1e-10),
                                                   Rule(elbow, NONE, 0),
                                                   Rule(ElementId::InvalidID, ALL, 0),
                                                   {TypeId(m_elbowB), false, kNaN, -5}}));
    // The setter checks whether a part belongs to the group, not whether the lookup could use it:
    // both of these are stored, although GetPreferredPartId skips a tap and a two-port tee.
    EXPECT_TRUE(
        Manager()->SetRules(Group::Junction, {Rule(tap, ALL, 300), Rule(TypeId(m_twoPortTee), 15, 15)}));
    EXPECT_TRUE(m_warnings->Messages().empty());
    ASSERT_EQ(Manager()->GetNumberOfRules(Group::Elbow), 4);
    const tolv::IRoutingPreferenceRule* first = Manager()->GetRule(Group::Elbow, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMepPartId(), elbow);
    ASSERT_EQ(first->GetNumberOfCriteria(), 1);
    // Compared exactly, because sizes must come back as written: the maximum of 50 - 1e-10 is not
    // raised to match the minimum.
    EXPECT_EQ(first->GetCriterion(0)->GetMinimumSize(), 50.0);
    EXPECT_EQ(first->GetCriterion(0)->GetMaximumSize(), 50 - 1e-10);
    EXPECT_EQ(first->GetCriterion(1), nullptr);
    EXPECT_EQ(first->GetCriterion(-1), nullptr);
    // The rule entered without a criterion: its NaN and -5 must not turn up as one, so the count
    // is 0 and index 0 gives null.
    const tolv::IRoutingPreferenceRule* last = Manager()->GetRule(Group::Elbow, 3);
    EXPECT_EQ(last->GetNumberOfCriteria(), 0);
    EXPECT_EQ(last->GetCriterion(0), nullptr);
    EXPECT_EQ(Manager()->GetRule(Group::Elbow, 4), nullptr);
    EXPECT_EQ(Manager()->GetRule(Group::Elbow, -1), nullptr);
    ASSERT_TRUE(transaction->Commit());
    const std::wstring set = Snapshot();
    EXPECT_NE(set, empty);

    // The record replaces the groups it holds and the junction type; the others stay.
    RoutingPreferenceManagerInput input;
    // A nonzero Reserved must not keep the record from being applied.
    input.Reserved = 77;
    input.PreferredJunctionType = 0;
    // Elbow goes from four rules to two and Cap from none to one. Segment and Junction are absent
    // from the record and keep their two rules each.
    input.Rules[Group::Elbow] = {{TypeId(m_elbowB, 1), 15, 20}, {ElementId::InvalidID, NONE, 0}};
    input.Rules[Group::Cap] = {{TypeId(m_cap), ALL, 0}};
    input.Rules[Group::Union] = {};
    transaction = Start(L"应用");
    EXPECT_TRUE(Manager()->ApplyInput(input));
    ASSERT_TRUE(transaction->Commit());
    const std::wstring applied = Snapshot();
    EXPECT_EQ(Manager()->GetPreferredJunctionType(), 0);
    EXPECT_EQ(Manager()->GetNumberOfRules(Group::Segment), 2);
    EXPECT_EQ(Manager()->GetNumberOfRules(Group::Junction), 2);
    ASSERT_EQ(Manager()->GetNumberOfRules(Group::Elbow), 2);
    EXPECT_EQ(Manager()->GetRule(Group::Elbow, 0)->GetMepPartId(), TypeId(m_elbowB, 1));
    EXPECT_EQ(Manager()->GetRule(Group::Elbow, 1)->GetCriterion(0)->GetMinimumSize(), NONE);
    EXPECT_EQ(Manager()->GetNumberOfRules(Group::Cap), 1);
    // One step per commit, named after its transaction: the four writes of the first one are
    // undone together.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"布管", L"应用"}));

    // Steps come off in reverse order, so the first undo gives the state called set and the second
    // the one called empty. Two redos lead back to applied.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Snapshot(), set);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Snapshot(), empty);
    ASSERT_TRUE(Doc()->Redo());
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Snapshot(), applied);

    // Rolled back, and writes of what the manager holds, which leave no undo step.
    {
        // Leaving this block destroys the transaction without a commit, which must take back both
        // writes even though each returned true.
        auto rolledBack = Start();
        EXPECT_TRUE(Manager()->SetRules(Group::Segment, {}));
        EXPECT_TRUE(Manager()->SetPreferredJunctionType(1));
    }
    EXPECT_EQ(Snapshot(), applied);
    transaction = Start(L"不变");
    // Writing the values already held counts as success and returns true, but the commit that
    // follows must leave the undo list at two steps.
    EXPECT_TRUE(Manager()->ApplyInput(input));
    EXPECT_TRUE(Manager()->SetPreferredJunctionType(0));
    EXPECT_TRUE(Manager()->SetRules(Group::Cap, {Rule(TypeId(m_cap), ALL, 0)}));
    ASSERT_TRUE(transaction->Commit());
    EXPECT_EQ(Doc()->GetUndoStepNames().size(), 2u);
}

// Rules are tried in list order. One is passed over when its size range does not fit or its part
// is missing, deleted or no longer suited to the group; the first one left gives the result, and
// InvalidID means that there was none.
TEST_F(RoutingPreferenceTest, TheLookupGivesTheFirstApplyingRuleWithAUsablePart)
{
    // The number in each name follows the type name: a1 is 甲1 at index 1 and a2 is 甲2 at index 0.
    const ElementId a1 = TypeId(m_elbowA, 1);
    const ElementId a2 = TypeId(m_elbowA, 0);
    const ElementId b1 = TypeId(m_elbowB);
    // Both names hold the same value; none marks a rule without a part, invalid an expected lookup
    // that finds nothing.
    const ElementId none = ElementId::InvalidID;
    const ElementId invalid = ElementId::InvalidID;
    struct Case
    {
        const char* name;
        Group group;
        std::vector<RoutingPreferenceRuleInput> rules;
        double size;
        ElementId expected;
        // Run after the rules are set, before the lookup.
        std::function<void()> change = nullptr;
    };
    // Ranges include both ends. At size 32 the steel rule for 15 to 25 does not fit, and the
    // copper rule for 20 to 32 does, exactly at its upper end. At size 30 the first rule, 15 to
    // 25, fails and the one for all sizes takes over.
    const std::vector<Case> cases = {
        {"first applying rule wins", Group::Elbow, {Rule(a1, 15, 25), Rule(a2, ALL, 0)}, 20, a1},
        {"the next when the first does not apply",
         Group::Elbow,
         {Rule(a1, 15, 25), Rule(a2, ALL, 0)},
         30,
         a2},
        {"lower end within the tolerance", Group::Elbow, {Rule(a1, 15, 25)}, 15 - EPS / 2, a1},
        {"upper end within the tolerance", Group::Elbow, {Rule(a1, 15, 25)}, 25 + EPS / 2, a1},
        {"beyond the upper end", Group::Elbow, {Rule(a1, 15, 25)}, 25 + 2 * EPS, invalid},
        {"below the lower end", Group::Elbow, {Rule(a1, 15, 25)}, 15 - 2 * EPS, invalid},
        {"无 never applies", Group::Elbow, {Rule(a1, NONE, 1000), Rule(b1, 15, 25)}, 20, b1},
        {"全部 applies whatever the maximum", Group::Elbow, {Rule(a1, ALL, 0)}, 500, a1},
        {"no criterion applies everywhere", Group::Elbow, {Everywhere(a2)}, 1e6, a2},
        {"a rule without part is skipped", Group::Elbow, {Rule(none, ALL, 0), Rule(b1, ALL, 0)}, 20, b1},
        {"a deleted part is skipped",
         Group::Elbow,
         {Rule(a1, ALL, 0), Rule(b1, ALL, 0)},
         20,
         b1,
         [&] { ASSERT_TRUE(Doc()->DeleteElement(a1)); }},
        {"a type whose family is no elbow any more is skipped",
         Group::Elbow,
         {Rule(a1, ALL, 0), Rule(b1, ALL, 0)},
         20,
         b1,
         [&] { ASSERT_TRUE(tolv::TolvFamilyUtils::SetFittingPartType(m_elbowA, Part::Cap)); }},
        {"no applying rule", Group::Elbow, {Rule(a1, 15, 25), Rule(a2, NONE, 0)}, 40, invalid},
        {"tap and two-port tee skipped for the tee",
         Group::Junction,
         {Rule(TypeId(m_tap), ALL, 0), Rule(TypeId(m_twoPortTee), ALL, 0), Rule(TypeId(m_tee), ALL, 0)},
         50,
         TypeId(m_tee)},
        {"a wye is a junction", Group::Junction, {Rule(TypeId(m_wye), 40, 60)}, 50, TypeId(m_wye)},
        {"only a tap gives none", Group::Junction, {Everywhere(TypeId(m_tap))}, 50, invalid},
        {"cross", Group::Cross, {Rule(TypeId(m_cross), 15, 100)}, 100, TypeId(m_cross)},
        // A transition between 20 and 32 is looked up by 32.
        {"transition by the larger size",
         Group::Transition,
         {Rule(TypeId(m_transition, 0), 15, 25), Rule(TypeId(m_transition, 1), 25, 50)},
         32,
         TypeId(m_transition, 1)},
        {"union", Group::Union, {Rule(TypeId(m_union), ALL, 0)}, 25, TypeId(m_union)},
        {"cap", Group::Cap, {Everywhere(TypeId(m_cap))}, 25, TypeId(m_cap)},
        {"segment by size",
         Group::Segment,
         {Rule(m_steel->GetElementId(), 15, 25), Rule(m_copper->GetElementId(), 20, 32)},
         32,
         m_copper->GetElementId()},
        {"a deleted segment is skipped",
         Group::Segment,
         {Rule(m_steel->GetElementId(), ALL, 0), Rule(m_copper->GetElementId(), ALL, 0)},
         20,
         m_copper->GetElementId(),
         [&] { ASSERT_TRUE(Doc()->DeleteElement(m_steel->GetElementId())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Never committed, so the end of each pass rolls back the rules and whatever change did.
        // Without that, the case that deletes a1 would break the following one, which names a1 in
        // its rules.
        auto transaction = Start();
        // The rules must go in before change runs, because SetRules refuses a part that does not
        // fit the group; a part can only become unusable after it has been stored.
        ASSERT_TRUE(Manager()->SetRules(c.group, c.rules));
        if (c.change) {
            // An ASSERT that fails inside the lambda returns from the lambda alone, so the lookup
            // below still runs and may report a second failure.
            c.change();
        }
        EXPECT_EQ(Manager()->GetPreferredPartId(c.group, c.size), c.expected);
    }
    EXPECT_EQ(Manager()->GetPreferredPartId(static_cast<Group>(7), 20), invalid);
}

// Follows the whole path from a pipe to its pipe type, on to that type's rules and finally to a
// fitting type. A gap at any of these points must give null.
TEST_F(RoutingPreferenceTest, APipeFindsItsFittingTypeThroughItsPipeType)
{
    const IPipeType* hot =
        m_scene->AddPipeType(L"热水", 0, {{Group::Elbow, {Rule(TypeId(m_elbowB, 1), 15, 50)}}});
    ASSERT_NE(hot, nullptr);
    tolv::IPipe* typed = m_scene->AddPipe(rask::Vector3d(0, 0, 0), rask::Vector3d(1000, 0, 0), 25,
                                          m_level->GetElementId(), hot->GetElementId());
    // Made without a pipe type. The document does hold 标准, but the pipe must not fall back to it.
    tolv::IPipe* plain = m_scene->AddPipe(rask::Vector3d(0, 1000, 0), rask::Vector3d(1000, 1000, 0), 25);
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typed->GetBasicInformation()->GetTypeId(), hot->GetElementId());
    EXPECT_EQ(IPipeType::GetPipeTypeOf(typed), hot);
    EXPECT_EQ(IPipeType::GetPipeTypeOf(plain), nullptr);
    EXPECT_EQ(IPipeType::GetPipeTypeOf(nullptr), nullptr);

    rask::IInstanceType* found = tolv::TolvFittingUtils::GetPipeFittingInstanceType(typed, Group::Elbow, 25);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetElementId(), TypeId(m_elbowB, 1));
    EXPECT_EQ(found->GetFamilyId(), m_elbowB->GetElementId());
    // Size 60 lies above the rule's range of 15 to 50. The next line fails for another reason:
    // this pipe type has no junction rules.
    EXPECT_EQ(tolv::TolvFittingUtils::GetPipeFittingInstanceType(typed, Group::Elbow, 60), nullptr);
    EXPECT_EQ(tolv::TolvFittingUtils::GetPipeFittingInstanceType(typed, Group::Junction, 25), nullptr);
    EXPECT_EQ(tolv::TolvFittingUtils::GetPipeFittingInstanceType(plain, Group::Elbow, 25), nullptr);
    EXPECT_EQ(tolv::TolvFittingUtils::GetPipeFittingInstanceType(nullptr, Group::Elbow, 25), nullptr);

    // A pipe whose type is deleted has none; the undo gives it back.
    auto transaction = Start(L"删除");
    ASSERT_TRUE(Doc()->DeleteElement(hot->GetElementId()));
    ASSERT_TRUE(transaction->Commit());
    // Deleting the type leaves the pipe in place; only the link from pipe to type no longer
    // resolves.
    EXPECT_EQ(IPipeType::GetPipeTypeOf(typed), nullptr);
    EXPECT_EQ(tolv::TolvFittingUtils::GetPipeFittingInstanceType(typed, Group::Elbow, 25), nullptr);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_NE(tolv::TolvFittingUtils::GetPipeFittingInstanceType(typed, Group::Elbow, 25), nullptr);
}

// Sorting is by family name, not type name: 弯头乙 comes before 弯头甲 because 乙 has the lower code
// point, while 甲2 stays ahead of 甲1 as in its family. Tap and two-port tee are listed under
// Junction although the lookup skips them; the duct elbow and the fitting without a part type
// appear nowhere.
TEST_F(RoutingPreferenceTest, TheFittingListsHoldTheGroupsPipeFittingTypesByFamilyName)
{
    struct Case
    {
        Group group;
        std::vector<std::wstring> names;
    };
    // Families in code-point order of their names, each family's types in family order.
    const Case cases[] = {
        {Group::Segment, {}},
        {Group::Elbow, {L"乙1", L"乙2", L"甲2", L"甲1"}},
        {Group::Junction, {L"三通1", L"两口1", L"分支1", L"斜1"}},
        {Group::Cross, {L"四通1"}},
        {Group::Transition, {L"过渡1", L"过渡2"}},
        {Group::Union, {L"活接1"}},
        {Group::Cap, {L"管帽1"}},
        {static_cast<Group>(7), {}},
        {static_cast<Group>(-1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        // Vector equality also checks the order, and the two group values out of range must give
        // an empty list.
        EXPECT_EQ(Names(tolv::TolvFittingUtils::GetPipeFittingInstanceTypes(Doc(), c.group)), c.names);
    }
    EXPECT_TRUE(tolv::TolvFittingUtils::GetPipeFittingInstanceTypes(nullptr, Group::Elbow).empty());
}

TEST_F(RoutingPreferenceTest, TypesByCategoryArePipeTypesForPipesAndFamilyTypesOtherwise)
{
    IPipeType* second = m_scene->AddPipeType(L"给水");
    // Puts a real pipe into the queried category, so the check below would fail if pipes were
    // returned along with their types.
    m_scene->AddPipe(rask::Vector3d(0, 0, 0), rask::Vector3d(1000, 0, 0), 25, ElementId::InvalidID,
                     second->GetElementId());
    // The query names the category of the pipes, whereas the pipe types themselves carry
    // BICU_PIPE_TYPE. The answer therefore cannot come from matching each type's own category.
    const std::vector<rask::IElement*> pipeTypes =
        tolv::TolvDocumentUtils::GetTypesByCategory(Doc(), tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE);
    EXPECT_EQ(pipeTypes, (std::vector<rask::IElement*>{m_pipeType, second}));

    // Families in id order (the order they were made), each family's types in family order.
    std::vector<std::wstring> fittingTypes;
    for (rask::IElement* type : tolv::TolvDocumentUtils::GetTypesByCategory(
             Doc(), tolv::TolvCategoryUniIdentities::BICU_HVAC_DUCT_FITTING)) {
        fittingTypes.push_back(type->GetBasicInformation()->GetName());
    }
    EXPECT_EQ(fittingTypes, (std::vector<std::wstring>{L"风1"}));
    // The vector is used again for the second category, so the duct type must be removed first.
    fittingTypes.clear();
    for (rask::IElement* type : tolv::TolvDocumentUtils::GetTypesByCategory(
             Doc(), tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING)) {
        fittingTypes.push_back(type->GetBasicInformation()->GetName());
    }
    // Here 弯头甲 comes before 弯头乙 and 斜1 before 分支1, the reverse of the fitting lists, since
    // families follow creation order instead of name order. The fitting without a part type is
    // included and the duct elbow is not.
    EXPECT_EQ(fittingTypes,
              (std::vector<std::wstring>{L"甲2", L"甲1", L"乙1", L"乙2", L"三通1", L"斜1", L"分支1", L"两口1",
                                         L"四通1", L"过渡1", L"过渡2", L"活接1", L"管帽1", L"无1"}));
    EXPECT_TRUE(
        tolv::TolvDocumentUtils::GetTypesByCategory(nullptr, tolv::TolvCategoryUniIdentities::BICU_PIPE_CURVE)
            .empty());
}

// The comparison holds when a falls short of b by no more than the tolerance. With 1e-9, a
// shortfall of 1e-10 passes and one of 1e-8 does not. NaN on either side gives false however wide
// the tolerance, and minus infinity stays below 1 even with 1e9.
TEST(TolvMathUtilsTest, GreaterOrEqualWithinTheToleranceAndNeverForNaN)
{
    struct Case
    {
        double a;
        double b;
        double tolerance;
        bool expected;
    };
    const Case cases[] = {
        {2, 1, 0, true},     {1, 1, 0, true},     {1 - 1e-10, 1, 1e-9, true}, {1 - 1e-8, 1, 1e-9, false},
        {kNaN, 1, 1, false}, {1, kNaN, 1, false}, {kInf, 1, 0, true},         {-kInf, 1, 1e9, false},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the three inputs are streamed to tell which row failed.
        EXPECT_EQ(tolv::TolvMathUtils::IsGreaterOrEqualThan(c.a, c.b, c.tolerance), c.expected)
            << c.a << " " << c.b << " " << c.tolerance;
    }
}
