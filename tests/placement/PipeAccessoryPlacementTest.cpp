// pipeAccessoryCmd and its placement action, run through the command manager and driven by view events;
// the action's pick filter through a subclass of the exported action.
#include "HostTest.h"
#include "PlacementTestSupport.h"
#include "MepTestSupport.h"
#include "Action/ActionDrawPipeAccessory.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IPickFilter.h"
#include "rask/IPickTarget.h"
#include "rask/IPropertyPanel.h"
#include "rask/ISelection.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvElementPresetParameterUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using placementtest::FamilyAndTypeOf;
using placementtest::LoadAddinOnce;
using placementtest::TempGraphicsBox;
using placementtest::TypeId;
using placementtest::Utf8;
using rask::ElementId;
using rask::Vector3d;
using rask::testing::EventDriver;
using rask::testing::HostTestApi;
using rask::testing::SceneBuilder;
using tolv::TolvCategoryUniIdentities;

// Follows a placed accessory from the choice of its type to the split of the pipe under it. Most
// tests run the registered command; RunProbe instead starts a subclass of the action, which lets a
// test choose the category or swap the pick filter. Devices and the undo list show what was
// committed, while meptest::DescribeMep gives a text snapshot for comparing the state before and
// after a step. A running placement has depth 2, the action and its pick child, and Escape brings
// it to 0. BuildScene has to precede any use of Doc(), m_level or m_pipe.
constexpr const wchar_t* kCommandId = L"pipeAccessoryCmd";
constexpr const wchar_t* kPlaceStep = L"创建管路附件";
constexpr const wchar_t* kPresetStep = L"保存当前创建实例的族类型到预设参数";

// Searches the whole document and not one category, so a device that was placed under a wrong
// category is still found and counted.
std::vector<tolv::IMepDevice*> Devices(rask::IDocument* document)
{
    std::vector<tolv::IMepDevice*> devices;
    for (rask::IElement* element : document->GetAllElements()) {
        if (tolv::IMepDevice* device = tolv::IMepDevice::Cast(element)) {
            devices.push_back(device);
        }
    }
    return devices;
}

// Folds "no preset" into InvalidID, so a test can compare the result directly, both with a type
// and with the absence of one.
ElementId PresetOf(rask::IDocument* document, const rask::UniIdentity& category)
{
    ElementId preset;
    return tolv::TolvElementPresetParameterUtils::GetPresetInstanceType(document, category, 0, preset)
               ? preset
               : ElementId::InvalidID;
}

// A placement action of another module: the exported action with its pick filter within reach.
class AccessoryProbe : public tolv::ActionDrawPipeAccessory
{
public:
    using tolv::ActionDrawPipeAccessory::ActionDrawPipeAccessory;
    // The action keeps the ownership; the pointer goes stale once ReplaceFilter installs another
    // filter.
    rask::IPickFilter* Filter() const { return m_opPickFilter.get(); }
    // Takes over the new filter and drops the one that the constructor installed. RunProbe calls
    // it before the action is handed to the host, so every pick sees the replacement.
    void ReplaceFilter(rask::OwnerPtr<rask::IPickFilter> filter) { m_opPickFilter = std::move(filter); }
};

// What a recording filter answers, and what it was asked, in order.
struct FilterLog
{
    // Both answers are read at each call and not copied, so they are those of the log at the time
    // of the pick.
    bool allowElement = false;
    bool allowNode = false;
    std::vector<std::string> calls;
};

// Stands in for the action's own filter to show that a pick really consults the installed one, and
// in which order.
class RecordingFilter final : public rask::IPickFilter
{
public:
    explicit RecordingFilter(FilterLog& log) : m_log(log) {}
    bool AllowElement(const ElementId& id) const override
    {
        m_log.calls.push_back("element " + std::to_string(id.AsInt64()));
        return m_log.allowElement;
    }
    // Records the element's id without the path, which is enough to tell whose node was offered.
    bool AllowGraphicsNode(const rask::IGraphicsNodeReference& reference) const override
    {
        m_log.calls.push_back("node " + std::to_string(reference.GetElementId().AsInt64()));
        return m_log.allowNode;
    }
    bool SetPickTargetOption(rask::IPickTarget* target) override
    {
        // A null target is logged and not touched. A real one is left as it is, so the pick runs
        // with the target's own settings.
        m_log.calls.push_back(target ? "target" : "no target");
        return true;
    }

private:
    // A reference, so that the const methods can append to the log: their constness covers the
    // reference but not the object behind it.
    FilterLog& m_log;
};

} // namespace

class PipeAccessoryPlacementTest : public HostTest
{
protected:
    // Stops before the test body when the add-in does not load or has not registered the command;
    // the later tests would otherwise fail for reasons that are hard to read.
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(LoadAddinOnce(), L"") << Utf8(LoadAddinOnce());
        ASSERT_NE(rask::ICommandManager::Get()->GetCommand(kCommandId), nullptr);
    }
    // The base class finishes first, while the scene and its document still exist; the scene goes
    // last.
    void TearDown() override
    {
        HostTest::TearDown();
        m_scene.reset();
    }

    // A level, the default valve family, another accessory family and a pipe along X.
    void BuildScene(bool withLevel = true, bool withDefaultFamily = true,
                    const std::vector<std::wstring>& defaultTypes = {L"DN100", L"DN150"})
    {
        m_scene = std::make_unique<SceneBuilder>();
        if (withLevel) {
            // Set only when a level is asked for. After BuildScene(false) the member tells nothing
            // about the new scene.
            m_level = m_scene->AddLevel(L"标高1", 0.0);
        }
        if (withDefaultFamily) {
            // An empty list of types makes a family that exists but has nothing to place, which is
            // a case of its own in the resolution table.
            m_scene->AddFamily(L"闸阀", TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, defaultTypes);
        }
        // Added whether or not the default family is there, so that a missing default cannot be
        // mistaken for a document without accessory families.
        m_scene->AddFamily(L"蝶阀", TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, {L"DN50", L"DN80"});
        m_pipe = m_scene->AddPipe({-3000, 0, 0}, {3000, 0, 0}, 100.0);
        // The undo list starts empty, so the tests can compare it as a whole with the steps of the
        // command.
        m_scene->ClearUndoHistory();
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // True means that the command was run; a refused family or type still gives true, and shows in
    // the warnings and the action depth.
    bool Run(const rask::CommandParameters& parameters = {})
    {
        return rask::ICommandManager::Get()->RunCommandWithParameters(kCommandId, parameters);
    }

    // Runs a test command that starts the action as another module would construct it.
    void RunProbe(const rask::UniIdentity& category, const ElementId& family, const ElementId& type,
                  FilterLog* filterLog = nullptr)
    {
        // The captures are copies, also of the values passed by reference, so the registered
        // command does not depend on this call's arguments. The log is captured as a pointer and
        // therefore stays shared with the test.
        const std::wstring id = meptest::RegisterCommand([=] {
            auto action = rask::MakeOwner<AccessoryProbe>(category, 0, family, type);
            if (filterLog) {
                action->ReplaceFilter(rask::MakeOwner<RecordingFilter>(*filterLog));
            }
            return rask::OwnerPtr<rask::IAction>(std::move(action));
        });
        // A fatal failure leaves only this helper and not the calling test, so the callers assert
        // the action depth themselves before they go on.
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
    }

    // Owns the document in which m_level and m_pipe live; replacing or resetting it makes both
    // pointers stale.
    std::unique_ptr<SceneBuilder> m_scene;
    vem::ILevel* m_level = nullptr;
    tolv::IPipe* m_pipe = nullptr;
};

// Parameters count only when family and type are both given: with FamilyType DN80 alone and a DN50
// preset, DN50 is placed. Next come the preset and then the default family's first type; a name
// that is not found ends the command.
TEST_F(PipeAccessoryPlacementTest, FamilyAndTypeResolution)
{
    struct Case
    {
        const char* name;
        bool document;
        bool defaultFamily;
        // "" or the type of 蝶阀 that the document's preset names.
        std::wstring presetType;
        rask::CommandParameters parameters;
        // "family/type" of the placed accessory; "" when no action starts.
        std::wstring placed;
        // Compared with the first warning as a whole, which is stricter than a search: nothing may
        // be reported before it.
        std::wstring warning;
        // Rows that leave out this last field get these two types; the row about a family without
        // types passes an empty list.
        std::vector<std::wstring> defaultTypes = {L"DN100", L"DN150"};
    };
    const Case cases[] = {
        {"parameters",
         true,
         true,
         L"",
         {{L"FamilyName", L"蝶阀"}, {L"FamilyType", L"DN80"}},
         L"蝶阀/DN80",
         L""},
        {"parameters win over the preset",
         true,
         true,
         L"DN50",
         {{L"FamilyName", L"蝶阀"}, {L"FamilyType", L"DN80"}},
         L"蝶阀/DN80",
         L""},
        {"unknown type",
         true,
         true,
         L"",
         {{L"FamilyName", L"蝶阀"}, {L"FamilyType", L"DN999"}},
         L"",
         L"pInstanceType为空"},
        {"unknown family",
         true,
         true,
         L"",
         {{L"FamilyName", L"球阀"}, {L"FamilyType", L"DN50"}},
         L"",
         L"pFamily为空"},
        {"no parameters: the preset", true, true, L"DN50", {}, L"蝶阀/DN50", L""},
        {"a type without a family name: the preset",
         true,
         true,
         L"DN50",
         {{L"FamilyType", L"DN80"}},
         L"蝶阀/DN50",
         L""},
        {"no parameters, no preset: the default family's first type",
         true,
         true,
         L"",
         {},
         L"闸阀/DN100",
         L""},
        {"no parameters, no preset, no default family", true, false, L"", {}, L"", L"pFamily为空"},
        {"no parameters, no preset, a default family without types",
         true,
         true,
         L"",
         {},
         L"",
         L"instanceTypes为空",
         {}},
        {"no document",
         false,
         true,
         L"",
         {{L"FamilyName", L"蝶阀"}, {L"FamilyType", L"DN50"}},
         L"",
         L"pDocument失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends whatever an earlier row left running, before the scene it worked on is destroyed in
        // the next line.
        HostTestApi::ResetSession();
        m_scene.reset();
        if (c.document) {
            BuildScene(true, c.defaultFamily, c.defaultTypes);
            if (!c.presetType.empty()) {
                rask::OwnerPtr<rask::IUserTransaction> transaction =
                    rask::IUserTransaction::Create(Doc(), L"预设");
                // Stored by hand and committed before the run, so the command finds it like a
                // preset from an earlier session.
                ASSERT_TRUE(tolv::TolvElementPresetParameterUtils::SetPresetInstanceType(
                    Doc(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, 0,
                    TypeId(Doc(), L"蝶阀", c.presetType)));
                ASSERT_TRUE(transaction->Commit());
            }
        }
        m_warnings->Clear();
        // Taken after the preset was stored, so that a refused run can be held to adding no step.
        // Without a document there is no list to read, and Doc() must not be called.
        const std::vector<std::wstring> undo =
            c.document ? Doc()->GetUndoStepNames() : std::vector<std::wstring>();

        EXPECT_TRUE(Run(c.parameters));

        if (!c.warning.empty()) {
            // Fatal, because front() in the next line needs at least one warning.
            ASSERT_FALSE(m_warnings->Texts().empty());
            EXPECT_EQ(m_warnings->Texts().front(), c.warning) << Utf8(m_warnings->Texts().front());
        }
        EventDriver driver;
        if (c.placed.empty()) {
            EXPECT_EQ(driver.GetActionDepth(), 0);
            if (c.document) {
                EXPECT_TRUE(Devices(Doc()).empty());
                // A refused run must not store a preset either; that would show up here as an
                // additional step.
                EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
            }
            continue;
        }
        // The action and its pick child.
        ASSERT_EQ(driver.GetActionDepth(), 2);
        driver.ClickWorld({1000, 1000, 0});
        const std::vector<tolv::IMepDevice*> devices = Devices(Doc());
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(FamilyAndTypeOf(devices[0]), c.placed) << Utf8(FamilyAndTypeOf(devices[0]));
        // The category comes from the action and is written to the device, so it is checked apart
        // from family and type.
        EXPECT_EQ(devices[0]->GetBasicInformation()->GetCategoryUid(),
                  TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY);
        EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());

        // Without parameters the next run takes the type used last.
        driver.PressEscape();
        ASSERT_EQ(driver.GetActionDepth(), 0);
        // Shows that the first run replaced the preset. In the second row DN50 was stored and the
        // parameters named DN80, so this run without parameters must place DN80.
        ASSERT_TRUE(Run());
        driver.ClickWorld({1000, 2000, 0});
        driver.PressEscape();
        // Both devices are compared with the same name, so the second run must agree with the
        // first.
        const std::vector<tolv::IMepDevice*> again = Devices(Doc());
        ASSERT_EQ(again.size(), 2u);
        for (const tolv::IMepDevice* device : again) {
            EXPECT_EQ(FamilyAndTypeOf(device), c.placed) << Utf8(FamilyAndTypeOf(device));
        }
    }
}

TEST_F(PipeAccessoryPlacementTest, PopsTheRunningPlacementAndClearsTheSelection)
{
    BuildScene();
    // The fitting command takes its default family when it gets no parameters, so the scene needs
    // this one for that command to start.
    m_scene->AddFamily(L"水管弯头", TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"DN100"});
    // Selected before the first command, so the check below covers a selection that the user had
    // made earlier.
    ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), m_pipe->GetElementId()));
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(L"drawPipeFittingCmd"));
    EventDriver driver;
    ASSERT_EQ(driver.GetActionDepth(), 2);
    // Gives the fitting placement a cursor position and a chance to preview before the other
    // command interrupts it.
    driver.MoveToWorld({1000, 1000, 0});

    ASSERT_TRUE(Run());

    EXPECT_TRUE(rask::ISelection::Get()->GetSelectedElements(Doc()).empty());
    // Only the accessory action and its child run: a pick places an accessory, no fitting.
    EXPECT_EQ(driver.GetActionDepth(), 2);
    driver.ClickWorld({1000, 1000, 0});
    EXPECT_EQ(Devices(Doc()).size(), 1u);
    EXPECT_TRUE(Doc()->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_FITTING).empty());
    // A single Escape must reach 0. If the fitting placement were still below the accessory's,
    // actions would remain here.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
}

TEST_F(PipeAccessoryPlacementTest, APickOnAPipeSplitsItAndJoinsBothPartsOneUndoStepEach)
{
    struct Case
    {
        const char* name;
        // z of the pipe along X at y = 0; the view looks down on the work plane at 0.
        double pipeZ;
        bool wallOverPipe;
        // Lies on the work plane, z = 0, also in the row whose pipe is 500 higher; the pick has to
        // find that pipe along the view ray.
        Vector3d click;
        bool joined;
    };
    // The clicks that join lie 30 or 40 mm beside the axis, so the result must be moved onto it;
    // the last one is 2500 mm away and must stay free.
    const Case cases[] = {
        {"on the work plane", 0.0, false, {500, 30, 0}, true},
        {"under a wall that lies over the pipe", 0.0, true, {500, 30, 0}, true},
        {"500 above the work plane, along the view ray", 500.0, false, {-1000, -40, 0}, true},
        {"beside every pipe", 0.0, false, {1500, -2500, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        // Builds its own scene, since BuildScene puts the pipe at z = 0 and adds no wall. The
        // fixture's m_pipe is therefore not used in this test.
        m_scene = std::make_unique<SceneBuilder>();
        m_scene->AddLevel(L"标高1", 0.0);
        m_scene->AddFamily(L"闸阀", TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, {L"DN100"});
        tolv::IPipe* pipe = m_scene->AddPipe({-3000, 0, c.pipeZ}, {3000, 0, c.pipeZ}, 100.0);
        if (c.wallOverPipe) {
            // Covers x from 400 to 600 and rises to 3000, so from above the click at x = 500 meets
            // the wall before the pipe. The wall must not swallow the pick.
            m_scene->AddBoxElement(L"墙", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                                   {400, -300, 0}, {600, 300, 3000});
        }
        m_scene->ClearUndoHistory();
        ASSERT_TRUE(Run());
        EventDriver driver;
        // Describes the state before the pick; undo has to bring back exactly this text.
        const std::string before = meptest::DescribeMep(Doc());
        const std::vector<std::wstring> undoBefore = Doc()->GetUndoStepNames();

        ASSERT_TRUE(driver.ClickWorld(c.click));

        const std::vector<tolv::IMepDevice*> devices = Devices(Doc());
        ASSERT_EQ(devices.size(), 1u);
        tolv::IConnectorManager* connectors = devices[0]->GetConnectorManager();
        // Needed for the split: one connector takes the end of the first part, the other the start
        // of the rest.
        ASSERT_EQ(connectors->GetConnectorCount(), 2);
        const std::vector<tolv::IPipe*> pipes = meptest::Pipes(Doc());
        if (c.joined) {
            ASSERT_EQ(pipes.size(), 2u);
            // The click's x on the pipe's own axis. For the click {-1000, -40, 0} and a pipe at
            // 500 this is (-1000, 0, 500).
            const Vector3d at(c.click.X(), 0.0, c.pipeZ);
            // The first part keeps the pipe and ends at connector 0; the rest starts at the next connector.
            EXPECT_TRUE(meptest::Near(pipe->GetStartPoint(), {-3000, 0, c.pipeZ}));
            EXPECT_TRUE(meptest::Near(pipe->GetEndPoint(), at));
            EXPECT_TRUE(meptest::Near(connectors->GetConnector(0)->GetPosition(), at));
            EXPECT_TRUE(
                meptest::Linked(connectors->GetConnector(0), pipe->GetConnectorManager()->GetConnector(1)));
            // The original pipe survives as the first part, so the other of the two must be the
            // new one.
            tolv::IPipe* rest = pipes[0] == pipe ? pipes[1] : pipes[0];
            EXPECT_TRUE(meptest::Near(rest->GetStartPoint(), at));
            EXPECT_TRUE(meptest::Near(rest->GetEndPoint(), {3000, 0, c.pipeZ}));
            EXPECT_TRUE(
                meptest::Linked(connectors->GetConnector(1), rest->GetConnectorManager()->GetConnector(0)));
        } else {
            EXPECT_EQ(pipes.size(), 1u);
            EXPECT_FALSE(connectors->GetConnector(0)->IsConnected());
            EXPECT_FALSE(connectors->GetConnector(1)->IsConnected());
            // Without a pipe under the cursor the device stays exactly where the click was.
            EXPECT_TRUE(meptest::Near(devices[0]->GetPosition(), c.click));
        }
        std::vector<std::wstring> expected = undoBefore;
        // Split, device and both links have to share one step; a second step would leave a
        // half-joined pipe after a single undo.
        expected.push_back(kPlaceStep);
        EXPECT_EQ(Doc()->GetUndoStepNames(), expected);
        // Picking goes on.
        EXPECT_EQ(driver.GetActionDepth(), 2);

        // Redo is measured against this text, so it has to restore the links and both pipe parts,
        // not just the device.
        const std::string after = meptest::DescribeMep(Doc());
        ASSERT_TRUE(Doc()->Undo());
        EXPECT_EQ(meptest::DescribeMep(Doc()), before);
        ASSERT_TRUE(Doc()->Redo());
        EXPECT_EQ(meptest::DescribeMep(Doc()), after);
        EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
    }
}

TEST_F(PipeAccessoryPlacementTest, CursorMovesOnlyPreviewAndEscapeLeavesNoPreview)
{
    BuildScene();
    ASSERT_TRUE(Run());
    EventDriver driver;
    // The baseline is taken after Run, whose preset step is a legitimate change and must not be
    // blamed on the moves.
    const std::size_t elements = Doc()->GetModelElementCount();
    const std::string mep = meptest::DescribeMep(Doc());
    const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();

    // x runs from -2000 to 1900 in steps of 100 and stays between the pipe's ends at -3000 and
    // 3000. Every second move joins and the next one leaves, so leftovers of a preview would add
    // up.
    for (int i = 0; i < 40; ++i) {
        // On the pipe and beside it, by turns: on it the preview is joined onto the pipe's axis.
        const bool onPipe = i % 2 == 0;
        ASSERT_TRUE(driver.MoveToWorld({-2000.0 + 100.0 * i, onPipe ? 20.0 : 1500.0, 0}));
        const rask::Box3d preview = TempGraphicsBox(driver.GetView());
        ASSERT_FALSE(preview.IsEmpty());
        // At 20 mm beside the axis the preview must sit at y = 0 and not at 20; at 1500 it follows
        // the cursor.
        EXPECT_NEAR(preview.GetCenter().Y(), onPipe ? 0.0 : 1500.0, 1e-6);
    }

    EXPECT_EQ(Doc()->GetModelElementCount(), elements);
    // The count above would miss a pipe that was shortened or left connected; the text snapshot
    // covers the state of the pipes.
    EXPECT_EQ(meptest::DescribeMep(Doc()), mep);
    EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
    EXPECT_FALSE(Doc()->IsInTransaction());
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(HostTestApi::GetTempGraphics(driver.GetView()).empty());
    EXPECT_TRUE(Devices(Doc()).empty());
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
}

// The pipe is joined only when the installed filter admits both the pipe and its axis node.
TEST_F(PipeAccessoryPlacementTest, TheInstalledFilterDecidesWhichPipeIsJoined)
{
    const struct
    {
        const char* name;
        bool allowElement;
        bool allowNode;
        bool joined;
    } cases[] = {
        {"both admitted", true, true, true},
        {"the element refused", false, true, false},
        {"the node refused", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        BuildScene();
        FilterLog log;
        log.allowElement = c.allowElement;
        log.allowNode = c.allowNode;
        RunProbe(TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY,
                 rask::IFamily::GetFamilyByName(Doc(), L"闸阀")->GetElementId(),
                 TypeId(Doc(), L"闸阀", L"DN100"), &log);
        EventDriver driver;
        ASSERT_EQ(driver.GetActionDepth(), 2);
        // Starting the action may already have asked the filter. Clearing the log leaves only the
        // calls made by the click.
        log.calls.clear();

        driver.ClickWorld({500, 30, 0});

        // Each pick sets the target first, then sees the pipe's candidate.
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.front(), "target");
        // Looked for in every row, also where the element is refused: the filter must be asked
        // about the pipe before it can turn it down.
        EXPECT_NE(std::find(log.calls.begin(), log.calls.end(),
                            "element " + std::to_string(m_pipe->GetElementId().AsInt64())),
                  log.calls.end());
        const std::vector<tolv::IMepDevice*> devices = Devices(Doc());
        // A refusal costs the join but not the placement: one device is placed in each row.
        ASSERT_EQ(devices.size(), 1u);
        // Two pipes mean that the pipe was split; with either answer false it must stay whole.
        EXPECT_EQ(meptest::Pipes(Doc()).size(), c.joined ? 2u : 1u);
        EXPECT_EQ(devices[0]->GetConnectorManager()->GetConnector(0)->IsConnected(), c.joined);
    }
}

TEST_F(PipeAccessoryPlacementTest, ThePipeFilterAdmitsPipeAxesOnly)
{
    // Constructed while no document is current, as another module may.
    ASSERT_EQ(rask::testing::SceneBuilder::ForCurrentDocument().GetUiDocument(), nullptr);
    // Built before the scene. Its row in the table must refuse a pipe that exists by then, so a
    // filter does not pick up a document that appears after its construction.
    AccessoryProbe orphan(TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, 0, ElementId::InvalidID,
                          ElementId::InvalidID);
    BuildScene();
    rask::IFamily* valves = rask::IFamily::GetFamilyByName(Doc(), L"闸阀");
    rask::IFamily* elbows = m_scene->AddFittingFamily(L"弯头", tolv::FittingPartType::Elbow, {L"DN100"});

    // Elements of the pipe category that are no pipes, each with a shape of one node.
    auto pipeCategoryElement = [&](const wchar_t* name, rask::OwnerPtr<rask::IGraphicsNode> node) {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"添加");
        rask::IGenericElement* element =
            rask::IGenericElement::Create(Doc(), name, TolvCategoryUniIdentities::BICU_PIPE_CURVE);
        rask::OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create();
        shape->AddChild(std::move(node));
        // EXPECT and not ASSERT, because the fatal macros return without a value and cannot stand
        // in a function that returns an id.
        EXPECT_TRUE(element->GetModelShape()->SetGraphicsElementShape(std::move(shape)));
        EXPECT_TRUE(transaction->Commit());
        return element->GetElementId();
    };
    // Varies nothing but the node state, so the rows for state 0 and state 1 differ in that one
    // property.
    auto line = [](int state) {
        rask::OwnerPtr<rask::IGraphicsLine> node = rask::IGraphicsLine::Create({0, 5000, 0}, {1000, 5000, 0});
        node->SetNodeState(state);
        return rask::OwnerPtr<rask::IGraphicsNode>(std::move(node));
    };
    const ElementId bodyLine = pipeCategoryElement(L"线0", line(0));
    const ElementId stubLine = pipeCategoryElement(L"线1", line(1));
    const ElementId box = pipeCategoryElement(
        L"盒", rask::OwnerPtr<rask::IGraphicsNode>(rask::IGraphicsBox::Create({0, 0, 0}, {100, 100, 100})));
    // Ids are kept and not pointers, since the filter is asked by id.
    ElementId fitting;
    ElementId device;
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"添加");
        fitting =
            tolv::IPipeFitting::Create(m_scene->InstanceInput(elbows, m_level, {0, 3000, 0}))->GetElementId();
        device =
            tolv::IMepDevice::Create(m_scene->InstanceInput(valves, m_level, {0, 4000, 0}))->GetElementId();
        ASSERT_TRUE(transaction->Commit());
    }
    const ElementId pipe = m_pipe->GetElementId();
    // Must belong to no element; the next line makes sure of it, so that the row really tests an
    // unknown id.
    const ElementId unknown(987654);
    ASSERT_EQ(Doc()->GetElement(unknown), nullptr);

    // Only constructed and not run: its filter can be asked directly, without picks or events.
    AccessoryProbe probe(TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY, 0, valves->GetElementId(),
                         TypeId(Doc(), L"闸阀", L"DN100"));
    ASSERT_NE(probe.Filter(), nullptr);
    ASSERT_NE(orphan.Filter(), nullptr);

    struct Case
    {
        const char* name;
        rask::IPickFilter* filter;
        ElementId id;
        // Child indexes from the element's shape downwards: {0} is its first node, {0, 4} a part
        // within that node, and an empty path names no node.
        std::vector<int> path;
        // The two answers are expected apart, because an admitted element can still have nodes
        // that are refused.
        bool element;
        bool node;
    };
    // An element passes by being of the pipe category, a node by being a line of state 0 as well.
    // So the box of that category is admitted as element but its node is not, and a fitting fails
    // on both counts.
    const Case cases[] = {
        {"a pipe's axis", probe.Filter(), pipe, {0}, true, true},
        {"a pipe without a path", probe.Filter(), pipe, {}, true, false},
        {"a pipe, a path past its shape", probe.Filter(), pipe, {1}, true, false},
        {"a pipe, a negative path", probe.Filter(), pipe, {-1}, true, false},
        {"a fitting", probe.Filter(), fitting, {0}, false, false},
        {"a device", probe.Filter(), device, {0}, false, false},
        {"an unknown id", probe.Filter(), unknown, {0}, false, false},
        {"a body line of the pipe category", probe.Filter(), bodyLine, {0}, true, true},
        {"a line of state 1 of the pipe category", probe.Filter(), stubLine, {0}, true, false},
        {"a box of the pipe category", probe.Filter(), box, {0}, true, false},
        {"a box face of the pipe category", probe.Filter(), box, {0, 4}, true, false},
        {"a pipe, no document", orphan.Filter(), pipe, {0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter->AllowElement(c.id), c.element);
        // Asked even where the element was refused, so the node check has to reject a fitting or
        // an unknown id by itself.
        EXPECT_EQ(c.filter->AllowGraphicsNode(*rask::IGraphicsNodeReference::Create(c.id, c.path)), c.node);
    }
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());

    // The target stays as fresh as it came.
    for (rask::IPickFilter* filter : {probe.Filter(), orphan.Filter()}) {
        rask::OwnerPtr<rask::IPickTarget> target = rask::IPickTarget::Create();
        // Returns true without switching anything off, also for the filter that has no document.
        EXPECT_TRUE(filter->SetPickTargetOption(target.get()));
        EXPECT_TRUE(target->IsGraphicsElementShapeEnabled());
        EXPECT_TRUE(target->IsCurveEnabled());
        EXPECT_TRUE(target->IsFaceEnabled());
    }
}

// Uses a category other than the command's own, so a category fixed somewhere inside the action
// would show up in the preset, the panel or the device.
TEST_F(PipeAccessoryPlacementTest, TheCategoryComesFromTheConstructor)
{
    BuildScene();
    const rask::UniIdentity& valve = TolvCategoryUniIdentities::BICU_PLUMBING_PIPE_VALVE;
    const ElementId type = TypeId(Doc(), L"蝶阀", L"DN80");
    RunProbe(valve, rask::IFamily::GetFamilyByName(Doc(), L"蝶阀")->GetElementId(), type);
    EventDriver driver;
    ASSERT_EQ(driver.GetActionDepth(), 2);

    // Presets are kept by category: the type is found under the valve category and not under the
    // accessory one.
    EXPECT_EQ(PresetOf(Doc(), valve), type);
    EXPECT_EQ(PresetOf(Doc(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY), ElementId::InvalidID);
    EXPECT_EQ(rask::IPropertyPanel::Get()->GetShownCategory(), valve);
    // One pick on the pipe and one beside it, since joining and free placement both have to pass
    // the category on.
    driver.ClickWorld({500, 30, 0});
    driver.ClickWorld({500, 2000, 0});
    const std::vector<tolv::IMepDevice*> devices = Devices(Doc());
    ASSERT_EQ(devices.size(), 2u);
    for (const tolv::IMepDevice* device : devices) {
        EXPECT_EQ(device->GetBasicInformation()->GetCategoryUid(), valve);
        EXPECT_EQ(device->GetInstanceTypeId(), type);
    }
    // The one on the pipe is joined into it.
    EXPECT_EQ(meptest::Pipes(Doc()).size(), 2u);
    EXPECT_TRUE(Doc()->GetElementsByCategory(TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY).empty());
    // Asked again after the picks, because placing must not store a preset under the accessory
    // category either.
    EXPECT_EQ(PresetOf(Doc(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY), ElementId::InvalidID);
}

TEST_F(PipeAccessoryPlacementTest, ThePanelShowsTheTemporaryDeviceAndItsChosenTypeIsPlacedNext)
{
    BuildScene();
    ASSERT_TRUE(Run());
    rask::IPropertyPanel* panel = rask::IPropertyPanel::Get();
    // Before any pick: the temporary device, gone with its rolled back transaction.
    EXPECT_EQ(panel->GetShownTypeId(), TypeId(Doc(), L"闸阀", L"DN100"));
    EXPECT_EQ(panel->GetShownCategory(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY);
    // The panel still holds the id of the temporary device, although looking it up in the document
    // gives nothing.
    EXPECT_TRUE(panel->GetShownElementId().IsValidId());
    EXPECT_EQ(Doc()->GetElement(panel->GetShownElementId()), nullptr);
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
    EXPECT_TRUE(Devices(Doc()).empty());

    std::wstring error;
    ASSERT_TRUE(HostTestApi::ChoosePanelInstanceType(L"DN150", error)) << Utf8(error);
    const ElementId chosen = TypeId(Doc(), L"闸阀", L"DN150");
    EXPECT_EQ(panel->GetShownTypeId(), chosen);
    // Stored as soon as the type is chosen, before any pick, so that a new run would start with it
    // even if nothing is placed.
    EXPECT_EQ(PresetOf(Doc(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY), chosen);

    EventDriver driver;
    driver.ClickWorld({1000, 1000, 0});
    const std::vector<tolv::IMepDevice*> devices = Devices(Doc());
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetInstanceTypeId(), chosen);
    EXPECT_TRUE(m_warnings->Texts().empty()) << Utf8(m_warnings->Texts().front());
}

TEST_F(PipeAccessoryPlacementTest, AFailedPresetOrTemporaryTransactionIsWarnedAndThePlacementRuns)
{
    struct Case
    {
        const char* name;
        // Transactions that start before the one that fails.
        int pass;
        std::wstring warning;
        // False only where the preset's own transaction fails; in the other row that one has been
        // committed before the temporary device's fails.
        bool presetStored;
    };
    const Case cases[] = {
        {"the preset's transaction", 0, L"opTransaction无效", false},
        {"the temporary device's transaction", 1, L"opUserTran无效", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostTestApi::ResetSession();
        BuildScene();
        // The panel may still show the device of an earlier row, which would spoil the check that
        // this run shows none.
        rask::IPropertyPanel::Get()->Clear();
        m_warnings->Clear();
        // Set after the scene is built, so that its transactions do not use up the count. With 0
        // the first start of the run fails, with 1 the second.
        HostTestApi::FailTransactionStartsAfter(Doc(), c.pass, 1);

        ASSERT_TRUE(Run());

        EXPECT_TRUE(m_warnings->Contains(c.warning));
        EXPECT_EQ(PresetOf(Doc(), TolvCategoryUniIdentities::BICU_PIPE_ACCESSORY),
                  c.presetStored ? TypeId(Doc(), L"闸阀", L"DN100") : ElementId::InvalidID);
        // Holds in both rows: also when just the preset's transaction fails, no temporary device
        // reaches the panel.
        EXPECT_FALSE(rask::IPropertyPanel::Get()->GetShownElementId().IsValidId());
        EXPECT_FALSE(Doc()->IsInTransaction());
        EventDriver driver;
        ASSERT_EQ(driver.GetActionDepth(), 2);
        // The placement must be able to open its transaction again, so the failure may not outlast
        // the start of the command.
        driver.ClickWorld({500, 30, 0});
        ASSERT_EQ(Devices(Doc()).size(), 1u);
        EXPECT_EQ(Doc()->GetUndoStepNames().back(), kPlaceStep);
        driver.PressEscape();
        EXPECT_EQ(driver.GetActionDepth(), 0);
    }
}

TEST_F(PipeAccessoryPlacementTest, WithoutALevelNothingIsPlacedAndEscapeStillEndsTheAction)
{
    // Without a level the placement has no plane to attach the device to. The command still starts
    // and reports that.
    BuildScene(false);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(m_warnings->Contains(L"associatedPlaneId无效"));
    EventDriver driver;
    driver.MoveToWorld({1000, 1000, 0});
    driver.ClickWorld({500, 30, 0});

    EXPECT_TRUE(Devices(Doc()).empty());
    EXPECT_EQ(meptest::Pipes(Doc()).size(), 1u);
    // The preset is stored before the missing level matters, so its step stays, while preview and
    // placement add none.
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{kPresetStep});
    EXPECT_FALSE(Doc()->IsInTransaction());
    // No child after the failed placement, and no finish status.
    EXPECT_EQ(driver.GetActionDepth(), 1);
    // The action is left without a pick child at depth 1, and Escape has to end it all the same.
    driver.PressEscape();
    EXPECT_EQ(driver.GetActionDepth(), 0);
}

TEST_F(PipeAccessoryPlacementTest, TransactionNamesAndPromptGoThroughTheTranslator)
{
    BuildScene();
    // Created before Run, since the preset's transaction and the prompt are translated while the
    // command starts. Both stay in force to the end of the test.
    rask::testing::TranslationRecorder translations;
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    ASSERT_TRUE(Run());
    EventDriver driver;
    driver.MoveToWorld({1000, 1000, 0});
    // On the pipe, so that the texts are also checked for a placement that splits it.
    driver.ClickWorld({500, 30, 0});

    for (const wchar_t* text :
         {kPresetStep, L"创建临时对象", L"请输入设备插入点", L"创建预览对象", kPlaceStep}) {
        EXPECT_TRUE(translations.Contains(L"TolvTestInteraction", text)) << Utf8(text);
    }
    // The undo list must carry the marked names: asking the translator and then using the original
    // text would fail here.
    EXPECT_EQ(Doc()->GetUndoStepNames(),
              (std::vector<std::wstring>{rask::testing::MarkingTranslator::Mark(kPresetStep),
                                         rask::testing::MarkingTranslator::Mark(kPlaceStep)}));
    // Debug warnings keep their own text.
    HostTestApi::ResetSession();
    // The marker is still installed for this second run, so the warning found below in its own
    // text has not gone through the translator.
    BuildScene(false);
    m_warnings->Clear();
    ASSERT_TRUE(Run());
    EXPECT_TRUE(m_warnings->Contains(L"associatedPlaneId无效"));
}
