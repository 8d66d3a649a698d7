/*
 * Checks presets, which hold an instance type, a base level and a level offset for a pair of
 * category and index. The three parts are set and read by separate static calls on the document,
 * and a document's presets share a single element. The fixture creates two levels and a family
 * with two types, and its helpers bundle the three calls so that a test can compare a whole preset
 * at once. Setting needs an open transaction. Reading needs none, and reports a part as absent
 * when it was not set or when the element it names is gone.
 */
#include "MepTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IFamily.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"
#include "vem/ILevel.h"

#include <optional>

using meptest::MepTest;
using rask::ElementId;
using rask::UniIdentity;
using Category = tolv::TolvCategoryUniIdentities;
using Presets = tolv::TolvElementPresetParameterUtils;

namespace {

// One preset as read back; an absent part is empty.
struct PresetRead
{
    std::optional<ElementId> type;
    std::optional<ElementId> level;
    std::optional<double> offset;
    // Two absent parts are equal, an absent part differs from a stored zero, and offsets are
    // compared exactly.
    bool operator==(const PresetRead& o) const
    {
        return type == o.type && level == o.level && offset == o.offset;
    }
};

// Google Test finds this function through the argument's type, so it must stay in the same
// namespace as PresetRead. A failed comparison then prints the ids and the offset, with a dash for
// an absent part to tell it from 0.
void PrintTo(const PresetRead& p, std::ostream* os)
{
    *os << "{type " << (p.type ? std::to_string(p.type->AsInt64()) : "-") << ", level "
        << (p.level ? std::to_string(p.level->AsInt64()) : "-") << ", offset "
        << (p.offset ? std::to_string(*p.offset) : "-") << "}";
}

class PresetTest : public MepTest
{
protected:
    void SetUp() override
    {
        MepTest::SetUp();
        // Ids are kept instead of pointers, since tests delete some of these elements and compare
        // the ids again after an undo.
        m_f1 = m_scene->AddLevel(L"F1", 0.0)->GetElementId();
        m_f2 = m_scene->AddLevel(L"F2", 3000.0)->GetElementId();
        rask::IFamily* elbow = m_scene->AddFamily(L"弯头", Category::BICU_PIPE_FITTING, {L"DN100", L"DN50"});
        m_dn100 = elbow->GetInstanceTypeByName(L"DN100")->GetElementId();
        m_dn50 = elbow->GetInstanceTypeByName(L"DN50")->GetElementId();
    }

    // A getter reports presence by its return value. The shared id is copied only after a true, so
    // what the type getter left in it cannot pass for the level.
    PresetRead Read(const UniIdentity& category, int index) const
    {
        PresetRead read;
        ElementId id;
        if (Presets::GetPresetInstanceType(Doc(), category, index, id)) {
            read.type = id;
        }
        if (Presets::GetPresetBaseLevel(Doc(), category, index, id)) {
            read.level = id;
        }
        double offset = 0.0;
        if (Presets::GetPresetBaseLevelOffset(Doc(), category, index, offset)) {
            read.offset = offset;
        }
        return read;
    }
    // The && chain stops at the first refusal, so a false result can leave earlier parts set and
    // later ones untried.
    bool SetAll(const UniIdentity& category, int index, const ElementId& type, const ElementId& level,
                double offset)
    {
        return Presets::SetPresetInstanceType(Doc(), category, index, type) &&
               Presets::SetPresetBaseLevel(Doc(), category, index, level) &&
               Presets::SetPresetBaseLevelOffset(Doc(), category, index, offset);
    }
    std::size_t PresetElementCount() const
    {
        return Doc()
            ->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_PRESET_PARAMETERS)
            .size();
    }

    ElementId m_f1;
    ElementId m_f2;
    ElementId m_dn100;
    ElementId m_dn50;
};

} // namespace

TEST_F(PresetTest, PresetsByCategoryAndIndexAreIndependentAndKeptInOneElement)
{
    const std::size_t before = Doc()->GetModelElementCount();
    {
        auto transaction = Start(L"预设");
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 0, m_dn100, m_f1, 150.0));
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 1, m_dn50, m_f2, -200.0));
        // Only the type: the other parts stay absent, not zero.
        ASSERT_TRUE(Presets::SetPresetInstanceType(Doc(), Category::BICU_PLUMBING_SPRINKLER, 0, m_dn50));
        // An offset of 0 is a value of its own.
        ASSERT_TRUE(Presets::SetPresetBaseLevelOffset(Doc(), Category::BICU_PLUMBING_SPRINKLER, 1, 0.0));
        ASSERT_TRUE(transaction->Commit());
    }
    // Eight setter calls over four pairs of category and index have added one element in total.
    EXPECT_EQ(PresetElementCount(), 1u);
    EXPECT_EQ(Doc()->GetModelElementCount(), before + 1);

    // Index 2 and the duct fitting category were not set, so they must read as empty and not
    // borrow from a neighbour.
    const struct
    {
        UniIdentity category;
        int index;
        PresetRead expected;
    } cases[] = {
        {Category::BICU_PIPE_FITTING, 0, {m_dn100, m_f1, 150.0}},
        {Category::BICU_PIPE_FITTING, 1, {m_dn50, m_f2, -200.0}},
        {Category::BICU_PIPE_FITTING, 2, {}},
        {Category::BICU_PLUMBING_SPRINKLER, 0, {m_dn50, std::nullopt, std::nullopt}},
        {Category::BICU_PLUMBING_SPRINKLER, 1, {std::nullopt, std::nullopt, 0.0}},
        {Category::BICU_HVAC_DUCT_FITTING, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Read(c.category, c.index), c.expected);
    }

    std::wstring familyName;
    std::wstring typeName;
    // The names depend on the stored type, so the call works here and fails below for a preset
    // that has just an offset.
    ASSERT_TRUE(Presets::GetPresetFamilyNameAndInstanceType(Doc(), Category::BICU_PIPE_FITTING, 1, familyName,
                                                            typeName));
    EXPECT_EQ(familyName, L"弯头");
    EXPECT_EQ(typeName, L"DN50");
    EXPECT_FALSE(Presets::GetPresetFamilyNameAndInstanceType(Doc(), Category::BICU_PLUMBING_SPRINKLER, 1,
                                                             familyName, typeName));
}

TEST_F(PresetTest, OutsideATransactionNothingIsSetAndNoPresetElementIsMade)
{
    const std::size_t before = Doc()->GetModelElementCount();
    // The setters are tried one by one, because SetAll would stop at the first refusal.
    EXPECT_FALSE(Presets::SetPresetInstanceType(Doc(), Category::BICU_PIPE_FITTING, 0, m_dn100));
    EXPECT_FALSE(Presets::SetPresetBaseLevel(Doc(), Category::BICU_PIPE_FITTING, 0, m_f1));
    EXPECT_FALSE(Presets::SetPresetBaseLevelOffset(Doc(), Category::BICU_PIPE_FITTING, 0, 10.0));
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    // A refused setter must not create the preset element on its way.
    EXPECT_EQ(PresetElementCount(), 0u);
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), PresetRead());
    EXPECT_FALSE(m_warnings->Messages().empty());

    // Once the element exists, a change outside a transaction is still refused.
    {
        auto transaction = Start();
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 0, m_dn100, m_f1, 10.0));
        ASSERT_TRUE(transaction->Commit());
    }
    // SetAll gets no further than the type here. The offset setter therefore has a call of its
    // own, with an index that has no preset yet.
    EXPECT_FALSE(SetAll(Category::BICU_PIPE_FITTING, 0, m_dn50, m_f2, 20.0));
    EXPECT_FALSE(Presets::SetPresetBaseLevelOffset(Doc(), Category::BICU_PIPE_FITTING, 5, 20.0));
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{m_dn100, m_f1, 10.0}));
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 5), PresetRead());
}

TEST_F(PresetTest, IdsOfTheWrongKindAreRefused)
{
    // With a transaction open, a refusal comes from the arguments and not from the lack of one.
    auto transaction = Start();
    // The level exists in the document, so the refusal rests on its kind. The reverse case, a type
    // given as a level, follows below.
    EXPECT_FALSE(Presets::SetPresetInstanceType(Doc(), Category::BICU_PIPE_FITTING, 0, m_f1));
    EXPECT_FALSE(Presets::SetPresetInstanceType(Doc(), Category::BICU_PIPE_FITTING, 0, ElementId::InvalidID));
    EXPECT_FALSE(Presets::SetPresetBaseLevel(Doc(), Category::BICU_PIPE_FITTING, 0, m_dn100));
    EXPECT_FALSE(Presets::SetPresetBaseLevel(nullptr, Category::BICU_PIPE_FITTING, 0, m_f1));
    EXPECT_FALSE(Presets::SetPresetBaseLevelOffset(nullptr, Category::BICU_PIPE_FITTING, 0, 1.0));
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), PresetRead());
    ElementId id;
    EXPECT_FALSE(Presets::GetPresetInstanceType(nullptr, Category::BICU_PIPE_FITTING, 0, id));
}

TEST_F(PresetTest, UndoRestoresThePreviousPresetAndRedoTheLaterOne)
{
    // A call makes one undo step. ASSERT_TRUE returns from the enclosing function, here the
    // lambda, which is why the lambda yields no value.
    const auto set = [this](const std::wstring& name, const ElementId& type, const ElementId& level,
                            double offset) {
        auto transaction = Start(name);
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 0, type, level, offset));
        ASSERT_TRUE(transaction->Commit());
    };
    set(L"预设一", m_dn100, m_f1, 100.0);
    set(L"预设二", m_dn50, m_f2, 250.0);
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"预设一", L"预设二"}));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{m_dn100, m_f1, 100.0}));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), PresetRead());
    // Going back past the first preset removes the element itself, not just its contents.
    EXPECT_EQ(PresetElementCount(), 0u);
    ASSERT_TRUE(Doc()->Redo());
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{m_dn50, m_f2, 250.0}));

    // A rolled-back change leaves the preset as it was.
    {
        auto transaction = Start();
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 0, m_dn100, m_f1, -1.0));
        // Index 7 is new, so the rollback has to remove an added preset as well as restore a
        // changed one.
        ASSERT_TRUE(Presets::SetPresetBaseLevelOffset(Doc(), Category::BICU_PIPE_FITTING, 7, 7.0));
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{m_dn50, m_f2, 250.0}));
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 7), PresetRead());
}

TEST_F(PresetTest, APresetNamingADeletedTypeOrLevelReadsAsAbsent)
{
    {
        auto transaction = Start();
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 0, m_dn50, m_f2, 300.0));
        ASSERT_TRUE(transaction->Commit());
    }
    {
        auto transaction = Start(L"删除");
        // The offset of 300 refers to no element and therefore outlasts both deletions.
        ASSERT_TRUE(Doc()->DeleteElement(m_dn50));
        ASSERT_TRUE(Doc()->DeleteElement(m_f2));
        // Already absent inside the deleting transaction.
        EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{std::nullopt, std::nullopt, 300.0}));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{std::nullopt, std::nullopt, 300.0}));
    std::wstring familyName;
    std::wstring typeName;
    EXPECT_FALSE(Presets::GetPresetFamilyNameAndInstanceType(Doc(), Category::BICU_PIPE_FITTING, 0,
                                                             familyName, typeName));

    // Deleting the family takes its types, and so the preset's type, with it.
    {
        auto transaction = Start();
        // DN50 is already deleted at this point, so the preset under index 1 uses DN100.
        ASSERT_TRUE(SetAll(Category::BICU_PIPE_FITTING, 1, m_dn100, m_f1, 0.0));
        ASSERT_TRUE(Doc()->DeleteElement(rask::IFamily::GetFamilyByName(Doc(), L"弯头")->GetElementId()));
        EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 1), (PresetRead{std::nullopt, m_f1, 0.0}));
        // The rollback leaves the deletion of DN50 and F2 as the latest step, which is what the
        // Undo below takes back.
        ASSERT_TRUE(transaction->Rollback());
    }

    ASSERT_TRUE(Doc()->Undo());
    // Type and level are present again without the preset being set anew.
    EXPECT_EQ(Read(Category::BICU_PIPE_FITTING, 0), (PresetRead{m_dn50, m_f2, 300.0}));
    ASSERT_TRUE(Presets::GetPresetFamilyNameAndInstanceType(Doc(), Category::BICU_PIPE_FITTING, 0, familyName,
                                                            typeName));
    EXPECT_EQ(typeName, L"DN50");
}
