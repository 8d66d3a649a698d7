// The add-in's registration code, built into the test-only add-in TestAddinRegistration and loaded the
// way the host loads an add-in.
#include "AddinTestSupport.h"
#include "HostTest.h"
#include "TestAddinApi.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rask::ICommandManager;
using rask::testing::AddinLoader;

// These must match the names used with TOLV_REGISTER_COMMAND in TestAddinCommands.cpp. The second
// differs from the first in case alone.
const std::wstring kModule = L"TolvTestInteraction";
const std::wstring kOtherCase = L"tolvtestinteraction";
const std::wstring kOtherModule = L"OtherModule";

// What the add-in did across its whole life in this process: an add-in initialises once per process, so
// the suite loads it once and every test reads these observations.
struct Observed
{
    std::wstring error;
    void* handle = nullptr;
    testaddin::CommandListSizeFn listSize = nullptr;
    testaddin::CommandListAddressFn listAddress = nullptr;

    // The three sizes "before" are read after the library is loaded but before its first
    // Initialize, when the static registrars have already filled the lists.
    std::size_t moduleListBefore = 0;
    std::size_t otherCaseListBefore = 0;
    std::size_t otherModuleListBefore = 0;
    const void* moduleListAddressBefore = nullptr;

    bool firstInitialized = false;
    std::vector<std::wstring> firstHandedOver;
    std::vector<std::wstring> firstWarnings;
    std::size_t moduleListAfter = 0;
    std::size_t otherCaseListAfter = 0;
    std::size_t otherModuleListAfter = 0;

    bool secondInitialized = false;
    std::vector<std::wstring> secondHandedOver;
    std::vector<std::wstring> secondWarnings;

    bool unInitialized = false;
    std::vector<std::wstring> idsAfterUnInitialize;
};

// Static, because the suite's set-up has no fixture object to write to and gtest makes a new
// fixture for each test.
Observed& Seen()
{
    static Observed observed;
    return observed;
}

int CountOf(const std::vector<std::wstring>& texts, const std::wstring& text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

} // namespace

class AddinRegistrationTest : public HostTest
{
protected:
    // Runs once, before the suite's first test, and goes through the add-in's life in a fixed
    // order: load, initialise, initialise again, uninitialise. The tests therefore all run after
    // UnInitialize. A failed load or symbol lookup returns early and leaves null pointers, which
    // SetUp turns into failures.
    static void SetUpTestSuite()
    {
        Observed& seen = Seen();
        // The empty wide literal joins with the macro's literal and makes the whole path wide.
        seen.handle = AddinLoader::Load(L"" TOLV_TEST_ADDIN_PATH, seen.error);
        if (!seen.handle) {
            return;
        }
        // The symbol comes back untyped, so the cast must agree with the extern "C" definition;
        // the compiler can't check it.
        seen.listSize = reinterpret_cast<testaddin::CommandListSizeFn>(
            AddinLoader::FindSymbol(seen.handle, testaddin::CommandListSizeSymbol, seen.error));
        seen.listAddress = reinterpret_cast<testaddin::CommandListAddressFn>(
            AddinLoader::FindSymbol(seen.handle, testaddin::CommandListAddressSymbol, seen.error));
        if (!seen.listSize || !seen.listAddress) {
            return;
        }
        // Has to happen before Initialize, which empties the module's list.
        seen.moduleListBefore = seen.listSize(kModule.c_str());
        seen.otherCaseListBefore = seen.listSize(kOtherCase.c_str());
        seen.otherModuleListBefore = seen.listSize(kOtherModule.c_str());
        seen.moduleListAddressBefore = seen.listAddress(kModule.c_str());

        ICommandManager* manager = ICommandManager::Get();
        {
            // AddedIds compares this snapshot with the ids afterwards, so commands that were
            // registered earlier don't count as handed over.
            const std::vector<std::wstring> before = manager->GetCommandIds();
            rask::testing::DebugWarningRecorder warnings;
            seen.firstInitialized = AddinLoader::Initialize(seen.handle, seen.error);
            seen.firstHandedOver = AddedIds(before, manager->GetCommandIds());
            seen.firstWarnings = warnings.Texts();
        }
        seen.moduleListAfter = seen.listSize(kModule.c_str());
        seen.otherCaseListAfter = seen.listSize(kOtherCase.c_str());
        seen.otherModuleListAfter = seen.listSize(kOtherModule.c_str());
        {
            // A fresh snapshot, now including the first run's commands; with the old one they
            // would show up again as new.
            const std::vector<std::wstring> before = manager->GetCommandIds();
            rask::testing::DebugWarningRecorder warnings;
            seen.secondInitialized = AddinLoader::Initialize(seen.handle, seen.error);
            seen.secondHandedOver = AddedIds(before, manager->GetCommandIds());
            seen.secondWarnings = warnings.Texts();
        }
        // The tests still call listSize, listAddress and a command after this, so the library has
        // to stay mapped.
        seen.unInitialized = AddinLoader::UnInitialize(seen.handle, seen.error);
        seen.idsAfterUnInitialize = manager->GetCommandIds();
    }

    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can call the
        // function pointers without checking them.
        ASSERT_NE(Seen().handle, nullptr) << rask::StringUtil::ToString(Seen().error);
        ASSERT_NE(Seen().listSize, nullptr) << rask::StringUtil::ToString(Seen().error);
        ASSERT_NE(Seen().listAddress, nullptr) << rask::StringUtil::ToString(Seen().error);
    }
};

TEST_F(AddinRegistrationTest, InitializeHandsOverTheModulesCommandsInListOrderAndSkipsTheEmptyOne)
{
    const Observed& seen = Seen();
    // A, the empty entry and B were listed while the library loaded.
    EXPECT_EQ(seen.moduleListBefore, 3u);
    ASSERT_TRUE(seen.firstInitialized) << rask::StringUtil::ToString(seen.error);
    // Compares order as well as content: A was listed before B, and the empty entry between them
    // must leave no id.
    EXPECT_EQ(seen.firstHandedOver, (std::vector<std::wstring>{testaddin::CommandA, testaddin::CommandB}));
    for (const std::wstring& id : seen.firstHandedOver) {
        EXPECT_EQ(ICommandManager::Get()->GetModuleName(id), kModule);
        ASSERT_NE(ICommandManager::Get()->GetCommand(id), nullptr);
        EXPECT_EQ(ICommandManager::Get()->GetCommand(id)->GetCommandId(), id);
    }
    // The one empty entry gives exactly one warning and doesn't stop B, which comes after it.
    EXPECT_EQ(CountOf(seen.firstWarnings, L"pCmd为空"), 1);
    EXPECT_EQ(seen.moduleListAfter, 0u);
    // The list is cleared, not replaced: the reference handed out earlier still refers to it.
    EXPECT_EQ(seen.listAddress(kModule.c_str()), seen.moduleListAddressBefore);
}

TEST_F(AddinRegistrationTest, CommandsListedUnderAnotherNameAreNotHandedOver)
{
    const Observed& seen = Seen();
    // Keys are case-sensitive: "tolvtestinteraction" is a list of its own.
    EXPECT_EQ(seen.otherCaseListBefore, 1u);
    EXPECT_EQ(seen.otherCaseListAfter, 1u);
    EXPECT_EQ(seen.otherModuleListBefore, 1u);
    EXPECT_EQ(seen.otherModuleListAfter, 1u);
    // Still listed in the add-in, but unknown to the host: the lookup gives null and the module
    // name is empty.
    for (const wchar_t* id : {testaddin::OtherCaseCommand, testaddin::OtherModuleCommand}) {
        EXPECT_EQ(ICommandManager::Get()->GetCommand(id), nullptr) << rask::StringUtil::ToString(id);
        EXPECT_EQ(ICommandManager::Get()->GetModuleName(id), L"") << rask::StringUtil::ToString(id);
    }
}

TEST_F(AddinRegistrationTest, SecondInitializeHandsOverNothingAndWarnsNothing)
{
    const Observed& seen = Seen();
    ASSERT_TRUE(seen.secondInitialized) << rask::StringUtil::ToString(seen.error);
    EXPECT_TRUE(seen.secondHandedOver.empty());
    // The streamed part is evaluated only when the expectation fails, and then there is a first
    // element for front() to return.
    EXPECT_TRUE(seen.secondWarnings.empty()) << rask::StringUtil::ToString(seen.secondWarnings.front());
}

TEST_F(AddinRegistrationTest, CommandsStayWithTheHostAfterUnInitialize)
{
    const Observed& seen = Seen();
    ASSERT_TRUE(seen.unInitialized) << rask::StringUtil::ToString(seen.error);
    const std::vector<std::wstring> ids = ICommandManager::Get()->GetCommandIds();
    // The list must be the same now as right after UnInitialize, even if other tests of the suite
    // ran in between.
    EXPECT_EQ(ids, seen.idsAfterUnInitialize);
    for (const wchar_t* id : {testaddin::CommandA, testaddin::CommandB}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << rask::StringUtil::ToString(id);
        EXPECT_EQ(ICommandManager::Get()->GetModuleName(id), kModule);
    }
    // The command's code still runs: the library stays mapped and the host still owns the object.
    EXPECT_TRUE(ICommandManager::Get()->RunCommand(testaddin::CommandA));
    // ExecuteCommand returns no action, so this warning is the evidence that the add-in's code was
    // reached.
    EXPECT_EQ(m_warnings->Count(std::wstring(testaddin::CommandA) + L" ran"), 1);
}

TEST_F(AddinRegistrationTest, CommandListIsCreatedEmptyPerExactNameAndKeepsItsAddress)
{
    const Observed& seen = Seen();
    // A name of its own, because asking for a list creates it: a name used elsewhere might not
    // start out empty.
    const std::wstring fresh = L"AddinRegistrationTest.NeverListed";
    EXPECT_EQ(seen.listSize(fresh.c_str()), 0u);
    const void* address = seen.listAddress(fresh.c_str());
    EXPECT_EQ(seen.listAddress(fresh.c_str()), address);
    EXPECT_EQ(seen.listSize(fresh.c_str()), 0u);
    // Different names must give different lists, including two that differ only in case.
    EXPECT_NE(address, seen.listAddress(kModule.c_str()));
    EXPECT_NE(seen.listAddress(kOtherCase.c_str()), seen.listAddress(kModule.c_str()));
    EXPECT_NE(seen.listAddress(L""), seen.listAddress(kModule.c_str()));
}
