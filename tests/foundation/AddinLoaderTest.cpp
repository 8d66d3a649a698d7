/*
 * Loads a real shared library through the add-in loader, runs its start and end functions, and
 * checks what is reported when a step fails. The library is seen at work through the warnings it
 * raises, which the fixture collects. Failures come back in the error string instead and must
 * leave those warnings empty.
 */
#include "FoundationTest.h"

#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"

using namespace rask;

using AddinLoaderTest = FoundationTest;

TEST_F(AddinLoaderTest, EntryPointsOfARealAddinRun)
{
    std::wstring error;
    void* handle = rask::testing::AddinLoader::Load(StringUtil::ToWString(FOUNDATION_TEST_ADDIN), error);
    ASSERT_NE(nullptr, handle) << StringUtil::ToString(error);

    ASSERT_TRUE(rask::testing::AddinLoader::Initialize(handle, error)) << StringUtil::ToString(error);
    ASSERT_EQ(1u, m_warnings->Messages().size());
    EXPECT_EQ(L"test add-in initialised", m_warnings->Messages()[0].text);
    EXPECT_EQ(L"InitializeAddin", m_warnings->Messages()[0].function);

    ASSERT_TRUE(rask::testing::AddinLoader::UnInitialize(handle, error)) << StringUtil::ToString(error);
    EXPECT_TRUE(m_warnings->Contains(L"test add-in uninitialised"));
}

TEST_F(AddinLoaderTest, FailuresSayWhatWentWrong)
{
    std::wstring error;
    EXPECT_EQ(nullptr, rask::testing::AddinLoader::Load(TempFile(L"absent.so"), error));
    EXPECT_NE(std::wstring::npos, error.find(TempFile(L"absent.so"))) << StringUtil::ToString(error);
    EXPECT_NE(std::wstring::npos, error.find(L"No such file")) << StringUtil::ToString(error);

    WriteFileBytes(TempPath() / "text.so", "not a library");
    // Cleared so that text from the failure before cannot satisfy the next check; the later clears
    // do the same.
    error.clear();
    EXPECT_EQ(nullptr, rask::testing::AddinLoader::Load(TempFile(L"text.so"), error));
    EXPECT_FALSE(error.empty());

    void* handle = rask::testing::AddinLoader::Load(StringUtil::ToWString(FOUNDATION_TEST_ADDIN), error);
    ASSERT_NE(nullptr, handle);
    error.clear();
    EXPECT_EQ(nullptr, rask::testing::AddinLoader::FindSymbol(handle, "NoSuchEntryPoint", error));
    EXPECT_NE(std::wstring::npos, error.find(L"NoSuchEntryPoint")) << StringUtil::ToString(error);

    error.clear();
    // A null handle must give false and name the entry point that was looked for.
    EXPECT_FALSE(rask::testing::AddinLoader::Initialize(nullptr, error));
    EXPECT_NE(std::wstring::npos, error.find(L"InitializeAddin")) << StringUtil::ToString(error);
    EXPECT_TRUE(m_warnings->Messages().empty());
}
