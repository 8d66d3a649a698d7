/*
 * Checks the slopes kept in a project's pipe settings and the part type kept on a fitting family.
 * Slopes sit in an ordered container that compares with a tolerance, reached through a settings
 * object that a project has without any caller creating it. A part type is written to the family
 * and a placed fitting answers with its family's current value, so changing the family or loading
 * over it reaches fittings already placed. Changes need an open transaction. The last test takes
 * both areas, together with pipe segments, through rollback, undo and redo by comparing document
 * snapshots.
 */
#include "MepTestSupport.h"

#include "TestFiles.h"
#include "rask/IDocumentManager.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/KefBuilder.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipeSettings.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <functional>
#include <limits>
#include <vector>

using meptest::kInf;
using meptest::kNaN;
using meptest::MepTest;
using rask::OwnerPtr;
using tolv::FittingPartType;
using tolv::IPipeSettings;
using tolv::TolvFamilyUtils;

namespace {

// Takes begin and end from two separate calls, which works because GetSlopes refers to the stored
// container instead of returning a copy. The vector keeps the container's order and can be
// compared with a braced list.
std::vector<double> Slopes(const IPipeSettings* settings)
{
    return std::vector<double>(settings->GetSlopes().begin(), settings->GetSlopes().end());
}

class PipeSettingsTest : public MepTest
{
protected:
    IPipeSettings* Settings() const { return IPipeSettings::GetPipeSettings(Doc()); }
    // Gives the document's state as text, so comparing two of them can also catch a change that
    // the test does not name.
    std::wstring Snapshot() const { return rask::testing::DocumentSnapshot::Of(Doc()).ToText(); }
};

} // namespace

// The rows pin the tolerance between 0.0000009 and 0.0000011: 0.0010009 still deletes 0.001, and
// 0.0010011 does not. Where two stored slopes are in reach, the nearer one goes: 0.0010007 is
// 0.0000007 from 0.001 and 0.0000005 from 0.0010012, so the upper one is deleted.
TEST_F(PipeSettingsTest, SlopesAreFiniteAboveZeroAndFurtherApartThanTheTolerance)
{
    struct Case
    {
        const char* name;
        std::vector<double> stored;
        bool add; // else delete
        // For a deletion this is a key to look up, not a slope to store. That is why 0 may delete
        // 4e-7 but is refused as an addition.
        double value;
        bool done;
        std::vector<double> after;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {"0.0015 beside 0.001", {0.001}, true, 0.0015, true, {0.001, 0.0015}, nullptr},
        {"0.0010000005 is 0.001", {0.001}, true, 0.0010000005, false, {0.001}, L"已有此坡度"},
        {"0", {0.001}, true, 0.0, false, {0.001}, L"坡度必须大于0"},
        {"negative", {0.001}, true, -0.01, false, {0.001}, L"坡度必须大于0"},
        {"NaN", {0.001}, true, kNaN, false, {0.001}, L"数值不是有限数，被拒绝：坡度"},
        {"infinity", {0.001}, true, kInf, false, {0.001}, L"数值不是有限数，被拒绝：坡度"},
        {"minus infinity", {0.001}, true, -kInf, false, {0.001}, L"数值不是有限数，被拒绝：坡度"},
        {"4e-7 deleted by 0", {4e-7, 0.01}, false, 0.0, true, {0.01}, nullptr},
        {"deleted within the tolerance", {0.001, 0.02}, false, 0.0010009, true, {0.02}, nullptr},
        {"not deleted beyond the tolerance", {0.001}, false, 0.0010011, false, {0.001}, L"没有此坡度"},
        {"between two: the nearer upper", {0.001, 0.0010012}, false, 0.0010007, true, {0.001}, nullptr},
        {"between two: the nearer lower", {0.001, 0.0010012}, false, 0.0010005, true, {0.0010012}, nullptr},
        {"NaN deletes nothing", {0.001}, false, kNaN, false, {0.001}, L"数值不是有限数，被拒绝：坡度"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene per row gives it a document of its own, so slopes and undo steps do not carry
        // over.
        rask::testing::SceneBuilder scene(rask::StringUtil::ToWString(c.name));
        ASSERT_TRUE(scene.AddPipeSlopes(c.stored));
        IPipeSettings* settings = IPipeSettings::GetPipeSettings(scene.GetDocument());
        ASSERT_NE(settings, nullptr);
        m_warnings->Clear();
        OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(scene.GetDocument(), L"坡度");
        EXPECT_EQ(c.add ? settings->AddSlope(c.value) : settings->DeleteSlope(c.value), c.done);
        // Read before the commit: the change has to be visible inside the transaction, in
        // ascending order.
        EXPECT_EQ(Slopes(settings), c.after);
        if (c.warning) {
            EXPECT_TRUE(m_warnings->Contains(c.warning)) << rask::StringUtil::ToString(c.warning);
        } else {
            EXPECT_TRUE(m_warnings->Messages().empty());
        }
        ASSERT_TRUE(transaction->Commit());
        // A refused call must not leave a step, even though its transaction is committed.
        EXPECT_EQ(scene.GetDocument()->GetUndoStepNames().size(), c.done ? 1u : 0u);
    }
    // Outside a transaction the settings do not change.
    ASSERT_NE(Settings(), nullptr);
    m_warnings->Clear();
    EXPECT_FALSE(Settings()->AddSlope(0.01));
    // The scene helper succeeds although no transaction is opened here, and stores 0.01. The
    // deletion below therefore has a matching slope and can fail only for want of a transaction.
    EXPECT_TRUE(m_scene->AddPipeSlopes({0.01}));
    EXPECT_FALSE(Settings()->DeleteSlope(0.01));
    EXPECT_EQ(m_warnings->Count(L"在事务之外修改模型元素被拒绝"), 2);
    EXPECT_EQ(Slopes(Settings()), std::vector<double>{0.01});
}

TEST_F(PipeSettingsTest, AProjectHasItsSettingsFromTheStartUncountedUnlistedAndUndeletable)
{
    IPipeSettings* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->GetSlopes().empty());
    // The container's own comparator carries the tolerance, so ordering and lookup both depend on
    // this constant.
    EXPECT_EQ(settings->GetSlopes().key_comp().GetTolerance(), IPipeSettings::SLOPE_TOLERANCE);
    EXPECT_EQ(settings->GetBasicInformation()->GetCategoryUid(),
              tolv::TolvCategoryUniIdentities::BICU_PIPE_SETTINGS);
    EXPECT_FALSE(Doc()->CanUndo());
    EXPECT_EQ(Doc()->GetModelElementCount(), 0u);
    EXPECT_TRUE(Doc()->GetAllElements().empty());
    EXPECT_EQ(IPipeSettings::GetPipeSettings(nullptr), nullptr);

    ASSERT_TRUE(m_scene->AddPipeSlopes({0.02, 0.005}));
    auto transaction = Start();
    // A transaction is open, so the refusal is due to the kind of element and not to a missing
    // transaction.
    EXPECT_FALSE(Doc()->DeleteElement(settings->GetElementId()));
    EXPECT_TRUE(m_warnings->Contains(L"不能删除宿主元素"));
    ASSERT_TRUE(transaction->Commit());
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(Slopes(settings), (std::vector<double>{0.005, 0.02}));
    EXPECT_EQ(Doc()->GetModelElementCount(), 0u);
}

TEST_F(PipeSettingsTest, AProjectFileWithoutSettingsGetsThemAndAComponentFileHasNone)
{
    const std::wstring project = TempFile(L"旧项目.vem");
    // The JSON has no entry for pipe settings, so the project has to get them while it is being
    // opened.
    testfiles::WriteBytes(project, R"({"format": "tolv-document", "version": 1, "kind": "project",
        "name": "旧", "nextId": 3, "elements": []})");
    std::wstring error;
    rask::IDocument* document = rask::IDocumentManager::Get()->OpenDocument(project, error);
    ASSERT_NE(document, nullptr) << rask::StringUtil::ToString(error);
    IPipeSettings* settings = IPipeSettings::GetPipeSettings(document);
    ASSERT_NE(settings, nullptr);
    // Supplying the settings on opening is not a step the user could undo.
    EXPECT_FALSE(document->CanUndo());
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"坡度");
        ASSERT_TRUE(settings->AddSlope(0.003));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(document, error))
        << rask::StringUtil::ToString(error);
    EXPECT_NE(testfiles::ReadBytes(project).find("\"pipeSettings\""), std::string::npos);
    ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(document));
    document = rask::IDocumentManager::Get()->OpenDocument(project, error);
    ASSERT_NE(document, nullptr) << rask::StringUtil::ToString(error);
    ASSERT_NE(IPipeSettings::GetPipeSettings(document), nullptr);
    // Fetched from the reopened document, since the earlier settings pointer belonged to the
    // closed one.
    EXPECT_EQ(Slopes(IPipeSettings::GetPipeSettings(document)), std::vector<double>{0.003});

    const std::wstring component = TempFile(L"弯头.kef");
    ASSERT_TRUE(rask::testing::KefBuilder(L"弯头").Type(L"标准").Write(component));
    // Reading the file directly hands the document to the caller, while OpenDocument returns a
    // plain pointer. Neither way may add settings to a component file.
    OwnerPtr<rask::IDocument> family = rask::IDocumentManager::ReadDocumentFile(component, error);
    ASSERT_NE(family, nullptr) << rask::StringUtil::ToString(error);
    EXPECT_EQ(IPipeSettings::GetPipeSettings(family.get()), nullptr);
    rask::IDocument* opened = rask::IDocumentManager::Get()->OpenDocument(component, error);
    ASSERT_NE(opened, nullptr) << rask::StringUtil::ToString(error);
    EXPECT_EQ(IPipeSettings::GetPipeSettings(opened), nullptr);
}

TEST_F(PipeSettingsTest, PartTypesAreTheFamilysAndFittingsAnswerTheirFamilysTypeWhenAsked)
{
    vem::ILevel* level = m_scene->AddLevel(L"一层", 0.0);
    rask::IFamily* family = m_scene->AddFittingFamily(L"弯头", FittingPartType::Elbow, {L"标准"});
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(TolvFamilyUtils::GetFittingPartType(family), FittingPartType::Elbow);
    EXPECT_EQ(family->GetConnectorDefinitions().size(), 2u);
    // Declared outside the block because the fitting is used after the creating transaction has
    // ended.
    tolv::IMepInstance* placed = nullptr;
    {
        auto transaction = Start();
        placed = TolvFamilyUtils::CreateTolvInstance(m_scene->InstanceInput(
            family, level, rask::Vector3d(), 0.0, tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING));
        ASSERT_TRUE(transaction->Commit());
    }
    tolv::IMepFitting* fitting = tolv::IMepFitting::Cast(placed);
    ASSERT_NE(fitting, nullptr);
    EXPECT_EQ(fitting->GetFittingPartType(), FittingPartType::Elbow);

    struct Case
    {
        const char* name;
        FittingPartType value;
        bool set;
    };
    // The rows build on one another: Elbow becomes Tap, then Undefined, then Tee, and the two
    // refused values must leave Tee in place. The casts produce numbers on both sides of the
    // accepted range.
    const Case cases[] = {
        {"tap", FittingPartType::Tap, true},
        {"undefined", FittingPartType::Undefined, true},
        {"tee", FittingPartType::Tee, true},
        {"past the last", static_cast<FittingPartType>(8), false},
        {"below undefined", static_cast<FittingPartType>(-2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FittingPartType before = TolvFamilyUtils::GetFittingPartType(family);
        m_warnings->Clear();
        auto transaction = Start();
        EXPECT_EQ(TolvFamilyUtils::SetFittingPartType(family, c.value), c.set);
        const FittingPartType now = c.set ? c.value : before;
        EXPECT_EQ(TolvFamilyUtils::GetFittingPartType(family), now);
        // The fitting was placed before the change and is not touched here, so it has to ask its
        // family instead of holding a value of its own.
        EXPECT_EQ(fitting->GetFittingPartType(), now);
        EXPECT_EQ(m_warnings->Messages().empty(), c.set);
        ASSERT_TRUE(transaction->Commit());
    }
    // The value is valid, but the loop's transactions have ended with their scopes.
    EXPECT_FALSE(TolvFamilyUtils::SetFittingPartType(family, FittingPartType::Cap));
    EXPECT_FALSE(TolvFamilyUtils::SetFittingPartType(nullptr, FittingPartType::Cap));
    EXPECT_EQ(TolvFamilyUtils::GetFittingPartType(nullptr), FittingPartType::Undefined);

    // A fitting whose family is gone has no part type.
    auto transaction = Start();
    ASSERT_TRUE(Doc()->DeleteElement(family->GetElementId()));
    EXPECT_EQ(fitting->GetFittingPartType(), FittingPartType::Undefined);
}

TEST_F(PipeSettingsTest, TheDefaultConnectorsFollowThePartType)
{
    // Undefined gets 2 connectors and not 0, so a family without a part type still has some.
    const std::pair<FittingPartType, std::size_t> counts[] = {
        {FittingPartType::Elbow, 2}, {FittingPartType::Transition, 2}, {FittingPartType::Union, 2},
        {FittingPartType::Tee, 3},   {FittingPartType::Wye, 3},        {FittingPartType::Tap, 3},
        {FittingPartType::Cross, 4}, {FittingPartType::Cap, 1},        {FittingPartType::Undefined, 2}};
    for (const auto& [partType, count] : counts) {
        SCOPED_TRACE(static_cast<int>(partType));
        EXPECT_EQ(rask::testing::SceneBuilder::DefaultConnectors(partType).size(), count);
    }
}

// The last argument of LoadTolvFamily decides what happens to a family already in the document.
// With false the existing family comes back unchanged, so the Tee in the file is ignored and Elbow
// stays; with true the same family is updated to Tee.
TEST_F(PipeSettingsTest, LoadingAComponentFileCarriesItsPartTypeAndAnOverwriteUpdatesIt)
{
    vem::ILevel* level = m_scene->AddLevel(L"一层", 0.0);
    const std::wstring path = TempFile(L"弯头.kef");
    ASSERT_TRUE(rask::testing::KefBuilder(L"弯头")
                    .Category(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING)
                    .Type(L"标准")
                    .PartType(FittingPartType::Elbow)
                    .Write(path));
    auto transaction = Start();
    rask::IFamily* family = TolvFamilyUtils::LoadTolvFamily(Doc(), path, false);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(TolvFamilyUtils::GetFittingPartType(family), FittingPartType::Elbow);
    tolv::IMepFitting* fitting =
        tolv::IMepFitting::Cast(TolvFamilyUtils::CreateTolvInstance(m_scene->InstanceInput(
            family, level, rask::Vector3d(), 0.0, tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING)));
    ASSERT_NE(fitting, nullptr);
    EXPECT_EQ(fitting->GetFittingPartType(), FittingPartType::Elbow);

    // Same path and family name with another part type, so the later loads meet a family that
    // already exists.
    ASSERT_TRUE(rask::testing::KefBuilder(L"弯头")
                    .Category(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING)
                    .Type(L"标准")
                    .PartType(FittingPartType::Tee)
                    .Write(path));
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), path, false), family);
    EXPECT_EQ(fitting->GetFittingPartType(), FittingPartType::Elbow);
    // The same pointer comes back, so the overwrite works in place and the fitting placed earlier
    // keeps its family.
    EXPECT_EQ(TolvFamilyUtils::LoadTolvFamily(Doc(), path, true), family);
    EXPECT_EQ(fitting->GetFittingPartType(), FittingPartType::Tee);
    ASSERT_TRUE(transaction->Commit());
}

// Each kind of change, made in a transaction, is rolled back, undone and redone exactly.
TEST_F(PipeSettingsTest, EveryChangeIsRolledBackUndoneAndRedoneExactly)
{
    tolv::IMepCurveSegment* steel =
        m_scene->AddPipeSegment(L"钢管", 0.0015, L"焊接", {{15, 16, 20, 0, 0, 1}, {20, 21, 25, 30, 1.6, 0}});
    ASSERT_NE(steel, nullptr);
    ASSERT_TRUE(m_scene->AddPipeSlopes({0.005, 0.01}));
    rask::IFamily* family = m_scene->AddFittingFamily(L"三通", FittingPartType::Tee, {L"标准"});
    ASSERT_NE(family, nullptr);
    IPipeSettings* settings = Settings();
    const rask::ElementId steelId = steel->GetElementId();
    // Looks the segment up by id at each use, because one row deletes it and a pointer kept from
    // before need not match what undo brings back.
    auto segment = [this, steelId] { return tolv::IMepCurveSegment::Cast(Doc()->GetElement(steelId)); };

    struct Change
    {
        const char* name;
        // Runs twice per row, once for the rollback and once for the commit, so it has to succeed
        // again from the same starting state.
        std::function<bool()> make;
    };
    const Change changes[] = {
        {"create a segment",
         [this] {
             return tolv::IMepCurveSegment::Create({Doc(), L"铜管", L"", 0.001, {{10, 11, 12, 0, 0, 1}}}) !=
                    nullptr;
         }},
        {"delete a segment", [this, steelId] { return Doc()->DeleteElement(steelId); }},
        {"add a size",
         [segment] {
             return segment()->AddMepSize(tolv::IMepSize::Create({50, 51, 57, 0, 0, 1}));
         }},
        {"remove a size", [segment] { return segment()->RemoveMepSize(20); }},
        {"roughness", [segment] { return segment()->SetRoughness(0.25); }},
        {"description", [segment] { return segment()->SetDescription(L"无缝"); }},
        {"rename", [segment] { return segment()->GetBasicInformation()->SetName(L"镀锌钢管"); }},
        {"add a slope", [settings] { return settings->AddSlope(0.03); }},
        {"delete a slope", [settings] { return settings->DeleteSlope(0.005); }},
        {"part type", [family] { return TolvFamilyUtils::SetFittingPartType(family, FittingPartType::Wye); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::wstring before = Snapshot();
        {
            // Left without a commit, so the end of the scope rolls the change back.
            auto transaction = Start(L"回滚");
            ASSERT_TRUE(change.make());
            // If the snapshot did not show this change, the comparisons below would pass without
            // proving anything.
            ASSERT_NE(Snapshot(), before);
        }
        EXPECT_EQ(Snapshot(), before);
        {
            auto transaction = Start(L"改动");
            ASSERT_TRUE(change.make());
            ASSERT_TRUE(transaction->Commit());
        }
        // The state that redo has to reproduce.
        const std::wstring after = Snapshot();
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(Snapshot(), before);
        ASSERT_TRUE(Doc()->Redo());
        EXPECT_EQ(Snapshot(), after);
        // Returns to the starting state for the next row. Without it the deleted segment would
        // stay deleted and the later rows would have none to work on.
        ASSERT_TRUE(Doc()->Undo());
        m_scene->ClearUndoHistory();
    }
}
