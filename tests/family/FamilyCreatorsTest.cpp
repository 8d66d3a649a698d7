/*
 * Runs five element creators through one parameterised test, then checks what makes a creator
 * refuse, how levels are found by name and which categories count as devices. In the parameterised
 * test the fixture builds an input from a fresh family and the level set up by the base fixture.
 * The element made from it is committed, saved to a file and looked up by id in a second document
 * read from that file. KindOf's array and the case table share nothing but a number, so their
 * order has to stay in step.
 */
#include "FamilyTestSupport.h"

#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNode.h"
#include "tolv/IMepInstance.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <functional>

using familytest::FamilyTest;
using familytest::ParseJson;
using familytest::ReadBytes;
using familytest::Utf8;
using rask::ElementId;
using rask::UniIdentity;
using rask::Vector3d;
using tolv::IMepInstance;
using tolv::MepInstanceInput;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// Which of the five kinds an element is; -1 when none or more than one.
int KindOf(rask::IElement* element)
{
    // The position in this array is the number that CreatorCase::kind holds, for example 3 for a
    // duct fitting. A new kind goes at the end, or the numbers in the table move with it, and the
    // loop bound below grows too.
    const bool kinds[] = {
        tolv::IPipeFitting::Cast(element) != nullptr, tolv::ICableTrayFitting::Cast(element) != nullptr,
        tolv::IConduitFitting::Cast(element) != nullptr, tolv::IDuctFitting::Cast(element) != nullptr,
        tolv::IMepDevice::Cast(element) != nullptr};
    // -1 means no match yet and -2 more than one. With matches at 3 and 4 the value goes -1, 3,
    // -2, and a further match leaves it at -2 because it is no longer -1.
    int kind = -1;
    for (int i = 0; i < 5; ++i) {
        if (kinds[i]) {
            kind = kind == -1 ? i : -2;
        }
    }
    // Both failures become -1, which no case expects, so an element that answers to two interfaces
    // fails the test just as one that answers to none.
    return kind < 0 ? -1 : kind;
}

// One row of the table: kind is compared with KindOf, fileKind with the "kind" text of the saved
// record. The lambdas in create name IMepInstance* as their return type, which gives the five
// creators one signature.
struct CreatorCase
{
    const char* name;
    UniIdentity category;
    int kind;
    const char* fileKind;
    std::function<IMepInstance*(const MepInstanceInput&)> create;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CreatorCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const CreatorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CreatorTest : public FamilyTest, public ::testing::WithParamInterface<CreatorCase>
{
protected:
    // Adds a family to the scene on each call, so a test calls it once and reuses the result. The
    // family is given a single type name, and the type at the front of its list is the one placed.
    MepInstanceInput Input(const UniIdentity& category)
    {
        rask::IFamily* family = m_scene->AddFamily(L"族", category, {L"标准"});
        MepInstanceInput input;
        input.Document = Doc();
        input.InstanceTypeId = family->GetInstanceTypes().front()->GetElementId();
        // The name must match the one in FamilyTest::SetUp to the letter, space included, or the
        // id is invalid and the creators return null.
        input.LevelId = vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层 1");
        input.CategoryUid = category;
        input.Position = Vector3d(2500.0, 5000.0, 0.0);
        return input;
    }
};

} // namespace

TEST_P(CreatorTest, EachCreatorMakesItsOwnKindThatIsDrawnSavedAndRead)
{
    const CreatorCase& c = GetParam();
    const MepInstanceInput input = Input(c.category);
    // Outside a transaction nothing is made.
    EXPECT_EQ(c.create(input), nullptr);

    // Declared outside the block because the id is what links the element to its saved record and
    // to its copy in the second document.
    ElementId id;
    {
        auto transaction = Start(L"布置");
        IMepInstance* instance = c.create(input);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(KindOf(instance), c.kind);
        EXPECT_EQ(instance->GetBasicInformation()->GetCategoryUid(), c.category);
        EXPECT_EQ(instance->GetPosition(), Vector3d(2500.0, 5000.0, 0.0));
        EXPECT_EQ(instance->GetConnectorManager()->GetConnectorCount(), 2);
        // The element must have a shape with something in it before the commit, so drawing cannot
        // depend on the transaction ending.
        const rask::IGraphicsElementShape* shape =
            instance->GetElementModelShape()->GetGraphicsElementShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_GT(shape->GetChildrenCount(), 0);
        // The dispatcher makes the same kind for the category.
        IMepInstance* dispatched = tolv::TolvFamilyUtils::CreateTolvInstance(input);
        // This is a second element from the same input, at the same position. Both are committed,
        // which is why the saved record is searched by id and not by kind or place.
        ASSERT_NE(dispatched, nullptr);
        EXPECT_EQ(KindOf(dispatched), c.kind);
        id = instance->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }

    std::wstring error;
    const std::wstring path = TempFile(L"项目.tolv");
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), path, error)) << Utf8(error);
    // Counting the matches matters: the check inside the loop would pass unnoticed if no record
    // had the id. Exactly one record must have it.
    int records = 0;
    const Json::Value saved = ParseJson(ReadBytes(path));
    for (const Json::Value& record : saved["elements"]) {
        if (record["id"].asInt64() == id.AsInt64()) {
            EXPECT_EQ(record["kind"].asString(), c.fileKind);
            ++records;
        }
    }
    EXPECT_EQ(records, 1);
    rask::OwnerPtr<rask::IDocument> read = rask::IDocumentManager::ReadDocumentFile(path, error);
    ASSERT_NE(read, nullptr) << Utf8(error);
    // The id from the first document finds the element in the second one, so saving and reading
    // must keep ids as they are.
    rask::IElement* copy = read->GetElement(id);
    EXPECT_EQ(KindOf(copy), c.kind);
    ASSERT_NE(IMepInstance::Cast(copy), nullptr);
    EXPECT_EQ(IMepInstance::Cast(copy)->GetPosition(), Vector3d(2500.0, 5000.0, 0.0));
    EXPECT_NE(copy->GetElementModelShape()->GetGraphicsElementShape(), nullptr);
}

// The numbers 0 to 4 follow the order of the array in KindOf. The last lambda turns each name into
// the end of the test's name, so names must be unique and hold only characters GoogleTest allows,
// as in Kinds/CreatorTest with the ending DuctFitting.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CreatorTest,
    ::testing::Values(CreatorCase{"PipeFitting", Category::BICU_PIPE_FITTING, 0, "pipeFitting",
                                  [](const MepInstanceInput& input) -> IMepInstance* {
                                      return tolv::IPipeFitting::Create(input);
                                  }},
                      CreatorCase{"CableTrayFitting", Category::BICU_CABLETRAY_FITTING, 1, "cableTrayFitting",
                                  [](const MepInstanceInput& input) -> IMepInstance* {
                                      return tolv::ICableTrayFitting::Create(input);
                                  }},
                      CreatorCase{"ConduitFitting", Category::BICU_CONDUIT_FITTING, 2, "conduitFitting",
                                  [](const MepInstanceInput& input) -> IMepInstance* {
                                      return tolv::IConduitFitting::Create(input);
                                  }},
                      CreatorCase{"DuctFitting", Category::BICU_HVAC_DUCT_FITTING, 3, "ductFitting",
                                  [](const MepInstanceInput& input) -> IMepInstance* {
                                      return tolv::IDuctFitting::Create(input);
                                  }},
                      CreatorCase{"Device", Category::BICU_PLUMBING_PUMP, 4, "mepDevice",
                                  [](const MepInstanceInput& input) -> IMepInstance* {
                                      return tolv::IMepDevice::Create(input);
                                  }}),
    [](const ::testing::TestParamInfo<CreatorCase>& info) { return std::string(info.param.name); });

// Gives the creators an unknown level, then an id that is not a type's, then no document.
TEST_F(FamilyTest, ACreatorNeedsAKnownTypeAndLevel)
{
    rask::IFamily* family = m_scene->AddFamily(L"弯头", Category::BICU_PIPE_FITTING, {L"标准"});
    MepInstanceInput input;
    input.Document = Doc();
    input.InstanceTypeId = family->GetInstanceTypes().front()->GetElementId();
    input.LevelId = vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层 2");
    // The scene holds only "楼层 1", so this lookup fails and leaves the invalid id that the first
    // call needs.
    EXPECT_FALSE(input.LevelId.IsValid());
    // Opened before the calls, so that a missing transaction cannot be the reason for the null
    // results.
    auto transaction = Start(L"布置");
    // Taken after the family is added. The same count at the end shows that a refused call leaves
    // no half-made element behind.
    const std::size_t before = Doc()->GetModelElementCount();
    EXPECT_EQ(tolv::IDuctFitting::Create(input), nullptr);
    input.LevelId = vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层 1");
    // The family's own id belongs to an existing element, but not to an instance type. The level
    // is valid again by now.
    input.InstanceTypeId = family->GetElementId();
    EXPECT_EQ(tolv::IConduitFitting::Create(input), nullptr);
    input.Document = nullptr;
    EXPECT_EQ(tolv::ICableTrayFitting::Create(input), nullptr);
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
}

TEST_F(FamilyTest, LevelsAreFoundByName)
{
    vem::ILevel* second = m_scene->AddLevel(L"楼层 2", 3000.0);
    EXPECT_EQ(vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层 2"), second->GetElementId());
    const ElementId first = vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层 1");
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(vem::ILevel::Cast(Doc()->GetElement(first))->GetElevation(), 0.0);
    // The text lacks the space, so it is a different name: the lookup does not ignore blanks. A
    // null document also gives an invalid id and not a crash.
    EXPECT_FALSE(vem::LevelUtils::GetLevelIdByName(Doc(), L"楼层1").IsValid());
    EXPECT_FALSE(vem::LevelUtils::GetLevelIdByName(nullptr, L"楼层 1").IsValid());
}

TEST(DeviceCategoryTest, EquipmentAndAccessoriesAreDevicesCurvesFittingsAndSystemsAreNot)
{
    struct Case
    {
        UniIdentity category;
        bool device;
    };
    // The name alone does not decide: the fire fighting equipment category is expected not to be a
    // device, and neither is the default identity.
    const Case cases[] = {
        {Category::BICU_PLUMBING_PUMP, true},
        {Category::BICU_PLUMBING_SPRINKLER, true},
        {Category::BICU_PIPE_ACCESSORY, true},
        {Category::BICU_HVAC_DUCT_VALVE, true},
        {Category::BICU_HVAC_AIR_TERMINAL, true},
        {Category::BICU_ELECTRICAL_LIGHTING_FIXTURE, true},
        {Category::BICU_ELECTRICAL_CIRCUITBREAKER, true},
        {Category::BICU_PIPE_CURVE, false},
        {Category::BICU_HVAC_FLEX_DUCTS, false},
        {Category::BICU_ELECTRICAL_WIRE, false},
        {Category::BICU_PIPE_FITTING, false},
        {Category::BICU_CABLETRAY_FITTING, false},
        {Category::BICU_PIPE_INSULATION, false},
        {Category::BICU_PIPING_SYSTEM, false},
        {Category::BICU_MODEL_GROUP, false},
        {Category::BICU_PLUMBING_FIRE_FIGHTING_EQUIPMENT, false},
        {Category::BICU_SPACE, false},
        {UniIdentity(), false},
    };
    for (const Case& c : cases) {
        // Adds the category to any failure message, as the two checks below are the same for each
        // row and both functions must agree.
        SCOPED_TRACE(Utf8(c.category.GetDebugString()));
        EXPECT_EQ(tolv::DeviceUtils::IsDeviceCategory(c.category), c.device);
        EXPECT_EQ(tolv::TolvFamilyUtils::IsDeviceCategory(c.category), c.device);
    }
}
