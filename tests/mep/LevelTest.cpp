/*
 * Checks how levels are ordered and found, and which level a started draw action gets. LevelUtils
 * lists levels by elevation, and the first of that list is the fallback when the work plane gives
 * no usable level. The draw action receives two values, a default level and an associated plane;
 * they agree unless a preset base level replaces the plane. The parameterized test covers the work
 * plane cases, and the last test covers the preset through deletion and undo.
 */
#include "MepTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IGenericElement.h"
#include "rask/IModelView.h"
#include "rask/IUiView.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"
#include "vem/ILevel.h"

#include <algorithm>

using meptest::MepTest;
using rask::ElementId;
using vem::ILevel;
using vem::LevelUtils;
using Category = tolv::TolvCategoryUniIdentities;
using Presets = tolv::TolvElementPresetParameterUtils;

namespace {

// Gives the names in the order of GetLevels, so that one comparison checks both which levels exist
// and how they are sorted.
std::vector<std::wstring> LevelNames(rask::IDocument* document)
{
    std::vector<std::wstring> names;
    for (const ILevel* level : LevelUtils::GetLevels(document)) {
        names.push_back(level->GetBasicInformation()->GetName());
    }
    return names;
}

using LevelTest = MepTest;

} // namespace

TEST_F(LevelTest, LevelsComeLowestFirstAndFollowTheirElevation)
{
    // Made out of elevation order; two at the same elevation keep the order they were made in.
    m_scene->AddLevel(L"F2", 3000.0);
    m_scene->AddLevel(L"F1", 0.0);
    m_scene->AddLevel(L"B1", -3500.0);
    m_scene->AddLevel(L"F1a", 0.0);
    ILevel* roof = m_scene->AddLevel(L"RF", 9000.0);
    // F1 and F1a share elevation 0, and F1 leads because it was made first.
    EXPECT_EQ(LevelNames(Doc()), (std::vector<std::wstring>{L"B1", L"F1", L"F1a", L"F2", L"RF"}));

    {
        auto transaction = Start(L"修改标高");
        // -5000 lies below B1 at -3500, so the roof moves from last place to first. The list
        // follows the current elevation, not the one the level was made with.
        ASSERT_TRUE(roof->SetElevation(-5000.0));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(LevelNames(Doc()), (std::vector<std::wstring>{L"RF", L"B1", L"F1", L"F1a", L"F2"}));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(roof->GetElevation(), 9000.0);
    EXPECT_EQ(LevelNames(Doc()), (std::vector<std::wstring>{L"B1", L"F1", L"F1a", L"F2", L"RF"}));

    // Outside a transaction the elevation stays.
    EXPECT_FALSE(roof->SetElevation(1.0));
    EXPECT_EQ(roof->GetElevation(), 9000.0);
}

TEST_F(LevelTest, LevelsAreFoundByNameInTheirOwnDocumentOnly)
{
    ILevel* first = m_scene->AddLevel(L"F1", 0.0);
    ILevel* second = m_scene->AddLevel(L"F2", 3000.0);
    // A generic element with a level-like name: the lookup by name must not return it, nor may it
    // appear in the list.
    m_scene->AddElement(L"F3", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    EXPECT_EQ(LevelUtils::GetLevelByName(Doc(), L"F1"), first);
    EXPECT_EQ(LevelUtils::GetLevelByName(Doc(), L"F2"), second);
    EXPECT_EQ(LevelUtils::GetLevelByName(Doc(), L"F3"), nullptr);
    EXPECT_EQ(LevelUtils::GetLevelByName(nullptr, L"F1"), nullptr);
    EXPECT_TRUE(LevelUtils::GetLevels(nullptr).empty());

    rask::testing::SceneBuilder other(L"另一个项目");
    other.AddLevel(L"F9", 100.0);
    EXPECT_EQ(LevelUtils::GetLevelByName(other.GetDocument(), L"F1"), nullptr);
    EXPECT_EQ(LevelNames(other.GetDocument()), (std::vector<std::wstring>{L"F9"}));
    EXPECT_EQ(LevelNames(Doc()), (std::vector<std::wstring>{L"F1", L"F2"}));
}

// This fixture adds no levels of its own, so the list must be empty after the refusal.
TEST_F(LevelTest, ALevelMadeOutsideATransactionIsRefused)
{
    EXPECT_EQ(ILevel::Create(Doc(), L"F1", 0.0), nullptr);
    EXPECT_TRUE(LevelUtils::GetLevels(Doc()).empty());
    EXPECT_FALSE(m_warnings->Messages().empty());
}

namespace {

// What the work plane is set to before the action starts. SecondLevel needs withLevels, since the
// test reads levels.at(1), which throws on an empty list.
enum class WorkPlane
{
    None,
    SecondLevel,
    NotALevel,
    DeletedLevel
};

// One row of the table below. Rows that give only four values leave highestFirst at false.
struct DefaultLevelCase
{
    const char* name;
    bool withLevels;
    WorkPlane workPlane;
    // Index into the levels (F1, F2, F3, lowest first); -1: none.
    int expected;
    // The levels are made highest first, so that the first made is not the first level.
    bool highestFirst = false;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// DefaultLevelCase. Failures then show the case name instead of raw bytes.
void PrintTo(const DefaultLevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultLevelTest : public MepTest, public ::testing::WithParamInterface<DefaultLevelCase>
{};

} // namespace

TEST_P(DefaultLevelTest, AStartedActionPlacesOnTheWorkPlaneLevelElseTheFirstLevel)
{
    const DefaultLevelCase& c = GetParam();
    std::vector<ElementId> levels;
    if (c.withLevels) {
        std::vector<std::pair<std::wstring, double>> made{{L"F1", 0.0}, {L"F2", 3000.0}, {L"F3", 6000.0}};
        if (c.highestFirst) {
            std::reverse(made.begin(), made.end());
        }
        for (const auto& [name, elevation] : made) {
            levels.push_back(m_scene->AddLevel(name, elevation)->GetElementId());
        }
        // Brings the ids back to lowest first, so that expected means the same level in either
        // order. Made as F3, F2, F1, the ids are turned round to F1, F2, F3, and index 0 is F1
        // again.
        if (c.highestFirst) {
            std::reverse(levels.begin(), levels.end());
        }
    }
    // ASSERT_TRUE returns only from this lambda, so after a failure here the test still goes on.
    const auto setWorkPlane = [&](const ElementId& id) { ASSERT_TRUE(m_scene->SetWorkPlane(id)); };
    switch (c.workPlane) {
    case WorkPlane::None:
        break;
    case WorkPlane::SecondLevel:
        setWorkPlane(levels.at(1));
        break;
    case WorkPlane::NotALevel:
        setWorkPlane(
            m_scene->AddElement(L"参照平面", rask::BuiltInCategoryUniIdentities::BICU_REFERENCE_PLANE)
                ->GetElementId());
        break;
    case WorkPlane::DeletedLevel: {
        // At -1000 this level would be the lowest of all, so falling back to F1 also proves that
        // the deleted level is out of the list. Its id is not added to levels, which keeps the
        // indices of the others.
        const ElementId gone = m_scene->AddLevel(L"临时", -1000.0)->GetElementId();
        setWorkPlane(gone);
        auto transaction = Start();
        ASSERT_TRUE(Doc()->DeleteElement(gone));
        ASSERT_TRUE(transaction->Commit());
        break;
    }
    }

    StartDrawAction(Category::BICU_PIPE_FITTING, 0, true);
    // -1 stands for the invalid id, which the action must get when the document has no level, even
    // if a work plane is set.
    const ElementId expected = c.expected < 0 ? ElementId::InvalidID : levels.at(c.expected);
    EXPECT_EQ(m_draw.defaultLevel, expected);
    EXPECT_EQ(m_draw.associatedPlane, expected);
    if (c.expected < 0) {
        EXPECT_FALSE(m_draw.defaultLevel.IsValid());
    }
}

// LowestLevelMadeLast tells elevation order from creation order: F1 is made last and must still be
// chosen. The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLevelTest,
    ::testing::Values(DefaultLevelCase{"WorkPlaneIsALevel", true, WorkPlane::SecondLevel, 1},
                      DefaultLevelCase{"NoWorkPlane", true, WorkPlane::None, 0},
                      DefaultLevelCase{"LowestLevelMadeLast", true, WorkPlane::None, 0, true},
                      DefaultLevelCase{"WorkPlaneIsALevelMadeHighestFirst", true, WorkPlane::SecondLevel, 1,
                                       true},
                      DefaultLevelCase{"WorkPlaneIsNotALevel", true, WorkPlane::NotALevel, 0},
                      DefaultLevelCase{"WorkPlaneLevelDeleted", true, WorkPlane::DeletedLevel, 0},
                      DefaultLevelCase{"NoLevels", false, WorkPlane::None, -1},
                      DefaultLevelCase{"NoLevelsWorkPlaneNotALevel", false, WorkPlane::NotALevel, -1}),
    [](const ::testing::TestParamInfo<DefaultLevelCase>& info) { return std::string(info.param.name); });

TEST_F(LevelTest, ThePresetBaseLevelWinsWhileItExists)
{
    const ElementId f1 = m_scene->AddLevel(L"F1", 0.0)->GetElementId();
    const ElementId f2 = m_scene->AddLevel(L"F2", 3000.0)->GetElementId();
    {
        auto transaction = Start(L"预设");
        // The preset is stored for this category together with index 2, and the actions below must
        // ask for both to get it.
        ASSERT_TRUE(Presets::SetPresetBaseLevel(Doc(), Category::BICU_PIPE_FITTING, 2, f2));
        ASSERT_TRUE(transaction->Commit());
    }

    StartDrawAction(Category::BICU_PIPE_FITTING, 2, true);
    EXPECT_EQ(m_draw.associatedPlane, f2);
    // The preset replaces only the associated plane; the default level is still the lowest one,
    // F1.
    EXPECT_EQ(m_draw.defaultLevel, f1);

    // Another preset index or category has no base level of its own.
    StartDrawAction(Category::BICU_PIPE_FITTING, 1, true);
    EXPECT_EQ(m_draw.associatedPlane, f1);
    StartDrawAction(Category::BICU_PLUMBING_SPRINKLER, 2, true);
    EXPECT_EQ(m_draw.associatedPlane, f1);

    {
        auto transaction = Start(L"删除标高");
        ASSERT_TRUE(Doc()->DeleteElement(f2));
        ASSERT_TRUE(transaction->Commit());
    }
    // With F2 deleted, the preset no longer applies and the plane falls back to F1.
    StartDrawAction(Category::BICU_PIPE_FITTING, 2, true);
    EXPECT_EQ(m_draw.associatedPlane, f1);

    // The undo brings F2 back under the same id, and the preset takes effect again without being
    // set a second time.
    ASSERT_TRUE(Doc()->Undo());
    StartDrawAction(Category::BICU_PIPE_FITTING, 2, true);
    EXPECT_EQ(m_draw.associatedPlane, f2);
}
