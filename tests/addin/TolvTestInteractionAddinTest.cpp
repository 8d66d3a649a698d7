// The real add-in library, loaded and initialised the way tolvhost does it.
#include "AddinTestSupport.h"
#include "HostTest.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/ISelection.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/IPipe.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rask::ICommandManager;
using rask::testing::AddinLoader;

// The module's registration table: commands reach the host in this order.
const std::vector<std::wstring> kRegistrationTable = {
    L"tolvAddProductDbColumns",
    L"createPointFamilyInstance",
    L"testDeleteInvalidSystemTypeCommand",
    L"DownloadProjectInitFamily",
    L"pipeAccessoryCmd",
    L"getCategoryProperty",
    L"importJModel",
    L"tolvLodTest",
    L"loadFamiliesAndLayout",
    L"loadFamily",
    L"loadSpecialtyConfigCmd",
    L"LoadTemplateFamily",
    L"merge2D3DFamily",
    L"renameCategoryName",
    L"ShowFamilyIdInProject",
    L"tolvTestCrashCmd",
    L"drawPipeFittingCmd",
    L"tolvGraphicsSettingTest",
    L"VemCreateLinkDocumentElement",
    L"VemLineModelCheckUpdate",
    L"VemLinkModel",
    L"VemDeleteLinkModel",
    L"VemClearLinkModel",
    L"VemLinkModelManagement",
    L"VemReloadLinkModel",
    L"VemReloadLinkModelAll",
    L"VemUnloadLinkModel",
    L"VemUnloadSelectedLinkModel",
    L"VemUnloadAllLinkModel",
    L"tolvSnapshotValidatorCmd",
};

// The commands built so far, in table order. Add each new command here when it is built.
const std::vector<std::wstring> kBuiltCommands = {
    L"tolvAddProductDbColumns",
    L"createPointFamilyInstance",
    L"pipeAccessoryCmd",
    L"getCategoryProperty",
    L"loadFamiliesAndLayout",
    L"LoadTemplateFamily",
    L"merge2D3DFamily",
    L"renameCategoryName",
    L"drawPipeFittingCmd",
    L"VemCreateLinkDocumentElement",
    L"VemLineModelCheckUpdate",
    L"VemLinkModel",
    L"VemDeleteLinkModel",
    L"VemClearLinkModel",
    L"VemLinkModelManagement",
    L"VemReloadLinkModel",
    L"VemReloadLinkModelAll",
    L"VemUnloadLinkModel",
    L"VemUnloadSelectedLinkModel",
    L"VemUnloadAllLinkModel",
    L"tolvSnapshotValidatorCmd",
};

// Written once by SetUpTestSuite and then only read. With the defaults, a library that failed to
// load looks the same as one that failed to initialise, and SetUp reports both.
struct Observed
{
    std::wstring error;
    bool initialized = false;
    std::vector<std::wstring> registered;
    std::vector<std::wstring> warnings;
    bool initializedAgain = false;
    std::vector<std::wstring> registeredAgain;
};

Observed& Seen()
{
    static Observed observed;
    return observed;
}

// Formats ids for failure messages: two ids give "[a, b]", none give "[]".
std::string Join(const std::vector<std::wstring>& ids)
{
    std::string text;
    for (const std::wstring& id : ids) {
        text += (text.empty() ? "" : ", ") + rask::StringUtil::ToString(id);
    }
    return "[" + text + "]";
}

} // namespace

// The add-in initialises once per process: the suite loads it once, the tests read what it did.
class TolvTestInteractionAddinTest : public HostTest
{
protected:
    // Loads the library, initialises it twice and notes what each call added to the host's command
    // list. If loading fails it returns with initialized still false, so each test then fails in
    // SetUp with the loader's message.
    static void SetUpTestSuite()
    {
        Observed& seen = Seen();
        // The handle isn't kept and nothing here unloads the library: the registered commands run
        // code that lives in it.
        void* handle = AddinLoader::Load(L"" TOLV_ADDIN_PATH, seen.error);
        if (!handle) {
            return;
        }
        ICommandManager* manager = ICommandManager::Get();
        std::vector<std::wstring> before = manager->GetCommandIds();
        {
            // Covers the first Initialize only, the one that is expected to register commands.
            rask::testing::DebugWarningRecorder warnings;
            seen.initialized = AddinLoader::Initialize(handle, seen.error);
            seen.warnings = warnings.Texts();
        }
        seen.registered = AddedIds(before, manager->GetCommandIds());
        // Taken anew, so that registeredAgain holds just what the second call adds and not the
        // first batch once more.
        before = manager->GetCommandIds();
        seen.initializedAgain = AddinLoader::Initialize(handle, seen.error);
        seen.registeredAgain = AddedIds(before, manager->GetCommandIds());
    }

    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_TRUE(Seen().initialized) << rask::StringUtil::ToString(Seen().error);
    }
};

TEST_F(TolvTestInteractionAddinTest, RegistersExactlyTheBuiltCommandsInTableOrder)
{
    std::vector<std::wstring> expected;
    // Filters the table down to the built commands, so expected takes its order from the table. An
    // id in kBuiltCommands that is missing from the table, listed twice or out of order makes the
    // two lists differ, and the assertion below stops the test before the add-in is judged.
    for (const std::wstring& id : kRegistrationTable) {
        if (std::find(kBuiltCommands.begin(), kBuiltCommands.end(), id) != kBuiltCommands.end()) {
            expected.push_back(id);
        }
    }
    // Every built command is in the table, and the list above keeps the table's order.
    ASSERT_EQ(expected, kBuiltCommands) << Join(expected) << " vs " << Join(kBuiltCommands);
    // Exact equality works both ways: it fails for a built command that didn't register, and also
    // for one such as "importJModel" that registers without being added to kBuiltCommands.
    EXPECT_EQ(Seen().registered, expected) << Join(Seen().registered);
    // The count converts to false only at zero, so a single empty command in the module's list
    // fails the test.
    EXPECT_FALSE(std::count(Seen().warnings.begin(), Seen().warnings.end(), L"pCmd为空"));
}

TEST_F(TolvTestInteractionAddinTest, EveryRegisteredCommandBelongsToTheModule)
{
    for (const std::wstring& id : Seen().registered) {
        SCOPED_TRACE(rask::StringUtil::ToString(id));
        EXPECT_EQ(ICommandManager::Get()->GetModuleName(id), L"TolvTestInteraction");
        const rask::ICommand* command = ICommandManager::Get()->GetCommand(id);
        // Must be fatal, because the next line dereferences the pointer.
        ASSERT_NE(command, nullptr);
        // The id the command reports must be the one the host filed it under.
        EXPECT_EQ(command->GetCommandId(), id);
    }
}

TEST_F(TolvTestInteractionAddinTest, SecondInitializeRegistersNothing)
{
    // A repeated call still reports success; it just has nothing to add.
    EXPECT_TRUE(Seen().initializedAgain) << rask::StringUtil::ToString(Seen().error);
    EXPECT_TRUE(Seen().registeredAgain.empty()) << Join(Seen().registeredAgain);
}

// Runs the fitting command twice, with elements selected in between, and checks that the second
// run starts clean. The level and the pipe provide the elements to select, and the family provides
// a fitting to place.
TEST_F(TolvTestInteractionAddinTest, PipeFittingCommandPopsActionsAndClearsSelectionFirst)
{
    rask::testing::SceneBuilder scene;
    vem::ILevel* level = scene.AddLevel(L"标高1", 0.0);
    scene.AddFamily(L"水管弯头", tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING, {L"甲"});
    tolv::IPipe* pipe = scene.AddPipe({-3000, 0, 0}, {3000, 0, 0});
    ASSERT_TRUE(level && pipe);
    rask::IDocument* document = scene.GetDocument();
    rask::ISelection* selection = rask::ISelection::Get();
    rask::testing::EventDriver driver;
    ASSERT_TRUE(ICommandManager::Get()->RunCommand(L"drawPipeFittingCmd"));
    // The preview appears on a mouse move. Making sure that it exists now gives meaning to the
    // later check that it is gone.
    driver.MoveToWorld({1000, 1000, 0});
    ASSERT_FALSE(rask::testing::HostTestApi::GetTempGraphics(driver.GetView()).empty());

    // Elements selected while the first placement runs, then the command again.
    ASSERT_TRUE(selection->AddElement(document, pipe->GetElementId()));
    ASSERT_TRUE(selection->AddElement(document, level->GetElementId()));
    // Confirms that the selection isn't empty beforehand; otherwise the check after the second run
    // would pass without the command clearing anything.
    ASSERT_EQ(selection->GetSelectedElements(document).size(), 2u);
    ASSERT_TRUE(ICommandManager::Get()->RunCommand(L"drawPipeFittingCmd"));

    // The new placement started with an empty selection, in place of the first one and its preview.
    EXPECT_TRUE(selection->GetSelectedElements(document).empty());
    // Actions left over from the first placement would make the stack deeper than this.
    ASSERT_EQ(driver.GetActionDepth(), 2);
    // Still empty because the mouse hasn't moved since the second run began, so whatever showed
    // here would belong to the first placement.
    EXPECT_TRUE(rask::testing::HostTestApi::GetTempGraphics(driver.GetView()).empty());
    // One click must create exactly one fitting, which also shows that the second placement works
    // after the first was dropped.
    driver.ClickWorld({1000, 1000, 0});
    EXPECT_EQ(document->GetElementIdsByCategory(tolv::TolvCategoryUniIdentities::BICU_PIPE_FITTING).size(),
              1u);
}
