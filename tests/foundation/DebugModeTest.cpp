/*
 * Checks that a switch's on/off state belongs to its name and not to the object. The manager is
 * one singleton for the process and keeps states after the switches are gone, so each test uses
 * names of its own; a reused name would begin with the state an earlier test left. Creating a
 * switch registers it and picks up any stored state, and destroying it takes it off the list.
 */
#include "rask/DebugMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace rask;

namespace {

// Only the name matters to these tests. The unique_ptr lets a test choose the moment a switch is
// destroyed.
std::unique_ptr<DebugMode> MakeMode(const std::wstring& name)
{
    return std::make_unique<DebugMode>(name, L"description", L"group", L"author", L"2024-05-01", L"text");
}

bool IsListed(const std::wstring& name)
{
    const std::vector<std::wstring> names = DebugModeManager::Singleton().GetDebugModeNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(DebugModeTest, StateSetByNameBeforeTheSwitchExistsIsApplied)
{
    DebugModeManager& manager = DebugModeManager::Singleton();
    manager.SetDebugMode(L"DebugModeTest.Early", true);
    EXPECT_TRUE(manager.IsDebugModeSet(L"DebugModeTest.Early"));
    // A stored state alone does not count as a switch: lookup finds nothing until one is created.
    EXPECT_EQ(nullptr, manager.FindDebugMode(L"DebugModeTest.Early"));

    const auto mode = MakeMode(L"DebugModeTest.Early");
    EXPECT_TRUE(mode->IsOn());
    EXPECT_TRUE(static_cast<bool>(*mode));
    EXPECT_EQ(mode.get(), manager.FindDebugMode(L"DebugModeTest.Early"));
    EXPECT_EQ(L"group", mode->GetGroup());

    const auto untouched = MakeMode(L"DebugModeTest.Untouched");
    EXPECT_FALSE(untouched->IsOn());
    EXPECT_FALSE(manager.IsDebugModeSet(L"DebugModeTest.Untouched"));
}

TEST(DebugModeTest, SettingTurnsEverySwitchOfTheName)
{
    DebugModeManager& manager = DebugModeManager::Singleton();
    // Two switches may share a name, and both must follow a change made by it.
    const auto first = MakeMode(L"DebugModeTest.Shared");
    const auto second = MakeMode(L"DebugModeTest.Shared");
    manager.SetDebugMode(L"DebugModeTest.Shared", true);
    EXPECT_TRUE(first->IsOn());
    EXPECT_TRUE(second->IsOn());
    manager.SetDebugMode(L"DebugModeTest.Shared", false);
    EXPECT_FALSE(first->IsOn());
    EXPECT_FALSE(manager.IsDebugModeSet(L"DebugModeTest.Shared"));
}

TEST(DebugModeTest, DestroyedSwitchUnregistersAndItsStateStays)
{
    DebugModeManager& manager = DebugModeManager::Singleton();
    auto mode = MakeMode(L"DebugModeTest.Gone");
    const auto other = MakeMode(L"DebugModeTest.Gone");
    manager.SetDebugMode(L"DebugModeTest.Gone", true);

    // Unregistering has to go by object: removing everything under the name would lose the second
    // switch too.
    mode.reset();
    EXPECT_EQ(other.get(), manager.FindDebugMode(L"DebugModeTest.Gone")) << "only the destroyed one goes";
    const DebugMode* remaining = other.get();
    EXPECT_TRUE(remaining->IsOn());
}

TEST(DebugModeTest, NamesListTheLivingSwitchesInOrder)
{
    DebugModeManager& manager = DebugModeManager::Singleton();
    // Created in reverse order, so a list in order of creation would fail the sort check.
    auto b = MakeMode(L"DebugModeTest.ListB");
    const auto a = MakeMode(L"DebugModeTest.ListA");
    const std::vector<std::wstring> names = manager.GetDebugModeNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // adjacent_find sees only neighbouring duplicates, so it proves uniqueness only because the
    // list is sorted.
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
    EXPECT_TRUE(IsListed(L"DebugModeTest.ListA"));
    EXPECT_TRUE(IsListed(L"DebugModeTest.ListB"));

    manager.SetDebugMode(L"DebugModeTest.ListB", true);
    b.reset();
    EXPECT_FALSE(IsListed(L"DebugModeTest.ListB"));
    EXPECT_EQ(nullptr, manager.FindDebugMode(L"DebugModeTest.ListB"));
    // The list has forgotten the name, but the state is still there for the next switch to take.
    EXPECT_TRUE(manager.IsDebugModeSet(L"DebugModeTest.ListB"));
    // A module loaded again finds the state it had.
    b = MakeMode(L"DebugModeTest.ListB");
    EXPECT_TRUE(b->IsOn());
}
