/*
 * Exercises how documents are written to disk and read back. Most tests build a model with
 * SceneBuilder, note its Describe text and the ids they need, save it, and then compare the
 * document that comes back, either opened through the manager or read on its own with
 * ReadDocumentFile. Others parse the saved JSON directly, or look at the folder, the links and the
 * temporary files around the target. Ids and text have to be taken before a document is closed,
 * since later steps look elements up again by id. Global state that a test changes, such as the
 * locale or the temporary file hook, is put back before the test ends.
 */
#include "FileTestSupport.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IInstance.h"
#include "rask/IReferencePlane.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/DronMoveUtils.h"
#include "tolv/IPipeSettings.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <stdexcept>
#include <thread>

using namespace filetest;
using rask::BuiltInCategoryUniIdentities;
using rask::ElementId;
using rask::IDocumentManager;
using rask::OwnerPtr;
using rask::Vector3d;
using tolv::TolvCategoryUniIdentities;
using Presets = tolv::TolvElementPresetParameterUtils;

namespace {

// The helpers here carry the common steps of save, open and reopen, so that a failure prints the
// manager's own error text. A document opened here belongs to the manager, while ReadDocumentFile,
// which several tests call directly, hands the caller an owned one.
class DocumentFileTest : public HostTest
{
protected:
    static IDocumentManager& Manager() { return *IDocumentManager::Get(); }

    // The function returns void because a fatal gtest assertion needs that. Such an assertion
    // leaves Save and not the test that called it: the failure is recorded and the test runs on. A
    // successful save must also leave the error text empty.
    static void Save(rask::IDocument* document, const std::wstring& path)
    {
        std::wstring error;
        ASSERT_TRUE(Manager().SaveDocument(document, path, error)) << Utf8(error);
        EXPECT_TRUE(error.empty());
    }

    // A function with a return value cannot use ASSERT, so a failed open is recorded with EXPECT
    // and null is returned. Callers therefore check the pointer with ASSERT_NE before they use it.
    static rask::IDocument* Open(const std::wstring& path)
    {
        std::wstring error;
        rask::IDocument* document = Manager().OpenDocument(path, error);
        EXPECT_NE(document, nullptr) << Utf8(error);
        return document;
    }

    // Saves, closes and opens the document again.
    static rask::IDocument* Reopen(rask::IDocument* document, const std::wstring& path)
    {
        // The old document is closed before the file is opened, so the state that the tests
        // compare has to come through the file. Take ids and the Describe text before calling
        // this, and fetch elements again from the returned document instead of using old element
        // pointers.
        Save(document, path);
        EXPECT_TRUE(Manager().CloseDocument(document));
        return Open(path);
    }
};

// Builds from the inside outwards: each round puts what exists so far into a new group, which then
// becomes the inner node. Depth 0 gives shape > box, and depth 2 gives shape > group > group >
// box. Ownership moves along at every step, so inner is empty between the two moves and must be
// assigned again before the next round.
OwnerPtr<rask::IGraphicsElementShape> NestedShape(int depth)
{
    OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
    OwnerPtr<rask::IGraphicsNode> inner(rask::IGraphicsBox::Create(Vector3d(0, 0, 0), Vector3d(1, 1, 1)));
    for (int i = 0; i < depth; ++i) {
        OwnerPtr<rask::IGraphicsNodeGroup> group = rask::IGraphicsNodeGroup::Create();
        group->AddChild(std::move(inner));
        inner = std::move(group);
    }
    shape->AddChild(std::move(inner));
    return shape;
}

} // namespace

// One large scene carries many kinds of element through a single round trip. The equality of the
// two Describe texts does the bulk of the checking; the single checks after it cover what that
// text might not show, such as history, file path, joints seen from both ends, and the ids given
// to new elements.
TEST_F(DocumentFileTest, DocumentWithEveryKindReopensEqualWithItsIdsAndAnEmptyHistory)
{
    rask::testing::SceneBuilder scene(L"综合项目");
    rask::IDocument* document = scene.GetDocument();
    vem::ILevel* ground = scene.AddLevel(L"一层", 0.0);
    vem::ILevel* upper = scene.AddLevel(L"二层", 3000.25);
    rask::IFamily* elbow =
        scene.AddFamily(L"弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN100", L"DN150"},
                        {{Vector3d(-50, 0, 0), -Vector3d::UnitX}, {Vector3d(0, 50, 0), Vector3d::UnitY}});
    rask::IFamily* valve = scene.AddFamily(L"阀门", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"标准"});
    rask::IGenericElement* box =
        scene.AddBoxElement(L"设备箱", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, Vector3d(0.1, -2, 0),
                            Vector3d(1000, 2000.5, 300));
    rask::IGenericElement* hidden =
        scene.AddElement(L"隐藏", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    tolv::IPipe* pipe =
        scene.AddPipe(Vector3d(0, 0, 3000.25), Vector3d(10000, 0, 3000.25), 150.0, upper->GetElementId());
    tolv::IPipe* loose = scene.AddPipe(Vector3d(0, 5000, 0), Vector3d(0, 9000, 0), 80.0);
    rask::IGenericElement* doomed =
        scene.AddElement(L"将删除", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    // Kept as a value because the element is deleted in the transaction below, while its id is
    // still needed: it must find nothing after reopening, and new ids must lie above it.
    const ElementId doomedId = doomed->GetElementId();
    // Segments with their sizes in order and every field, the slopes and fitting part types.
    ASSERT_NE(scene.AddPipeSegment(L"镀锌钢管", 0.15, L"热浸镀锌，螺纹连接",
                                   {{15, 15.75, 21.25, 0, 0, 1}, {20.5, 21.25, 26.75, 57.5, 1.6, 0}}),
              nullptr);
    // In double arithmetic 0.1 + 0.2 is 0.30000000000000004 and not 0.3, so a writer that rounds
    // to fewer than 17 significant digits would change the value. The search for that very text
    // further down confirms that the full number is in the description.
    ASSERT_NE(scene.AddPipeSegment(L"PPR", 0.1 + 0.2, L""), nullptr);
    ASSERT_TRUE(scene.AddPipeSlopes({0.001, 0.0015, 0.02}));
    ASSERT_NE(scene.AddFittingFamily(L"四通", tolv::FittingPartType::Cross, {L"DN100"}), nullptr);
    rask::IFamily* column =
        scene.AddFamily(L"柱", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {L"方柱"});
    rask::IFamily* pump = scene.AddFamily(L"水泵", TolvCategoryUniIdentities::BICU_PLUMBING_PUMP, {L"标准"});

    // Declared outside the block because its ids and connectors are read after the transaction has
    // been committed.
    tolv::IMepInstance* fitting = nullptr;
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"布置");
        elbow->GetInstanceTypeByName(L"DN150")->SetParameter(L"Size", L"150");
        box->SetParameter(L"材质", L"钢");
        box->SetParameter(L"Width", L"1000.5");
        box->GetBasicInformation()->SetTypeId(valve->GetInstanceTypes()[0]->GetElementId());
        hidden->GetStatus()->SetIsVisible(false);
        // A styled shape with a group, a line and a hidden box, on its own render layer.
        OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create(3);
        OwnerPtr<rask::IGraphicsNodeGroup> group = rask::IGraphicsNodeGroup::Create();
        group->AddChild(
            OwnerPtr<rask::IGraphicsNode>(rask::IGraphicsLine::Create(Vector3d(), Vector3d(1, 2, 3))));
        OwnerPtr<rask::IGraphicsBox> hiddenBox =
            rask::IGraphicsBox::Create(Vector3d(-1, -1, -1), Vector3d(1, 1, 1));
        hiddenBox->SetVisible(false);
        hiddenBox->SetRenderPriority(-2);
        hiddenBox->SetIsSnappable(false);
        hiddenBox->SetNodeState(2);
        group->AddChild(OwnerPtr<rask::IGraphicsNode>(std::move(hiddenBox)));
        group->SetGraphicsStyleId(document->GetGraphicsStyleManager()->GetGraphicsStyleIdByCategory(
            BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL));
        shape->AddChild(OwnerPtr<rask::IGraphicsNode>(std::move(group)));
        hidden->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));

        tolv::PipeFittingInput input;
        input.Document = document;
        input.InstanceTypeId = elbow->GetInstanceTypeByName(L"DN150")->GetElementId();
        input.LevelId = upper->GetElementId();
        input.CategoryUid = TolvCategoryUniIdentities::BICU_PIPE_FITTING;
        input.Position = Vector3d(4000, 1000, 0);
        fitting = tolv::TolvFamilyUtils::CreateTolvInstance(input);
        ASSERT_NE(fitting, nullptr);
        // In the middle of the pipe: the pipe is split and both parts join the fitting.
        ASSERT_TRUE(tolv::MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(
            fitting, fitting->GetConnectorManager()->GetConnector(0), pipe, Vector3d(5000, 0, 3000.25)));

        // Two presets are set for the fitting category, a type and a level, but no offset; the
        // offset goes to the pipe category instead. The checks after reopening rely on this
        // difference.
        ASSERT_TRUE(Presets::SetPresetInstanceType(document, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 2,
                                                   valve->GetInstanceTypes()[0]->GetElementId()));
        ASSERT_TRUE(Presets::SetPresetBaseLevel(document, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 2,
                                                ground->GetElementId()));
        ASSERT_TRUE(Presets::SetPresetBaseLevelOffset(document, TolvCategoryUniIdentities::BICU_PIPE_CURVE, 0,
                                                      2700.5));
        // The deletion leaves a gap in the ids. The file has to remember how far ids had been
        // given out, and not just which elements are left.
        ASSERT_TRUE(document->DeleteElement(doomedId));
        ASSERT_TRUE(tolv::TolvFamilyUtils::SetFittingPartType(elbow, tolv::FittingPartType::Elbow));
        rask::IReferencePlane* tilted = rask::IReferencePlane::Create(
            document, L"斜参照面", Vector3d(10.5, -3, 2000), Vector3d(2, 0, 1), Vector3d(0.25, 1, 0));
        ASSERT_NE(tilted, nullptr);
        // Instances placed by one point: a plain one on a level, moved, and a device on the reference plane
        // (its associated plane is not its level).
        column->GetInstanceTypes()[0]->SetParameter(L"Size", L"400.5");
        rask::IInstance* plain = rask::IInstance::CreateByOnePoint(
            *rask::IOnePointInstanceInput::Create(document, upper->GetElementId(), column->GetElementId(),
                                                  L"方柱"),
            true, true);
        ASSERT_NE(plain, nullptr);
        // The instance is moved after it was placed, so its stored position is no longer the one
        // that its level and type alone would give.
        ASSERT_TRUE(tolv::DronMoveUtils::MoveElement(plain, Vector3d(-250.5, 7, 0), nullptr));
        ASSERT_NE(rask::IInstance::CreateByOnePoint(
                      *rask::IOnePointInstanceInput::Create(document, tilted->GetElementId(),
                                                            pump->GetElementId(), L"标准"),
                      true, true),
                  nullptr);
        // The commit has to come before the save, because SaveDocument refuses a document with an
        // open transaction, as FailedSaveReportsWhyAndChangesNoFile shows.
        ASSERT_TRUE(transaction->Commit());
    }
    // A temporary element is not part of the model and is not saved.
    ASSERT_NE(rask::IGenericElement::Create(document, L"临时",
                                            BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                                            rask::ElementCreationOptions::Transient),
              nullptr);
    const ElementId fittingId = fitting->GetElementId();
    const ElementId pipeId = pipe->GetElementId();
    const ElementId looseId = loose->GetElementId();
    // The original pipe stays as the part on connector 0, so its old id still holds. The id of the
    // other part is read through connector 1, since the call that split the pipe does not return
    // it here.
    ASSERT_EQ(fitting->GetConnectorManager()->GetConnector(0)->GetConnectedElementId(), pipeId);
    const ElementId restId = fitting->GetConnectorManager()->GetConnector(1)->GetConnectedElementId();
    ASSERT_TRUE(restId.IsValid());
    const ElementId hiddenId = hidden->GetElementId();
    const ElementId groundId = ground->GetElementId();
    const std::string before = Describe(document);
    const std::size_t count = document->GetModelElementCount();
    // A fixed number makes a change in the setup show up at once: adding or dropping a model
    // element above means changing it too. The temporary element is not counted.
    ASSERT_EQ(count, 25u);

    const std::wstring path = TempFile(L"综合.vem");
    rask::IDocument* reopened = Reopen(document, path);
    ASSERT_NE(reopened, nullptr);

    EXPECT_EQ(Describe(reopened), before);
    EXPECT_EQ(reopened->GetName(), L"综合项目");
    EXPECT_EQ(reopened->GetFilePath(), path);
    EXPECT_EQ(reopened->GetModelElementCount(), count);
    EXPECT_TRUE(reopened->GetTransientElements().empty());
    EXPECT_FALSE(reopened->CanUndo());
    EXPECT_TRUE(reopened->GetUndoStepNames().empty());
    // Opening also has to make the document the current one in the view manager, not just load it.
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument()->GetDbDocument(), reopened);

    // The same ids and the same joints, seen through the reopened elements.
    auto* reopenedFitting = tolv::IMepInstance::Cast(reopened->GetElement(fittingId));
    ASSERT_NE(reopenedFitting, nullptr);
    // The joint is followed both ways, from the fitting to the pipe and from the pipe's connector
    // back to the fitting, so a link restored on one side alone would fail.
    const tolv::IConnector* joint = reopenedFitting->GetConnectorManager()->GetConnector(0);
    ASSERT_TRUE(joint->IsConnected());
    EXPECT_EQ(joint->GetConnectedConnector()->GetOwnerElementId(), pipeId);
    EXPECT_EQ(joint->GetConnectedConnector()->GetConnectedElementId(), fittingId);
    EXPECT_EQ(reopenedFitting->GetConnectorManager()->GetConnector(1)->GetConnectedElementId(), restId);
    // The counterpart to the joined pipe: a pipe that was never connected must not gain a link by
    // being read.
    EXPECT_FALSE(tolv::IPipe::Cast(reopened->GetElement(looseId))
                     ->GetConnectorManager()
                     ->GetConnector(0)
                     ->IsConnected());
    EXPECT_EQ(reopened->GetElement(doomedId), nullptr);
    // These two searches guard the comparison itself. If Describe left out slopes or roughness,
    // the texts before and after would be equal even with those values lost.
    EXPECT_NE(before.find("slopes: 0.001 0.0015 0.02;"), std::string::npos);
    EXPECT_NE(before.find("roughness: 0.30000000000000004"), std::string::npos);

    // Presets, with the offset kept only where one was set.
    ElementId presetType;
    ASSERT_TRUE(Presets::GetPresetInstanceType(reopened, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 2,
                                               presetType));
    EXPECT_EQ(rask::IInstanceType::Cast(reopened->GetElement(presetType))->GetBasicInformation()->GetName(),
              L"标准");
    ElementId presetLevel;
    ASSERT_TRUE(
        Presets::GetPresetBaseLevel(reopened, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 2, presetLevel));
    EXPECT_EQ(presetLevel, groundId);
    double offset = 0.0;
    // No offset was set for this preset, so the getter must return false. A reader that filled in
    // 0.0 for the absent value would make it look as if one had been set.
    EXPECT_FALSE(
        Presets::GetPresetBaseLevelOffset(reopened, TolvCategoryUniIdentities::BICU_PIPE_FITTING, 2, offset));
    ASSERT_TRUE(
        Presets::GetPresetBaseLevelOffset(reopened, TolvCategoryUniIdentities::BICU_PIPE_CURVE, 0, offset));
    EXPECT_EQ(offset, 2700.5);

    // The styled group has the reopened document's style of the same category.
    rask::IElement* styled = reopened->GetElement(hiddenId);
    // The cast gives null if the first child came back as another kind of node, so it tests the
    // kind and gives access to the style id in one step.
    const auto* group = dynamic_cast<const rask::IGraphicsNodeGroup*>(
        styled->GetElementModelShape()->GetGraphicsElementShape()->GetChild(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGraphicsStyleId(), reopened->GetGraphicsStyleManager()->GetGraphicsStyleIdByCategory(
                                               BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL));

    // New elements get ids past every id the document ever gave, the deleted element's included.
    const ElementId highest = std::max(doomedId, reopened->GetAllElements().back()->GetElementId());
    OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(reopened, L"再加");
    rask::IGenericElement* added =
        rask::IGenericElement::Create(reopened, L"新", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->GetElementId().AsInt64(), highest.AsInt64());
    ASSERT_TRUE(transaction->Commit());
    // The list holds exactly the new step, so opening the file left no step of its own in the
    // history. Undoing that step must give the description from before the save again.
    EXPECT_EQ(reopened->GetUndoStepNames(), std::vector<std::wstring>{L"再加"});
    ASSERT_TRUE(reopened->Undo());
    EXPECT_EQ(Describe(reopened), before);
}

// Deletes a fitting that a pipe is joined to. The pipe's record must still carry the link, yet its
// connector must read as unconnected, both before the save and after reopening.
TEST_F(DocumentFileTest, LinkToADeletedElementIsKeptAndReadsAsFree)
{
    rask::testing::SceneBuilder scene;
    rask::IDocument* document = scene.GetDocument();
    vem::ILevel* level = scene.AddLevel(L"一层", 0.0);
    rask::IFamily* family = scene.AddFamily(L"三通", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"标准"});
    tolv::IPipe* pipe = scene.AddPipe(Vector3d(0, 0, 0), Vector3d(1000, 0, 0));
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"连接");
        tolv::PipeFittingInput input;
        input.Document = document;
        input.InstanceTypeId = family->GetInstanceTypes()[0]->GetElementId();
        input.LevelId = level->GetElementId();
        input.CategoryUid = TolvCategoryUniIdentities::BICU_PIPE_FITTING;
        tolv::IMepInstance* fitting = tolv::TolvFamilyUtils::CreateTolvInstance(input);
        // The point is the pipe's start, so the pipe's connector 0 is the one that gets joined.
        // The checks of links[0] and of connector 0 below depend on that.
        ASSERT_TRUE(tolv::MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(
            fitting, fitting->GetConnectorManager()->GetConnector(1), pipe, Vector3d(0, 0, 0)));
        ASSERT_TRUE(transaction->Commit());
        // The deletion has its own transaction, started after the joint was committed, so the link
        // already belongs to the committed model when its other end goes away.
        OwnerPtr<rask::IUserTransaction> removal = rask::IUserTransaction::Create(document, L"删除");
        ASSERT_TRUE(document->DeleteElement(fitting->GetElementId()));
        ASSERT_TRUE(removal->Commit());
    }
    const ElementId pipeId = pipe->GetElementId();
    // Taken after the deletion, so the text describes the pipe with its dangling link, which is
    // the state that must come back.
    const std::string before = Describe(document);

    const std::wstring path = TempFile(L"断开.vem");
    rask::IDocument* reopened = Reopen(document, path);
    ASSERT_NE(reopened, nullptr);
    // The link is written as the model holds it (an undo of the deletion would make it live again).
    bool linkWritten = false;
    // The document is const on purpose: reading a missing member of a const Json::Value gives
    // null, where a non-const one would insert it. A record without links then simply counts as no
    // link.
    const Json::Value saved = ParseJson(ReadBytes(path));
    for (const Json::Value& record : saved["elements"]) {
        linkWritten =
            linkWritten || (record["id"].asInt64() == pipeId.AsInt64() && record["links"][0].isObject());
    }
    EXPECT_TRUE(linkWritten);
    EXPECT_EQ(Describe(reopened), before);
    EXPECT_FALSE(tolv::IPipe::Cast(reopened->GetElement(pipeId))
                     ->GetConnectorManager()
                     ->GetConnector(0)
                     ->IsConnected());
}

// Starts from a file written by hand, with fields the host has no meaning for at three places: in
// the document itself, in a level and in a generic element. They include nested objects, arrays,
// numbers, a boolean and a null, and they must come through opening, an edit, a save and an undo.
TEST_F(DocumentFileTest, UnknownFieldsSurviveOpenEditAndSave)
{
    const std::wstring path = TempFile(L"他人.vem");
    WriteBytes(path, R"({
 "format": "tolv-document", "version": 1, "kind": "project", "name": "外来", "nextId": 9,
 "writer": {"tool": "校核器", "checks": [1, 2.5, null]},
 "elements": [
  {"id": 4, "kind": "level", "category": "61963dc6-c180-5620-a254-e808144730d1", "name": "一层",
   "typeId": -1, "visible": true, "elevation": 0, "colour": "红", "audit": {"by": "王", "ok": true}},
  {"id": 7, "kind": "generic", "category": "", "name": "无类别", "typeId": 4, "visible": false,
   "parameters": {}, "note": [1, {"deep": "是"}]}
 ]
})");
    rask::IDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    // An edit of the element in a transaction (and its undo image) keeps what the host does not know.
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"改名");
        ASSERT_TRUE(document->GetElement(ElementId(4))->GetBasicInformation()->SetName(L"首层"));
        ASSERT_TRUE(transaction->Commit());
    }
    // The first save goes to another file, so what is checked there was written by the host and
    // cannot be left over from the input.
    const std::wstring copy = TempFile(L"副本.vem");
    Save(document, copy);

    const Json::Value saved = ParseJson(ReadBytes(copy));
    EXPECT_EQ(saved["writer"]["tool"].asString(), Utf8(L"校核器"));
    EXPECT_EQ(saved["writer"]["checks"][1].asDouble(), 2.5);
    EXPECT_TRUE(saved["writer"]["checks"][2].isNull());
    // Never lower than the file said; the pipe settings the reader added and the view opened with the
    // document took ids of their own and are saved with them.
    EXPECT_GE(saved["nextId"].asInt64(), 9);
    // Four records: the two from the file keep places 0 and 1, and the two that the host added
    // follow them. The checks by index below rely on this order.
    ASSERT_EQ(saved["elements"].size(), 4u);
    EXPECT_EQ(saved["elements"][2]["kind"].asString(), "pipeSettings");
    EXPECT_EQ(saved["elements"][3]["kind"].asString(), "modelView");
    const Json::Value& level = saved["elements"][0];
    EXPECT_EQ(level["id"].asInt64(), 4);
    EXPECT_EQ(level["name"].asString(), Utf8(L"首层"));
    EXPECT_EQ(level["colour"].asString(), Utf8(L"红"));
    EXPECT_EQ(level["audit"]["by"].asString(), Utf8(L"王"));
    EXPECT_TRUE(level["audit"]["ok"].asBool());
    const Json::Value& generic = saved["elements"][1];
    EXPECT_EQ(generic["note"][1]["deep"].asString(), Utf8(L"是"));
    EXPECT_EQ(generic["category"].asString(), "");
    // The type id names the level with id 4, which is not a type at all. It is still written back
    // as read, not dropped or corrected.
    EXPECT_EQ(generic["typeId"].asInt64(), 4);
    EXPECT_FALSE(generic["visible"].asBool());

    // Undoing the edit and saving again still keeps them.
    ASSERT_TRUE(document->Undo());
    Save(document, copy);
    EXPECT_EQ(ParseJson(ReadBytes(copy))["elements"][0]["audit"]["by"].asString(), Utf8(L"王"));
    // The old name shows that the undo really took effect, so the audit field checked above
    // survived in the undone state and not merely in the edited one.
    EXPECT_EQ(ParseJson(ReadBytes(copy))["elements"][0]["name"].asString(), Utf8(L"一层"));
}

// Gives one pipe type rules in all its groups, including rules without a part, rules without a
// criterion and rules whose part is later deleted or changed. The test first compares
// descriptions, then looks at the written records, and at the end adds an unknown field to one
// record.
TEST_F(DocumentFileTest, PipeTypesWithTheirRulesAndTypedPipesReopenEqual)
{
    using Group = tolv::RoutingPreferenceRuleGroupType;
    using Rule = tolv::RoutingPreferenceRuleInput;
    rask::testing::SceneBuilder scene(L"布管项目");
    tolv::IMepCurveSegment* steel = scene.AddPipeSegment(L"钢管", 0.0015, L"", {{15, 15, 17, 0, 0, 1}});
    tolv::IMepCurveSegment* doomed = scene.AddPipeSegment(L"将删除", 0.0015);
    rask::IFamily* elbow = scene.AddFittingFamily(L"弯头", tolv::FittingPartType::Elbow, {L"甲", L"乙"});
    // Starts as an elbow, so it enters the elbow rules as a fitting of the right part type. It is
    // turned into a cap only after the pipe type has been made.
    rask::IFamily* changed = scene.AddFittingFamily(L"改类型", tolv::FittingPartType::Elbow, {L"丙"});
    // The index is checked by at(), so asking for a type that the family lacks throws instead of
    // reading past the end.
    auto type = [](const rask::IFamily* family, std::size_t index = 0) {
        return family->GetInstanceTypes().at(index)->GetElementId();
    };
    // Each rule holds a part id, whether it has a criterion, and the minimum and maximum of that
    // criterion. The elbow group covers the odd cases: a negative minimum, a rule with no part but
    // with a criterion, and a rule with no criterion. There are 2 segment rules, 3 elbow rules and
    // 1 union rule here; the loop below adds one rule for each of four more groups, which makes
    // 10.
    std::map<Group, std::vector<Rule>> rules = {
        {Group::Segment, {{steel->GetElementId(), true, 15, 100}, {doomed->GetElementId(), false, 0, 0}}},
        {Group::Elbow,
         {{type(elbow, 1), true, -1.0, 0.0},
          {ElementId::InvalidID, true, 0.0, 0.0},
          {type(changed), false, 0, 0}}},
        {Group::Union, {{ElementId::InvalidID, false, 0, 0}}},
    };
    for (Group fitting : {Group::Junction, Group::Cross, Group::Transition, Group::Cap}) {
        // Chooses the fitting part type that belongs to the rule group; a junction takes a tee.
        // The last branch stands for the cap group, so a group added to the loop needs a branch of
        // its own here.
        const auto partType = fitting == Group::Junction     ? tolv::FittingPartType::Tee
                              : fitting == Group::Cross      ? tolv::FittingPartType::Cross
                              : fitting == Group::Transition ? tolv::FittingPartType::Transition
                                                             : tolv::FittingPartType::Cap;
        rask::IFamily* family =
            scene.AddFittingFamily(L"管件" + std::to_wstring(static_cast<int>(fitting)), partType, {L"一"});
        // Assigning through the map's index operator adds the group. The map is sorted by the
        // group's value, so the order of this loop has no influence on the order of the rules.
        rules[fitting] = {{type(family), true, 15.5, 1000}};
    }
    tolv::IPipeType* standard = scene.AddPipeType(L"标准", 1, rules);
    // A pipe type made without any rules has to survive as well. One pipe is drawn with each type,
    // so the links from pipes to their types are part of the comparison.
    tolv::IPipeType* plain = scene.AddPipeType(L"空");
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(plain, nullptr);
    scene.AddPipe(Vector3d(0, 0, 0), Vector3d(1000, 0, 0), 100, ElementId::InvalidID,
                  standard->GetElementId());
    scene.AddPipe(Vector3d(0, 500, 0), Vector3d(1000, 500, 0), 100, ElementId::InvalidID,
                  plain->GetElementId());
    {
        // A deleted part and a family whose part type changed since stay in the rules.
        OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(scene.GetDocument(), L"改");
        ASSERT_TRUE(scene.GetDocument()->DeleteElement(doomed->GetElementId()));
        ASSERT_TRUE(tolv::TolvFamilyUtils::SetFittingPartType(changed, tolv::FittingPartType::Cap));
        ASSERT_TRUE(transaction->Commit());
    }
    const ElementId standardId = standard->GetElementId();
    const std::string before = Describe(scene.GetDocument());
    // Makes sure that the description mentions pipe types at all, for otherwise the equality below
    // would say nothing about them.
    ASSERT_NE(before.find("pipe type"), std::string::npos);
    rask::IDocument* reopened = Reopen(scene.GetDocument(), TempFile(L"布管.vem"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Describe(reopened), before);
    const tolv::IRoutingPreferenceManager* manager =
        tolv::IPipeType::Cast(reopened->GetElement(standardId))->GetRoutingPreferenceManager();
    EXPECT_EQ(manager->GetPreferredJunctionType(), 1);
    EXPECT_EQ(manager->GetNumberOfRules(Group::Union), 1);
    // Rule 2 of the elbow group is the one whose family became a cap. It is still at its place and
    // still has no criterion.
    EXPECT_EQ(manager->GetRule(Group::Elbow, 2)->GetNumberOfCriteria(), 0);

    // The record as written: rules group by group, no criterion where a rule has none; a field this host
    // does not know survives the next save.
    const std::wstring path = TempFile(L"布管.vem");
    Json::Value saved = ParseJson(ReadBytes(path));
    for (Json::Value& record : saved["elements"]) {
        // Only the record of the type with rules is checked and changed. The loop takes records by
        // non-const reference so that the field added at its end lands in saved.
        if (record["kind"].asString() != "pipeType" || record["name"].asString() != Utf8(L"标准")) {
            continue;
        }
        const Json::Value& written = record["rules"];
        // The ten rules lie in the order of their groups: places 0 and 1 belong to group 0, places
        // 2 to 4 to group 1, and places 5 to 9 hold one rule each for groups 2 to 6. That is why
        // group 5 is looked for at place 8 and group 6 at place 9.
        ASSERT_EQ(written.size(), 10u);
        EXPECT_EQ(written[0]["group"].asInt(), 0);
        EXPECT_EQ(written[0]["criterion"]["maximum"].asDouble(), 100.0);
        EXPECT_FALSE(written[1].isMember("criterion"));
        EXPECT_EQ(written[2]["group"].asInt(), 1);
        EXPECT_EQ(written[2]["criterion"]["minimum"].asDouble(), -1.0);
        EXPECT_EQ(written[8]["group"].asInt(), 5);
        EXPECT_EQ(written[9]["group"].asInt(), 6);
        record["audit"] = "已审";
    }
    WriteBytes(path, Json::FastWriter().write(saved));
    // The file was changed while the document was still open. The document is closed without
    // saving, so the added field is not overwritten, and the next open reads it from the file.
    ASSERT_TRUE(Manager().CloseDocument(reopened));
    rask::IDocument* again = Open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Describe(again), before);
    Save(again, path);
    bool kept = false;
    const Json::Value resaved = ParseJson(ReadBytes(path));
    for (const Json::Value& record : resaved["elements"]) {
        // The or keeps an earlier hit while the loop goes on. A pipe type without the field reads
        // as null, whose string is empty, so it does not count as one.
        kept =
            kept || (record["kind"].asString() == "pipeType" && record["audit"].asString() == Utf8(L"已审"));
    }
    EXPECT_TRUE(kept);
}

TEST_F(DocumentFileTest, SaveReplacesAnExistingFileWholeAndLeavesNoTemporaryFile)
{
    rask::testing::SceneBuilder scene;
    scene.AddLevel(L"一层", 0.0);
    const std::wstring path = TempFile(L"项目.vem");
    // Longer than the new content: a file written in place would keep its tail.
    WriteBytes(path, std::string(1 << 16, 'x'));
    Save(scene.GetDocument(), path);

    const std::string bytes = ReadBytes(path);
    EXPECT_LT(bytes.size(), 1u << 16);
    // Looks for a run of eleven x characters. A single x would prove nothing, because the JSON
    // itself has one in "nextId".
    EXPECT_EQ(bytes.find('x' + std::string(10, 'x')), std::string::npos);
    EXPECT_EQ(ParseJson(bytes)["format"].asString(), "tolv-document");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TempPath())) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().string());
        }
    }
    // The whole list is compared, so a temporary file left behind under whatever name would fail
    // here too.
    EXPECT_EQ(names, std::vector<std::string>{Utf8(L"项目.vem")});
    EXPECT_EQ(scene.GetDocument()->GetFilePath(), path);
}

// Each refused save must return false with a fitting reason, and the file on disk must still hold
// its former bytes. The cases build on one another: the same document and file go through a
// missing folder, an open transaction and an open group.
TEST_F(DocumentFileTest, FailedSaveReportsWhyAndChangesNoFile)
{
    rask::testing::SceneBuilder scene;
    rask::IDocument* document = scene.GetDocument();
    scene.AddLevel(L"一层", 0.0);
    const std::wstring existing = TempFile(L"旧.vem");
    Save(document, existing);
    const std::string original = ReadBytes(existing);

    // Into a folder that does not exist.
    const std::wstring missing = TempFile(L"没有/项目.vem");
    std::wstring error;
    EXPECT_FALSE(Manager().SaveDocument(document, missing, error));
    EXPECT_NE(error.find(L"does not exist"), std::wstring::npos) << Utf8(error);
    // The save must not create the missing folder, and the document must go on naming its old
    // file, so that a later save without a path still goes there.
    EXPECT_FALSE(std::filesystem::exists(FsPath(TempFile(L"没有"))));
    EXPECT_EQ(document->GetFilePath(), existing);

    // While a transaction is open: the existing file stays as it was.
    {
        // The transaction ends with the block and is never committed, so the level made in it is
        // dropped. The later check that the saved file has no such level depends on this too.
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"未提交");
        ASSERT_NE(vem::ILevel::Create(document, L"二层", 3000.0), nullptr);
        error.clear();
        // This overload takes no path and saves to the document's own file, which is why the
        // contents of that file are compared afterwards.
        EXPECT_FALSE(Manager().SaveDocument(document, error));
        EXPECT_NE(error.find(L"transaction"), std::wstring::npos) << Utf8(error);
    }
    EXPECT_EQ(ReadBytes(existing), original);

    // While a group is open, though its steps are committed; once it ends, the save works again.
    int group = -1;
    // Start writes the number of the group into its last argument, and Abort needs that number
    // later.
    ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(document, L"放置对象到", group));
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"隐藏实例");
        ASSERT_NE(vem::ILevel::Create(document, L"二层", 3000.0), nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    error.clear();
    EXPECT_FALSE(Manager().SaveDocument(document, error));
    EXPECT_NE(error.find(L"a transaction group is open"), std::wstring::npos) << Utf8(error);
    EXPECT_EQ(ReadBytes(existing), original);
    // Aborting the group also takes back the step that was committed inside it, so the save that
    // follows succeeds but writes no second level.
    ASSERT_TRUE(rask::UserTransactionGroupUtils::Abort(document, group));
    error.clear();
    EXPECT_TRUE(Manager().SaveDocument(document, error)) << Utf8(error);
    EXPECT_EQ(ReadBytes(existing).find("二层"), std::string::npos);
    ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(document, L"放置对象到", group));
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"显示");
        ASSERT_NE(vem::ILevel::Create(document, L"二层", 3000.0), nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    // The counterpart to the abort: here the steps in the group are kept as one, and the next save
    // has to contain the second level.
    ASSERT_TRUE(rask::UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(document));
    error.clear();
    EXPECT_TRUE(Manager().SaveDocument(document, error)) << Utf8(error);
    EXPECT_NE(ReadBytes(existing).find("二层"), std::string::npos);

    // A document that never had a file has no path to save to.
    rask::testing::SceneBuilder fresh(L"新项目");
    error.clear();
    EXPECT_FALSE(Manager().SaveDocument(fresh.GetDocument(), error));
    // The message has to name the document, as there is no path that it could name.
    EXPECT_NE(error.find(L"新项目"), std::wstring::npos) << Utf8(error);
    EXPECT_FALSE(Manager().SaveDocument(nullptr, existing, error));
}

// A second document tries to save over a file that the first one has open, reached by three
// different paths, and over a read-only file. Comparing paths as plain text would catch just the
// first of these.
TEST_F(DocumentFileTest, SaveIsRefusedOverAnotherOpenDocumentsFileAndOverAReadOnlyFile)
{
    rask::testing::SceneBuilder first(L"第一");
    first.AddLevel(L"一层", 0.0);
    const std::wstring claimed = TempFile(L"第一.vem");
    Save(first.GetDocument(), claimed);
    std::filesystem::create_symlink(FsPath(claimed), TempPath() / "alias.vem");
    // The folder has to exist, because a path such as folder/../file is resolved by the system
    // through the folder itself. Without it neither the save nor ReadBytes could reach the file by
    // that path.
    std::filesystem::create_directories(FsPath(TempFile(L"子")));
    const std::wstring readOnly = TempFile(L"只读.vem");
    WriteBytes(readOnly, "kept");
    std::filesystem::permissions(FsPath(readOnly), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    const std::string claimedBytes = ReadBytes(claimed);

    rask::testing::SceneBuilder second(L"第二");
    second.AddLevel(L"二层", 3000.0);
    struct RefusedSave
    {
        std::wstring path;
        std::wstring reason;
        // What the file has to contain after the refused save. For the alias and the path with
        // dots these are the bytes of the first document's file, as both lead to it.
        std::string bytes;
    };
    for (const RefusedSave& refused :
         {RefusedSave{claimed, L"the open document \"第一\" has this file", claimedBytes},
          RefusedSave{TempFile(L"alias.vem"), L"the open document \"第一\" has this file", claimedBytes},
          RefusedSave{TempFile(L"子/../第一.vem"), L"the open document \"第一\" has this file", claimedBytes},
          RefusedSave{readOnly, L"the file is read-only", "kept"}}) {
        SCOPED_TRACE(Utf8(refused.path));
        std::wstring error;
        EXPECT_FALSE(Manager().SaveDocument(second.GetDocument(), refused.path, error));
        EXPECT_NE(error.find(L"cannot be saved: " + refused.reason), std::wstring::npos) << Utf8(error);
        EXPECT_EQ(ReadBytes(refused.path), refused.bytes);
        // The second document has no file yet, and a refused save must not give it one.
        EXPECT_TRUE(second.GetDocument()->GetFilePath().empty());
    }
    // The document that has the file saves to it, and the other one to a file of its own.
    Save(first.GetDocument(), claimed);
    // The refusals must not leave the second document in a state where it cannot be saved
    // elsewhere.
    Save(second.GetDocument(), TempFile(L"第二.vem"));
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / "alias.vem"));
}

TEST_F(DocumentFileTest, SaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink)
{
    rask::testing::SceneBuilder scene;
    scene.AddLevel(L"一层", 1500.0);
    std::filesystem::create_directories(TempPath() / "real");
    const std::wstring target = TempFile(L"real/模型.vem");
    WriteBytes(target, "old");
    // A link to a link to the file, relative as links usually are.
    std::filesystem::create_symlink("real/模型.vem", TempPath() / "inner.vem");
    // Resolving has to go on through both links: outer.vem leads to inner.vem, which leads to
    // real/模型.vem. Each relative target counts from the folder of the link that holds it. Stopping
    // after one step would replace inner.vem with a plain file.
    std::filesystem::create_symlink("inner.vem", TempPath() / "outer.vem");

    Save(scene.GetDocument(), TempFile(L"outer.vem"));
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / "outer.vem"));
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / "inner.vem"));
    EXPECT_EQ(ParseJson(ReadBytes(target))["format"].asString(), "tolv-document");
    // The document keeps the path it was given, the link's, and not the resolved target.
    EXPECT_EQ(scene.GetDocument()->GetFilePath(), TempFile(L"outer.vem"));
    // The temporary file was made beside the target, and is gone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TempPath() / "real")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{Utf8(L"模型.vem")});
}

TEST_F(DocumentFileTest, SaveThroughALinkWhoseTargetIsMissingMakesTheTargetOrSaysWhyNot)
{
    rask::testing::SceneBuilder scene;
    scene.AddLevel(L"一层", 1500.0);
    std::filesystem::create_directories(TempPath() / "real");
    // Links can be made to something that does not exist, so this sets up three cases: a missing
    // file in an existing folder, a missing file in a missing folder, and two links that point at
    // each other.
    std::filesystem::create_symlink("real/新.vem", TempPath() / "new.vem");
    std::filesystem::create_symlink("gone/新.vem", TempPath() / "lost.vem");
    std::filesystem::create_symlink("loop2.vem", TempPath() / "loop1.vem");
    std::filesystem::create_symlink("loop1.vem", TempPath() / "loop2.vem");

    // The link's target is made; the link stays a link.
    Save(scene.GetDocument(), TempFile(L"new.vem"));
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / "new.vem"));
    // Read by the target's own path, which shows that the new file was made where the link points.
    EXPECT_EQ(ParseJson(ReadBytes(TempFile(L"real/新.vem")))["format"].asString(), "tolv-document");

    struct Refused
    {
        const wchar_t* link;
        std::wstring reason;
    };
    for (const Refused& refused :
         {Refused{L"lost.vem", L"the folder " + TempFile(L"gone") + L": No such file or directory"},
          Refused{L"loop1.vem", L"Too many levels of symbolic links"}}) {
        SCOPED_TRACE(Utf8(refused.link));
        std::wstring error;
        EXPECT_FALSE(Manager().SaveDocument(scene.GetDocument(), TempFile(refused.link), error));
        EXPECT_NE(error.find(refused.reason), std::wstring::npos) << Utf8(error);
        // is_symlink looks at the link itself without following it, so it also works for a link
        // that leads nowhere or in a circle.
        EXPECT_TRUE(std::filesystem::is_symlink(TempPath() / refused.link));
    }
    EXPECT_FALSE(std::filesystem::exists(TempPath() / "gone"));
}

TEST_F(DocumentFileTest, NextSaveRemovesWhatAKilledSaveLeftButNotASaveGoingOn)
{
    rask::testing::SceneBuilder scene(L"大");
    // The large number of elements makes each save last long enough for the polling below to catch
    // a temporary file while it exists.
    scene.AddManyElements(50000, BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    const std::wstring source = TempFile(L"source.vem");
    Save(scene.GetDocument(), source);
    // The target has a folder of its own, so the source file is not among the entries that are
    // looked through.
    std::filesystem::create_directories(TempPath() / "out");
    const std::wstring target = TempFile(L"out/目标.vem");
    const std::string prefix = Utf8(rask::FileUtility::TempSaveName(L"目标.vem"));
    const auto tempFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(TempPath() / "out")) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 can match at the start of the name only, which
            // makes this a plain test for the prefix.
            if (name.rfind(prefix, 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    };

    // A child saves the document over and over; it is killed while one of its temporary files exists
    // (again should the kill come just after the file was renamed).
    for (int attempt = 0; attempt < 5 && tempFiles().empty(); ++attempt) {
        QProcess child;
        child.start(QString::fromUtf8(SAVE_CHILD),
                    {QString::fromStdString(TempPath().string()), QStringLiteral("document"),
                     QString::fromStdWString(target), QStringLiteral("0"), QString::fromStdWString(source)});
        ASSERT_TRUE(child.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        // Polls without a pause because a temporary file is gone as soon as its save renames it.
        // The loop also ends after 60 seconds or when the child is no longer running, so it cannot
        // hang.
        while (tempFiles().empty() && timer.elapsed() < 60000 && child.state() == QProcess::Running) {
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // A killed process counts as a crash. A child that ended by itself, for instance because
        // it could not read the source, fails here and its error output is shown.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().data();
    }
    ASSERT_EQ(tempFiles().size(), 1u);

    // A save going on holds its temporary file: the next save leaves that one alone.
    const std::wstring busy = TempFile(L"out/" + rask::FileUtility::TempSaveName(L"目标.vem") + L"busy01");
    // The name follows the naming rule, the prefix plus six letters or digits, so by name alone it
    // looks just like a leftover. The lock is the only thing that sets it apart.
    WriteBytes(busy, "in progress");
    const int busyFd = open(Utf8(busy).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busyFd, 0);
    // A flock belongs to the opened file and not to the process, so the save sees the lock as
    // taken even though it runs in this same process. Opening for reading is enough to take it,
    // and the close-on-exec flag keeps the descriptor out of child processes.
    ASSERT_EQ(flock(busyFd, LOCK_EX), 0);

    Save(scene.GetDocument(), target);
    // The killed save's file is gone and the locked one is left. The insert puts the prefix in
    // front of the ending, which gives the full name.
    EXPECT_EQ(tempFiles(), std::vector<std::string>{Utf8(L"busy01").insert(0, prefix)});
    // Closing the last descriptor releases the lock. From then on the file counts as a leftover,
    // and the next save removes it.
    close(busyFd);
    Save(scene.GetDocument(), target);
    EXPECT_TRUE(tempFiles().empty());
    std::wstring error;
    EXPECT_NE(IDocumentManager::ReadDocumentFile(target, error), nullptr) << Utf8(error);
}

// A name of up to the 255 bytes a file name may have: the save's temporary file fits beside it, and the
// cleaner takes only what the naming rule makes for that very target.
TEST_F(DocumentFileTest, SavesUnderNamesOfEveryValidLengthAndCleansOnlyTheTargetsOwnTemporaryFiles)
{
    rask::testing::SceneBuilder scene(L"长名");
    scene.AddElement(L"甲", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    const std::string content = Describe(scene.GetDocument());
    // lead + units repeated + ASCII filler + ".vem", bytes long in all.
    const auto nameOf = [](const std::wstring& lead, const std::wstring& unit, std::size_t bytes) {
        std::wstring name = lead;
        // Adds units as long as the extension still fits, so the subtraction below cannot go under
        // zero, provided the lead itself fits. With lead x, the three-byte unit and 255 bytes, 83
        // units fit: 1 + 249 = 250 bytes, then one filler letter and the 4 bytes of the extension
        // make 255.
        while (Utf8(name + unit).size() + 4 <= bytes) {
            name += unit;
        }
        return name + std::wstring(bytes - 4 - Utf8(name).size(), L'a') + L".vem";
    };
    const std::wstring names[] = {
        nameOf(L"", L"a", 239),   nameOf(L"", L"a", 240),    nameOf(L"", L"a", 255),
        nameOf(L"x", L"名", 255), nameOf(L"xy", L"名", 250), nameOf(L"", L"\U0001F600", 254),
    };
    int index = 0;
    for (const std::wstring& name : names) {
        SCOPED_TRACE(Utf8(name));
        const std::string prefix = Utf8(rask::FileUtility::TempSaveName(name));
        // The six characters that finish a temporary name are added to this prefix, and the whole
        // must still fit within the 255 bytes.
        EXPECT_LE(prefix.size() + 6, 255u);
        // Bytes cut in the middle of a character would not survive the way to a wide string and
        // back, so a difference shows a bad cut. The names with a lead of one or two bytes shift
        // where three-byte characters begin, which puts different offsets to the test.
        EXPECT_EQ(Utf8(rask::StringUtil::ToWString(prefix)), prefix) << "cut inside a character";
        // Each name gets its own numbered folder, so the count of entries below concerns that
        // name's files alone.
        const std::filesystem::path folder = TempPath() / std::to_string(++index);
        std::filesystem::create_directories(folder);
        const std::wstring path = rask::FilePath::FromFsPath(folder) + L"/" + name;
        Save(scene.GetDocument(), path);
        // The first save makes the file and the second replaces it, so both ways are tried for
        // each length. Afterwards the target must be the one entry in the folder.
        Save(scene.GetDocument(), path);
        std::wstring error;
        OwnerPtr<rask::IDocument> read = IDocumentManager::ReadDocumentFile(path, error);
        ASSERT_TRUE(read) << Utf8(error);
        EXPECT_EQ(Describe(read.get()), content);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }

    // Temporary files left beside a short and a long target; the long one shares its first 250 bytes with
    // a neighbour, whose files are not its own. Only six letters or digits end a name the rule makes.
    const std::wstring shortName = L"短.vem";
    const std::wstring longName = nameOf(L"", L"a", 255);
    // The long name is 251 letters plus the extension; this one is 250 letters, the extension and
    // a b. Both have 255 bytes and first differ after byte 250, so a prefix made by cutting alone
    // could be the same for the two.
    const std::wstring neighbour = nameOf(L"", L"a", 254) + L"b";
    std::filesystem::create_directories(TempPath() / "stale");
    // Makes one leftover and returns its name in UTF-8, the form in which the folder listing is
    // compared.
    const auto stale = [&](const std::wstring& target, const std::wstring& end) {
        const std::wstring name = rask::FileUtility::TempSaveName(target) + end;
        WriteBytes(TempFile(L"stale/" + name), "left by a killed save");
        return Utf8(name);
    };
    // These must stay: endings with a hyphen, endings of five characters, and a well-formed ending
    // that belongs to the neighbour. The neighbour is never saved here, so no save has a claim to
    // its file.
    std::vector<std::string> kept = {stale(shortName, L"k1-l3d"), stale(shortName, L"k1ll3"),
                                     stale(longName, L"k1-l3d"), stale(longName, L"k1ll3"),
                                     stale(neighbour, L"k1ll3d")};
    // The two leftovers whose names are not kept are those the saves have to remove. One has
    // capitals in its ending, which the rule allows as well.
    stale(shortName, L"k1ll3d");
    stale(longName, L"K1LL3d");
    Save(scene.GetDocument(), TempFile(L"stale/" + shortName));
    Save(scene.GetDocument(), TempFile(L"stale/" + longName));
    kept.push_back(Utf8(shortName));
    kept.push_back(Utf8(longName));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(TempPath() / "stale")) {
        left.push_back(entry.path().filename().string());
    }
    // A folder is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

// Another process's save runs between the making of this save's temporary file and its lock: its cleaner
// takes that file for one a killed save left and removes it; this save makes another and succeeds.
TEST_F(DocumentFileTest, ASaveWhoseTemporaryFileAnotherSavesCleanerRemovedMakesAnother)
{
    rask::testing::SceneBuilder other(L"另一个");
    other.AddElement(L"乙", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    const std::wstring source = TempFile(L"other.vem");
    Save(other.GetDocument(), source);
    rask::testing::SceneBuilder scene(L"本");
    scene.AddElement(L"甲", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    std::filesystem::create_directories(TempPath() / "out");
    const std::wstring target = TempFile(L"out/目标.vem");

    std::vector<std::wstring> made;
    int childExit = -1;
    // Clears the hook on every way out of the test, a failed assertion included. The hook refers
    // to local variables, so it must not outlive them; hookScope is declared after made and
    // childExit and is therefore destroyed before them.
    struct HookScope
    {
        ~HookScope() { rask::testing::HostTestApi::SetSaveTempFileHook({}); }
    } hookScope;
    rask::testing::HostTestApi::SetSaveTempFileHook([&](const std::wstring& temp) {
        made.push_back(temp);
        // Only the first temporary file meets the other process. Starting the child again for the
        // second would take that one away too, and this save could not finish.
        if (made.size() > 1) {
            return;
        }
        // The child runs to its end inside the hook, while this save has made its file but not yet
        // locked it. It saves another document to the same target, and its cleaning finds the
        // unlocked file.
        QProcess child;
        child.start(QString::fromUtf8(SAVE_CHILD),
                    {QString::fromStdString(TempPath().string()), QStringLiteral("document"),
                     QString::fromStdWString(target), QStringLiteral("1"), QString::fromStdWString(source)});
        // If the child crashes or takes longer than 60 seconds, childExit keeps its -1 and the
        // check for 0 fails.
        if (child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit) {
            childExit = child.exitCode();
        }
    });
    std::wstring error;
    const bool saved = Manager().SaveDocument(scene.GetDocument(), target, error);

    EXPECT_EQ(childExit, 0);
    ASSERT_TRUE(saved) << Utf8(error);
    // Exactly two files: the one that was taken away and the one that replaced it.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(FsPath(made[0])));
    OwnerPtr<rask::IDocument> read = IDocumentManager::ReadDocumentFile(target, error);
    ASSERT_TRUE(read) << Utf8(error);
    // The child saved a different document to this target in the meantime, so an equal description
    // shows that this save came last and replaced the child's file.
    EXPECT_EQ(Describe(read.get()), Describe(scene.GetDocument()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TempPath() / "out"), {}), 1);
}

TEST_F(DocumentFileTest, NumbersAreWrittenAndReadTheSameInADecimalCommaLocale)
{
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        // setlocale returns null for a locale that is not installed. A successful try has already
        // switched the process, which is why the C locale is set again right after the loop.
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    if (!comma) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    rask::testing::SceneBuilder scene;
    scene.AddLevel(L"一层", 1234.5);
    // The coordinates include a very small and a very large number, so the forms with an exponent
    // have to pass through the locale as well.
    scene.AddPipe(Vector3d(0.1, 0.2, 0.3), Vector3d(1e-7, 2.5e12, -3.75), 12.625);
    const std::string before = Describe(scene.GetDocument());
    const std::wstring path = TempFile(L"小数.vem");

    // Both the C and the C++ locale use a decimal comma while the file is written and read.
    const std::locale previous = std::locale::global(std::locale(comma));
    std::setlocale(LC_ALL, comma);
    std::wstring error;
    const bool saved = Manager().SaveDocument(scene.GetDocument(), path, error);
    OwnerPtr<rask::IDocument> read = IDocumentManager::ReadDocumentFile(path, error);
    // Asked before the locale is put back: had the save or the read switched it and left it so,
    // this would be false. The name is copied into a string, because the memory that setlocale
    // returns may be reused by its next call.
    const bool cLocaleKept = std::string(std::setlocale(LC_NUMERIC, nullptr)) == comma;
    // Both locales are put back before the first assertion. A fatal one leaves the test at once,
    // and the comma locale would then stay in place for the tests that follow.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");

    ASSERT_TRUE(saved) << Utf8(error);
    ASSERT_NE(read, nullptr) << Utf8(error);
    EXPECT_TRUE(cLocaleKept);
    EXPECT_EQ(Describe(read.get()), before);
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("1234.5"), std::string::npos);
    EXPECT_NE(bytes.find("12.625"), std::string::npos);
    EXPECT_EQ(bytes.find("1234,5"), std::string::npos);
}

// The test above looks at the locale after the work is done. This one also catches a switch that
// is taken back in between, by having a second thread read the global locale all the time.
TEST_F(DocumentFileTest, SavingAndReadingNeverSwitchTheProcessLocale)
{
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        try {
            // Constructing the locale throws when it is not installed and, unlike setlocale, does
            // not change the process when it succeeds.
            std::locale probe(name);
            comma = name;
            break;
        } catch (const std::runtime_error&) {
        }
    }
    if (!comma) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    rask::testing::SceneBuilder scene;
    scene.AddManyElements(2000, BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    scene.AddPipe(Vector3d(0.5, 0, 0), Vector3d(1000.25, 0, 0), 12.625);
    const std::wstring path = TempFile(L"区域.vem");

    // Another thread watches the global locale while this one saves and reads.
    const std::locale previous = std::locale::global(std::locale(comma));
    std::atomic<bool> done{false};
    std::atomic<int> switched{0};
    std::thread watcher([&] {
        while (!done) {
            // A default constructed locale is a copy of the global one at that moment, so
            // comparing its name shows whether somebody has switched it.
            if (std::locale().name() != comma) {
                ++switched;
            }
        }
    });
    // The result is collected in a variable and checked after the join. A fatal assertion at this
    // point would leave the test with the thread still running, and destroying a joinable thread
    // ends the process.
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i) {
        std::wstring error;
        ok = Manager().SaveDocument(scene.GetDocument(), path, error) &&
             IDocumentManager::ReadDocumentFile(path, error) != nullptr;
    }
    done = true;
    watcher.join();
    std::locale::global(previous);

    EXPECT_TRUE(ok);
    EXPECT_EQ(switched, 0);
    EXPECT_NE(ReadBytes(path).find("1000.25"), std::string::npos);
}

// Puts NaN and both infinities, one after another, into each listed place of a valid document.
// Each save must fail, name the element and the place, and leave the file as it was.
TEST_F(DocumentFileTest, NonFiniteNumbersAreRefusedByTheWriterNamingElementAndField)
{
    rask::testing::SceneBuilder scene(L"数值");
    rask::IDocument* document = scene.GetDocument();
    vem::ILevel* level = scene.AddLevel(L"一层", 0.0);
    rask::IFamily* family =
        scene.AddFamily(L"弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN100"});
    tolv::IPipe* pipe = scene.AddPipe(Vector3d(0, 0, 0), Vector3d(1000, 0, 0), 80.0);
    rask::IGenericElement* box = scene.AddBoxElement(L"箱", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                                                     Vector3d(0, 0, 0), Vector3d(1, 1, 1));
    rask::IGenericElement* drawn = scene.AddElement(L"线", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    rask::IElement* fitting = nullptr;
    rask::IElement* placedLink = nullptr;
    {
        OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"布置");
        tolv::PipeFittingInput input;
        input.Document = document;
        input.InstanceTypeId = family->GetInstanceTypes()[0]->GetElementId();
        input.LevelId = level->GetElementId();
        input.CategoryUid = TolvCategoryUniIdentities::BICU_PIPE_FITTING;
        fitting = tolv::TolvFamilyUtils::CreateTolvInstance(input);
        ASSERT_NE(fitting, nullptr);
        OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
        OwnerPtr<rask::IGraphicsNodeGroup> group = rask::IGraphicsNodeGroup::Create();
        group->AddChild(
            OwnerPtr<rask::IGraphicsNode>(rask::IGraphicsLine::Create(Vector3d(), Vector3d(1, 2, 3))));
        shape->AddChild(OwnerPtr<rask::IGraphicsNode>(std::move(group)));
        drawn->GetElementModelShape()->SetGraphicsElementShape(std::move(shape));
        rask::ILinkDocumentType* linkType =
            rask::ILinkDocumentType::Create(document, TempFile(L"链接.vem"), -1, L"", false);
        ASSERT_NE(linkType, nullptr);
        placedLink = rask::ILinkDocumentElement::Create(document, linkType->GetElementId());
        ASSERT_NE(placedLink, nullptr);
        ASSERT_TRUE(Presets::SetPresetBaseLevelOffset(document, TolvCategoryUniIdentities::BICU_PIPE_CURVE, 0,
                                                      2700.5));
        ASSERT_TRUE(transaction->Commit());
    }
    rask::IElement* segment = scene.AddPipeSegment(L"钢管", 0.0015, L"", {{15, 16, 20, 0, 0, 1}});
    ASSERT_NE(segment, nullptr);
    ASSERT_TRUE(scene.AddPipeSlopes({0.01}));
    rask::IElement* settings = tolv::IPipeSettings::GetPipeSettings(document);
    rask::IElement* presets = nullptr;
    for (rask::IElement* element : document->GetAllElements()) {
        // Finds the element that holds the presets by trying each one: the call succeeds just
        // where such a place exists. It writes 2700.5, the value set above, so the document stays
        // the same.
        if (rask::testing::HostTestApi::SetStoredNumber(element, "presets[0].baseLevelOffset", 2700.5)) {
            presets = element;
        }
    }
    ASSERT_NE(presets, nullptr);

    // Every number the format writes, by the place it has in the element's record; a count gives the
    // components of a vector ("start[0]" to "start[2]"). A box keeps its corners as bounds, so a corner
    // that is not finite may show in either one.
    struct NumberField
    {
        rask::IElement* element;
        std::string place;
        // 0 stands for a plain number without an index. It is still tried once, as the loop below
        // runs at least one time.
        int components;
        // Filled in for the box alone; an empty string means that the error has to name the place
        // itself.
        std::string otherCorner;
    };
    const std::vector<NumberField> fields = {
        {level, "elevation", 0, ""},
        {pipe, "start", 3, ""},
        {pipe, "end", 3, ""},
        {pipe, "diameter", 0, ""},
        {fitting, "levelOffset", 0, ""},
        {fitting, "position", 3, ""},
        {fitting, "connectors[1].offset", 3, ""},
        {fitting, "connectors[0].direction", 3, ""},
        {fitting, "size", 0, ""},
        {family, "connectors[0].offset", 3, ""},
        {family, "connectors[1].direction", 3, ""},
        {presets, "presets[0].baseLevelOffset", 0, ""},
        {placedLink, "transform", 16, ""},
        {box, "shape.children[0].min", 3, "shape.children[0].max"},
        {drawn, "shape.children[0].children[0].start", 3, ""},
        {drawn, "shape.children[0].children[0].end", 3, ""},
        {segment, "roughness", 0, ""},
        {segment, "sizes[0].nominal", 0, ""},
        {segment, "sizes[0].inner", 0, ""},
        {segment, "sizes[0].outer", 0, ""},
        {segment, "sizes[0].minimumBendRadius", 0, ""},
        {segment, "sizes[0].pressureRating", 0, ""},
        {settings, "slopes[0]", 0, ""},
    };
    const std::wstring path = TempFile(L"数值.vem");
    // The valid document is saved first, so that there are bytes to compare with after each
    // refused save.
    Save(document, path);
    const std::string saved = ReadBytes(path);
    const std::vector<std::pair<double, std::wstring>> nonFinite = {
        {std::numeric_limits<double>::quiet_NaN(), L"NaN"},
        {std::numeric_limits<double>::infinity(), L"+infinity"},
        {-std::numeric_limits<double>::infinity(), L"-infinity"}};
    // Builds the expected text, for example element 12: "start[1]" is NaN, with the real id in
    // place of the 12.
    const auto named = [](const rask::IElement* element, const std::string& place, const std::wstring& what) {
        return L"element " + element->GetElementId().AsWString() + L": \"" +
               rask::StringUtil::ToWString(place) + L"\" is " + what;
    };
    int restored = 0;
    for (const NumberField& field : fields) {
        for (int component = 0; component < std::max(field.components, 1); ++component) {
            const std::string index = field.components ? "[" + std::to_string(component) + "]" : "";
            const std::string place = field.place + index;
            for (const auto& [value, name] : nonFinite) {
                SCOPED_TRACE(place + " " + Utf8(name));
                // Sets the stored number without opening a transaction, as an open one would make
                // the save fail for a reason of its own.
                ASSERT_TRUE(rask::testing::HostTestApi::SetStoredNumber(field.element, place, value));
                std::wstring error;
                EXPECT_FALSE(Manager().SaveDocument(document, path, error));
                const bool placeNamed =
                    error.find(named(field.element, place, name)) != std::wstring::npos ||
                    (!field.otherCorner.empty() &&
                     error.find(named(field.element, field.otherCorner + index, name)) != std::wstring::npos);
                EXPECT_TRUE(placeNamed) << Utf8(error);
                EXPECT_EQ(ReadBytes(path), saved);
                // A finite number of its own again, so that the next case fails for its own number only.
                const double finite = 10.0 * ++restored;
                ASSERT_TRUE(rask::testing::HostTestApi::SetStoredNumber(field.element, place, finite));
                if (!field.otherCorner.empty()) {
                    // The other corner may have taken the bad value too, so it is restored as
                    // well. One more than the first corner keeps the minimum below the maximum.
                    ASSERT_TRUE(rask::testing::HostTestApi::SetStoredNumber(
                        field.element, field.otherCorner + index, finite + 1));
                }
            }
        }
    }
    // With every number finite again, the document saves and reads back.
    Save(document, path);
    std::wstring error;
    EXPECT_NE(IDocumentManager::ReadDocumentFile(path, error), nullptr) << Utf8(error);
}

// Raises the depth one step at a time until the writer refuses. What the writer takes is read back
// at once, so its limit may not lie beyond the reader's.
TEST_F(DocumentFileTest, ShapesNestedDeeperThanAReaderTakesAreRefusedOnSave)
{
    rask::testing::SceneBuilder scene;
    rask::IDocument* document = scene.GetDocument();
    rask::IGenericElement* element =
        scene.AddElement(L"嵌套", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    const std::wstring path = TempFile(L"嵌套.vem");
    // Every depth the writer accepts must read back; some depth must be refused.
    int deepestSaved = -1;
    for (int depth = 0; depth <= 64; ++depth) {
        {
            // Each depth replaces the shape in a transaction of its own, committed before the
            // save, which would otherwise be refused for the open transaction and not for the
            // depth.
            OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(document, L"形状");
            element->GetElementModelShape()->SetGraphicsElementShape(NestedShape(depth));
            ASSERT_TRUE(transaction->Commit());
        }
        std::wstring error;
        if (!Manager().SaveDocument(document, path, error)) {
            EXPECT_NE(error.find(L"deeper"), std::wstring::npos) << Utf8(error);
            break;
        }
        deepestSaved = depth;
        OwnerPtr<rask::IDocument> read = IDocumentManager::ReadDocumentFile(path, error);
        ASSERT_NE(read, nullptr) << "depth " << depth << ": " << Utf8(error);
        EXPECT_EQ(Describe(read.get()), Describe(document));
    }
    // The exact limit is left open: at least 8 groups must be accepted, and 64 must not be. Had no
    // depth been refused, deepestSaved would be 64 and the second check would fail.
    EXPECT_GE(deepestSaved, 8);
    EXPECT_LT(deepestSaved, 64);
}

TEST_F(DocumentFileTest, FamilyFilesKeepTheirKind)
{
    const std::wstring path = TempFile(L"弯头.kef");
    WriteBytes(path, R"({"format": "tolv-document", "version": 1, "kind": "family", "name": "弯头",
        "nextId": 1, "elements": []})");
    // Starts with the other value, so that reading Family shows the variable was really set. It
    // still holds Family when the project file is read below, so that call has to set it as well.
    rask::DocumentKind kind = rask::DocumentKind::Project;
    std::wstring error;
    ASSERT_TRUE(IDocumentManager::ReadDocumentKind(path, kind, error)) << Utf8(error);
    EXPECT_EQ(kind, rask::DocumentKind::Family);

    OwnerPtr<rask::IDocument> family = IDocumentManager::ReadDocumentFile(path, error);
    ASSERT_NE(family, nullptr) << Utf8(error);
    EXPECT_EQ(family->GetName(), L"弯头");
    const std::wstring copy = TempFile(L"副本.kef");
    // The document was read on its own and not opened through the manager, yet the manager can
    // save it, and the kind goes with it.
    Save(family.get(), copy);
    EXPECT_EQ(ParseJson(ReadBytes(copy))["kind"].asString(), "family");

    rask::testing::SceneBuilder scene;
    Save(scene.GetDocument(), TempFile(L"项目.tolv"));
    ASSERT_TRUE(IDocumentManager::ReadDocumentKind(TempFile(L"项目.tolv"), kind, error)) << Utf8(error);
    EXPECT_EQ(kind, rask::DocumentKind::Project);
}

// The file's next id may be as high as ids go; once the ids are used up, creation gives null.
TEST_F(DocumentFileTest, IdsFromAFileNeverRunPastTheirBound)
{
    struct Case
    {
        // Both ids are texts because they are pasted into the JSON as they stand. A null elementId
        // gives a file without elements.
        const char* nextId;
        const char* elementId;
        int creations;
    };
    // The pipe settings that the reader adds to a project take the first id left.
    const Case cases[] = {
        {"9223372036854775807", nullptr, 0}, {"9223372036854775806", nullptr, 0},
        {"9223372036854775805", nullptr, 1}, {"1", "9223372036854775806", 0},
        {"9223372036854775804", "7", 2},
    };
    // With M for the largest 64-bit number, the highest id given out is M - 1. From nextId M - 2
    // the pipe settings take M - 2 and one creation gets M - 1. From M - 3 two creations are left,
    // M - 2 and M - 1. In the fourth case nextId is 1, but an element already has M - 1, so
    // nothing is left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextId);
        const std::wstring path = TempFile(L"编号.vem");
        const std::string element =
            c.elementId
                ? std::string(R"({"id": )") + c.elementId +
                      R"(, "kind": "generic", "category": "", "name": "甲", "typeId": -1, "visible": true,
                                  "parameters": {}})"
                : std::string();
        WriteBytes(path,
                   std::string(R"({"format": "tolv-document", "version": 1, "kind": "project", "name": "满",
            "nextId": )") +
                       c.nextId + R"(, "elements": [)" + element + "]}");
        std::wstring error;
        OwnerPtr<rask::IDocument> document = IDocumentManager::ReadDocumentFile(path, error);
        ASSERT_NE(document, nullptr) << Utf8(error);
        // Cleared after reading, so that the count below holds just the warnings of the creations.
        // The loop stops at the first null, hence exactly one.
        m_warnings->Clear();
        OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(document.get(), L"新建");
        std::vector<std::int64_t> created;
        while (rask::IGenericElement* added = rask::IGenericElement::Create(
                   document.get(), L"新", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL)) {
            created.push_back(added->GetElementId().AsInt64());
            // At most two creations are expected, so this ends a loop that would otherwise go on
            // if the ids did not run out.
            ASSERT_LE(created.size(), 2u);
        }
        EXPECT_EQ(created.size(), static_cast<std::size_t>(c.creations));
        for (std::int64_t id : created) {
            // A counter that overflowed would go on with negative numbers, which this check would
            // show.
            EXPECT_GT(id, 0);
        }
        EXPECT_EQ(m_warnings->Count(L"文档的元素ID已用完，不能再创建元素"), 1);
        ASSERT_TRUE(transaction->Commit());
        Save(document.get(), TempFile(L"编号副本.vem"));
        // In all five cases the ids are used up by now, so the saved next id has to stand at the
        // largest value and must not have wrapped around.
        EXPECT_EQ(ParseJson(ReadBytes(TempFile(L"编号副本.vem")))["nextId"].asInt64(),
                  std::numeric_limits<std::int64_t>::max());
    }
}

TEST_F(DocumentFileTest, TextsAreWrittenWithOnlyTheEscapesJsonNeeds)
{
    struct Case
    {
        const char* what;
        // The name as JSON text for the input file, and below it the bytes expected in the saved
        // file. The raw strings keep each backslash as it is, so \n here is two characters for the
        // JSON reader to decode.
        std::string read;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "DN50 pump", "DN50 pump"},
        {"quote and backslash", R"(a\"b\\c)", R"(a\"b\\c)"},
        {"solidus", R"(a\/b)", "a/b"},
        {"line breaks and tab", R"(\n\r\tx)", R"(\n\r\tx)"},
        {"other controls and DEL", R"(\b\f\u0001\u001f\u007f)", R"(\u0008\u000c\u0001\u001f\u007f)"},
        {"beyond ASCII", R"(\u00e9\ud83d\ude00水泵)", "\xC3\xA9\xF0\x9F\x98\x80水泵"},
    };
    const std::wstring readPath = TempFile(L"in.vem");
    const std::wstring savedPath = TempFile(L"out.vem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(readPath, R"({"format": "tolv-document", "version": 1, "kind": "project", "name": ")" +
                                 c.read + R"(", "nextId": 1, "elements": []})");
        rask::IDocument* document = Open(readPath);
        ASSERT_NE(document, nullptr);
        Save(document, savedPath);
        // Each round saves to the same path, and a save over a file that another open document has
        // is refused. The document therefore has to be closed before the next round.
        EXPECT_TRUE(Manager().CloseDocument(document));
        const std::string saved = ReadBytes(savedPath);
        // The search includes the quotes, the comma and the line breaks around the name, so it
        // must match as a whole and on a line of its own. A change in the layout of the written
        // file fails here as well.
        EXPECT_NE(saved.find("\n\"name\": \"" + c.written + "\",\n"), std::string::npos) << saved;
    }
}
