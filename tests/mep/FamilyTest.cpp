/*
 * Exercises how a document keeps families and their instance types: lookup by name, refusal of
 * taken or empty names, and the exact return of elements after rollback, undo and redo. The
 * fixture adds two families to the scene, and the tests change them through transactions opened
 * with Start(); without one, creation must fail. Element counts show that a refused or rolled back
 * change leaves nothing behind. Types are compared as whole lists of names or ids, so a wrong
 * order fails as surely as a wrong entry.
 */
#include "MepTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IFamily.h"
#include "tolv/TolvCategoryUniIdentities.h"

using meptest::MepTest;
using rask::ElementId;
using rask::IFamily;
using rask::IInstanceType;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// Keeps the order the family gives and does not sort, so that comparing the result also checks the
// order. The family must not be null.
std::vector<std::wstring> TypeNames(const IFamily* family)
{
    std::vector<std::wstring> names;
    for (const IInstanceType* type : family->GetInstanceTypes()) {
        names.push_back(type->GetBasicInformation()->GetName());
    }
    return names;
}

// Ids can still be compared and looked up after their elements are deleted, which pointers to the
// types would not allow.
std::vector<ElementId> TypeIds(const IFamily* family)
{
    std::vector<ElementId> ids;
    for (const IInstanceType* type : family->GetInstanceTypes()) {
        ids.push_back(type->GetElementId());
    }
    return ids;
}

class FamilyTest : public MepTest
{
protected:
    void SetUp() override
    {
        MepTest::SetUp();
        // The sizes are deliberately out of numeric order. A failed ASSERT in SetUp keeps the test
        // body from running, so the tests use both families without checking them again.
        m_elbow = m_scene->AddFamily(L"弯头", Category::BICU_PIPE_FITTING, {L"DN100", L"DN50", L"DN80"});
        m_sprinkler = m_scene->AddFamily(L"喷头", Category::BICU_PLUMBING_SPRINKLER, {L"DN15"});
        ASSERT_NE(m_elbow, nullptr);
        ASSERT_NE(m_sprinkler, nullptr);
    }

    // Plain pointers that the fixture does not delete. Once a test has deleted a family, it looks
    // the family up again instead of using the member.
    IFamily* m_elbow = nullptr;
    IFamily* m_sprinkler = nullptr;
};

} // namespace

TEST_F(FamilyTest, FamiliesAndTypesAreFoundByNameAndTypesKeepTheirOrder)
{
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"弯头"), m_elbow);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"喷头"), m_sprinkler);
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"三通"), nullptr);
    EXPECT_EQ(IFamily::GetFamilyByName(nullptr, L"弯头"), nullptr);
    EXPECT_EQ(m_elbow->GetInstanceCategory(), Category::BICU_PIPE_FITTING);

    // Family order is the order of addition, not the order of the names.
    EXPECT_EQ(TypeNames(m_elbow), (std::vector<std::wstring>{L"DN100", L"DN50", L"DN80"}));
    IInstanceType* dn50 = m_elbow->GetInstanceTypeByName(L"DN50");
    ASSERT_NE(dn50, nullptr);
    EXPECT_EQ(dn50, m_elbow->GetInstanceTypes()[1]);
    EXPECT_EQ(dn50->GetFamilyId(), m_elbow->GetElementId());
    // A type belongs to its own family only.
    EXPECT_EQ(m_elbow->GetInstanceTypeByName(L"DN15"), nullptr);
    EXPECT_EQ(m_sprinkler->GetInstanceTypeByName(L"DN15")->GetFamilyId(), m_sprinkler->GetElementId());
}

// The transaction is open, so each refusal comes from the name and not from a missing transaction.
TEST_F(FamilyTest, TakenOrEmptyNamesAreRefusedAndChangeNothing)
{
    const std::size_t before = Doc()->GetModelElementCount();
    auto transaction = Start();
    EXPECT_EQ(IFamily::Create(Doc(), L"弯头", Category::BICU_PIPE_FITTING), nullptr);
    EXPECT_EQ(IFamily::Create(Doc(), L"", Category::BICU_PIPE_FITTING), nullptr);
    EXPECT_EQ(m_elbow->AddInstanceType(L"DN50"), nullptr);
    EXPECT_EQ(m_elbow->AddInstanceType(L""), nullptr);
    // Compared before the sprinkler gets its new type, which would raise the count.
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    EXPECT_EQ(TypeNames(m_elbow), (std::vector<std::wstring>{L"DN100", L"DN50", L"DN80"}));
    EXPECT_FALSE(m_warnings->Messages().empty());

    // The same type name in another family is not taken.
    IInstanceType* other = m_sprinkler->AddInstanceType(L"DN50");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(m_elbow->GetInstanceTypeByName(L"DN50")->GetFamilyId(), m_elbow->GetElementId());
    EXPECT_EQ(m_sprinkler->GetInstanceTypeByName(L"DN50"), other);
}

// The names used here are free and not empty, which leaves the missing transaction as the only
// reason to refuse.
TEST_F(FamilyTest, OutsideATransactionNothingIsMade)
{
    const std::size_t before = Doc()->GetModelElementCount();
    EXPECT_EQ(IFamily::Create(Doc(), L"三通", Category::BICU_PIPE_FITTING), nullptr);
    EXPECT_EQ(m_elbow->AddInstanceType(L"DN200"), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    EXPECT_EQ(m_elbow->GetInstanceTypes().size(), 3u);
    EXPECT_EQ(m_elbow->GetInstanceTypeByName(L"DN200"), nullptr);
}

TEST_F(FamilyTest, AFamilyMadeAndRolledBackIsGoneWithItsTypes)
{
    const std::size_t before = Doc()->GetModelElementCount();
    ElementId familyId;
    ElementId typeId;
    {
        auto transaction = Start();
        IFamily* tee = IFamily::Create(Doc(), L"三通", Category::BICU_PIPE_FITTING);
        ASSERT_NE(tee, nullptr);
        IInstanceType* type = tee->AddInstanceType(L"DN100");
        ASSERT_NE(type, nullptr);
        familyId = tee->GetElementId();
        typeId = type->GetElementId();
        // Within the open transaction the new family can already be found by name.
        EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"三通"), tee);
        // The ids were copied out before this, since tee and type must not be used once the
        // rollback has removed them.
        EXPECT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"三通"), nullptr);
    EXPECT_EQ(Doc()->GetElement(familyId), nullptr);
    EXPECT_EQ(Doc()->GetElement(typeId), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    EXPECT_EQ(IFamily::GetAllFamilies(Doc()).size(), 2u);
    // A rollback leaves no undo step, and neither does the set-up of the fixture.
    EXPECT_FALSE(Doc()->CanUndo());

    // The name is free again.
    auto transaction = Start();
    EXPECT_NE(IFamily::Create(Doc(), L"三通", Category::BICU_PIPE_FITTING), nullptr);
}

TEST_F(FamilyTest, DeletingAFamilyDeletesItsTypesAndUndoBringsThemBackInOrder)
{
    // Ids and count are taken while the family still exists; after the deletion m_elbow is not
    // used again.
    const std::vector<ElementId> typeIds = TypeIds(m_elbow);
    const ElementId familyId = m_elbow->GetElementId();
    const std::size_t before = Doc()->GetModelElementCount();
    {
        auto transaction = Start(L"删除族");
        ASSERT_TRUE(Doc()->DeleteElement(familyId));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"弯头"), nullptr);
    for (const ElementId& id : typeIds) {
        EXPECT_EQ(Doc()->GetElement(id), nullptr);
    }
    // Deleting the family alone takes four elements away: the family and its three types.
    EXPECT_EQ(Doc()->GetModelElementCount(), before - 1 - typeIds.size());
    // The one type left is DN15 of the sprinkler family.
    EXPECT_EQ(Doc()->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_INSTANCE_TYPE).size(),
              1u);

    ASSERT_TRUE(Doc()->Undo());
    IFamily* restored = IFamily::GetFamilyByName(Doc(), L"弯头");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetElementId(), familyId);
    // The types return with their old ids and in their old order, so references by id hold again
    // after the undo.
    EXPECT_EQ(TypeIds(restored), typeIds);
    EXPECT_EQ(TypeNames(restored), (std::vector<std::wstring>{L"DN100", L"DN50", L"DN80"}));
    EXPECT_EQ(Doc()->GetModelElementCount(), before);

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(IFamily::GetFamilyByName(Doc(), L"弯头"), nullptr);
    EXPECT_EQ(Doc()->GetElement(typeIds.front()), nullptr);
}

TEST_F(FamilyTest, UndoAndRedoOfAnAddedTypeAreExact)
{
    ElementId addedId;
    {
        auto transaction = Start(L"添加类型");
        IInstanceType* added = m_elbow->AddInstanceType(L"DN150");
        ASSERT_NE(added, nullptr);
        // Set in the same transaction as the type is added, so a single undo step covers both and
        // the redo has to restore the parameter too.
        ASSERT_TRUE(added->SetParameter(L"Size", L"150"));
        addedId = added->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"添加类型"}));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(TypeNames(m_elbow), (std::vector<std::wstring>{L"DN100", L"DN50", L"DN80"}));
    EXPECT_EQ(m_elbow->GetInstanceTypeByName(L"DN150"), nullptr);
    EXPECT_EQ(Doc()->GetElement(addedId), nullptr);

    ASSERT_TRUE(Doc()->Redo());
    // DN150 stands last because it was added last; sorted as text it would come second, right
    // after DN100.
    EXPECT_EQ(TypeNames(m_elbow), (std::vector<std::wstring>{L"DN100", L"DN50", L"DN80", L"DN150"}));
    // The type is looked up again instead of reusing the pointer from before the undo, and the id
    // check then proves it is the same element.
    IInstanceType* again = m_elbow->GetInstanceTypeByName(L"DN150");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetElementId(), addedId);
    EXPECT_EQ(again->GetParameter(L"Size"), L"150");
    EXPECT_EQ(again->GetParameters().size(), 1u);
}
