// The collaboration project being worked on and the product paths of the host.
#include "FoundationTest.h"

#include "rask/FileSystem.h"
#include "rask/StringUtil.h"
#include "rask/testing/ProductTestApi.h"
#include "tolv/CollaborationProjectSettingForQX.h"
#include "tolv/TolvFilePathSettings.h"

using rask::testing::ProductTestApi;
using tolv::CollaborationProjectSettingForQX;
using tolv::TolvFilePathSettings;

namespace {

// Every test here works on process-wide state: the collaboration settings file and the product
// folder paths, both set through ProductTestApi. A test that adds another such setter needs its
// undo in TearDown, or later tests start from changed values.
class CollaborationSettingsTest : public FoundationTest
{
protected:
    void TearDown() override
    {
        // GoogleTest calls TearDown even when a failed ASSERT has left the test body early, so the
        // undo belongs here and not at the end of a test. The base class goes last because its own
        // set-up was there first.
        ProductTestApi::RemoveCollaborationSettings();
        ProductTestApi::ResetPaths();
        FoundationTest::TearDown();
    }
    // Must name the same file that Instance() reads. The malformed-file test writes here directly,
    // because the test API only produces well-formed settings from an id.
    std::filesystem::path SettingsFile() const { return TempPath() / "config" / "collaboration.json"; }
};

} // namespace

TEST_F(CollaborationSettingsTest, TheWorkingProjectComesFromTheFileEachTimeItIsAsked)
{
    EXPECT_EQ(CollaborationProjectSettingForQX::Instance(), nullptr);
    ASSERT_TRUE(ProductTestApi::SetCollaborationSettings(L"proj-42"));
    ASSERT_NE(CollaborationProjectSettingForQX::Instance(), nullptr);
    EXPECT_EQ(CollaborationProjectSettingForQX::Instance()->GetWorkingProjectId(), L"proj-42");
    // An empty id is still a valid setting: Instance() is non-null and the id is empty, which
    // differs from having no file, where Instance() itself is null.
    ASSERT_TRUE(ProductTestApi::SetCollaborationSettings(L""));
    ASSERT_NE(CollaborationProjectSettingForQX::Instance(), nullptr);
    EXPECT_EQ(CollaborationProjectSettingForQX::Instance()->GetWorkingProjectId(), L"");
    ProductTestApi::RemoveCollaborationSettings();
    EXPECT_EQ(CollaborationProjectSettingForQX::Instance(), nullptr);
    // Checked once for the whole sequence, so neither a missing file nor an empty id may warn.
    EXPECT_TRUE(m_warnings->Messages().empty());
}

TEST_F(CollaborationSettingsTest, AMalformedFileGivesNullAndAWarningNamingTheFault)
{
    struct Case
    {
        std::string text;
        // A fragment to look for in the warning, not its full text.
        const wchar_t* fault;
    };
    // Each row should be refused for one named reason. The last is well-formed JSON with a valid
    // format and version, and its 5000-character id makes it fail on size.
    const Case cases[] = {
        {"{", L"not valid JSON"},
        {"[]", L"not a JSON object"},
        {R"({"format": "other", "version": 1, "workingProjectId": "p"})", L"\"format\""},
        {R"({"format": "tolv-collaboration", "version": 2, "workingProjectId": "p"})", L"\"version\""},
        {R"({"format": "tolv-collaboration", "version": 1, "workingProjectId": 7})", L"\"workingProjectId\""},
        {R"({"format": "tolv-collaboration", "version": 1, "token": "s"})", L"unknown member \"token\""},
        {"{\"format\": \"tolv-collaboration\", \"version\": 1, \"workingProjectId\": \"" +
             std::string(5000, 'a') + "\"}",
         L"bytes"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters because the last row is over 5000 long.
        SCOPED_TRACE(c.text.substr(0, 80));
        m_warnings->Clear();
        WriteFileBytes(SettingsFile(), c.text);
        EXPECT_EQ(CollaborationProjectSettingForQX::Instance(), nullptr);
        // ASSERT, since the next line reads element 0. Exactly one warning also rules out a second
        // complaint about the same file.
        ASSERT_EQ(m_warnings->Messages().size(), 1u);
        EXPECT_NE(m_warnings->Texts()[0].find(c.fault), std::wstring::npos)
            << rask::StringUtil::ToString(m_warnings->Texts()[0]);
    }
}

TEST_F(CollaborationSettingsTest, TemporaryProjectPathsOnlyForAPlainProjectId)
{
    // The id becomes a folder name, and this one holds the three accepted punctuation characters:
    // underscore, dot and hyphen.
    const std::wstring root = rask::FileSystem::GetTempDirPath() + L"TolvCollaboration/p_1.x-Y/";
    EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectDBFilePath(L"p_1.x-Y"), root + L"ProductLibrary.db3");
    EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProduct3DFolderPath(L"p_1.x-Y"), root + L"Product3D/");
    EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProduct2DFolderPath(L"p_1.x-Y"), root + L"Product2D/");
    EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProductFolderPath(L"p_1.x-Y"), root + L"Product/");
    // 64 characters is the longest accepted id; the list below refuses 65.
    EXPECT_FALSE(TolvFilePathSettings::GetTemporaryProjectDBFilePath(std::wstring(64, L'a')).empty());
    for (const std::wstring& id :
         {std::wstring(), std::wstring(L"."), std::wstring(L".."), std::wstring(L"a/b"),
          std::wstring(L"..\\x"), std::wstring(L"项目"), std::wstring(65, L'a'), std::wstring(L"a b")}) {
        SCOPED_TRACE(rask::StringUtil::ToString(id));
        EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectDBFilePath(id), L"");
        EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProduct3DFolderPath(id), L"");
        EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProduct2DFolderPath(id), L"");
        EXPECT_EQ(TolvFilePathSettings::GetTemporaryProjectProductFolderPath(id), L"");
    }
}

TEST_F(CollaborationSettingsTest, ProductFoldersDefaultUnderTheHostAndFollowTheTestApi)
{
    const std::wstring product = TolvFilePathSettings::DefaultProductFolderPath();
    // 17 is the length of "TolvData/Product/". Without this check a shorter path would make the
    // unsigned subtraction below wrap round.
    ASSERT_GE(product.size(), 17u);
    // The host part keeps its trailing slash: "/x/TolvData/Product/" gives "/x/".
    const std::wstring host = product.substr(0, product.size() - std::wstring(L"TolvData/Product/").size());
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProductFolderPath(), product);
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProduct3DFolderPath(), host + L"TolvData/Product3D/");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProduct2DFolderPath(), host + L"TolvData/Product2D/");
    // One path is given with a trailing slash and two without; all must come back with exactly
    // one.
    ProductTestApi::SetProduct3DFolderPath(L"/data/3d");
    ProductTestApi::SetProduct2DFolderPath(L"/data/2d/");
    ProductTestApi::SetProductFolderPath(L"/data/out");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProduct3DFolderPath(), L"/data/3d/");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProduct2DFolderPath(), L"/data/2d/");
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProductFolderPath(), L"/data/out/");
    ProductTestApi::ResetPaths();
    EXPECT_EQ(TolvFilePathSettings::GetCurrentProduct3DFolderPath(), host + L"TolvData/Product3D/");
}
