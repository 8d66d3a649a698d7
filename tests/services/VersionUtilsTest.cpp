// The product's version and the parts of a version text.
#include "HostTest.h"

#include "rask/StringUtil.h"
#include "rask/testing/ServiceTestApi.h"
#include "tolv/TolvVersionUtils.h"

using rask::testing::ServiceTestApi;
using tolv::TolvVersionUtils;
using tolv::VersionInfoKey;

namespace {

class VersionUtilsTest : public HostTest
{
protected:
    // Runs after a failed expectation too, so an override that a test left set cannot reach the
    // next one.
    void TearDown() override
    {
        // The override is static state behind ServiceTestApi, not part of the fixture. An empty
        // string stands for no override and brings the built version back.
        ServiceTestApi::SetProductVersion(std::wstring());
        HostTest::TearDown();
    }
};

} // namespace

TEST_F(VersionUtilsTest, TheProductVersionIsTheProjectsUnlessATestSetsAnother)
{
    // The empty wide literal joins with the macro's text into one wide literal, which needs
    // TOLV_BUILT_VERSION to be a string literal.
    EXPECT_EQ(TolvVersionUtils::GetProductVersion(), L"" TOLV_BUILT_VERSION);
    ServiceTestApi::SetProductVersion(L"3.1.7");
    EXPECT_EQ(TolvVersionUtils::GetProductVersion(), L"3.1.7");
    ServiceTestApi::SetProductVersion(std::wstring());
    EXPECT_EQ(TolvVersionUtils::GetProductVersion(), L"" TOLV_BUILT_VERSION);
}

TEST_F(VersionUtilsTest, APartIsTheLeadingDigitsOfItsDotSeparatedPiece)
{
    struct Case
    {
        const wchar_t* version;
        VersionInfoKey key;
        // Expected when the third argument is true: a part without leading digits reads "0". With
        // false it is empty, so a caller can tell a missing part from a written zero.
        const wchar_t* withZero;
        const wchar_t* withoutZero;
    };
    // For "10.20rc1.5" the pieces are "10", "20rc1" and "5", and Minor keeps only "20". Zeros in
    // front stay, as in "007". A blank, a sign, a letter or a non-ASCII digit at the start of a
    // piece leaves it without a number.
    const Case cases[] = {
        {L"3.1.7", VersionInfoKey::Major, L"3", L"3"},
        {L"3.1.7", VersionInfoKey::Minor, L"1", L"1"},
        {L"3.1.7", VersionInfoKey::Patch, L"7", L"7"},
        {L"3.1.7", VersionInfoKey::Build, L"0", L""},
        {L"10.2.5.1234", VersionInfoKey::Build, L"1234", L"1234"},
        {L"10.20rc1.5", VersionInfoKey::Minor, L"20", L"20"},
        {L"007.1", VersionInfoKey::Major, L"007", L"007"},
        {L"1.x2.3", VersionInfoKey::Minor, L"0", L""},
        {L"1..3", VersionInfoKey::Minor, L"0", L""},
        {L"1..3", VersionInfoKey::Patch, L"3", L"3"},
        {L"1.2.", VersionInfoKey::Patch, L"0", L""},
        {L"", VersionInfoKey::Major, L"0", L""},
        {L"v1.2", VersionInfoKey::Major, L"0", L""},
        {L" 1.2", VersionInfoKey::Major, L"0", L""},
        {L"1.-2", VersionInfoKey::Minor, L"0", L""},
        {L"1.\x0663", VersionInfoKey::Minor, L"0", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.version) + " part " +
                     std::to_string(static_cast<int>(c.key)));
        EXPECT_EQ(TolvVersionUtils::InferVersion(c.version, c.key, true), c.withZero);
        EXPECT_EQ(TolvVersionUtils::InferVersion(c.version, c.key, false), c.withoutZero);
    }
}
