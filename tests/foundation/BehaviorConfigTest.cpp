/*
 * Checks a store of whole numbers by key, kept in behavior.cfg as one key=value line per record.
 * Adds and updates have to be in the file as soon as the call returns, and refused ones must not
 * even create it. To test reading, the host is sent to another folder and back. The last test
 * leaves the choice of folder to environment variables.
 */
#include "FoundationTest.h"

#include "rask/IBehaviorConfig.h"
#include "rask/testing/HostTestApi.h"

using namespace rask;
namespace fs = std::filesystem;

class BehaviorConfigTest : public FoundationTest
{
protected:
    IBehaviorConfig* Config() const { return IBehaviorConfig::Get(); }
    fs::path ConfigFile() const { return TempPath() / "config" / "behavior.cfg"; }
    // Points the host at another folder and back, so that the records are read from the file again.
    void ReadAgain()
    {
        // The failed lookup shows that the other folder is in force; without it, the values
        // checked later might simply have stayed in memory.
        rask::testing::HostTestApi::SetConfigDir(TempFile(L"tmp/"));
        EXPECT_FALSE(Config()->HasConfigRecord(L"UiTransactionErrorNotShowMessageBox"));
        rask::testing::HostTestApi::SetConfigDir(TempFile(L"config/"));
    }
};

TEST_F(BehaviorConfigTest, AbsentKeysReadAsZeroAndCannotBeUpdated)
{
    EXPECT_FALSE(Config()->HasConfigRecord(L"NeverSet"));
    EXPECT_EQ(0, Config()->GetConfigRecordValueAsInt(L"NeverSet"));
    // An update changes existing records only and does not add a missing one.
    EXPECT_FALSE(Config()->UpdateConfigRecord(L"NeverSet", 3));
    EXPECT_FALSE(Config()->HasConfigRecord(L"NeverSet"));
    EXPECT_FALSE(fs::exists(ConfigFile()));
}

TEST_F(BehaviorConfigTest, RecordsPersistAcrossARead)
{
    ASSERT_TRUE(Config()->AddConfigRecord(
        IConfigRecord::Create(L"UiTransactionErrorNotShowMessageBox", IBehaviorConfig::On)));
    ASSERT_TRUE(Config()->AddConfigRecord(IConfigRecord::Create(L"显示提示", IBehaviorConfig::Off)));
    // Adding does not replace: 5 is refused and the value stays Off.
    EXPECT_FALSE(Config()->AddConfigRecord(IConfigRecord::Create(L"显示提示", 5))) << "the key exists";
    EXPECT_EQ(IBehaviorConfig::Off, Config()->GetConfigRecordValueAsInt(L"显示提示"));
    ASSERT_TRUE(Config()->UpdateConfigRecord(L"UiTransactionErrorNotShowMessageBox", 7));

    // The update to 7 replaces the first value instead of adding a second line. The key of the
    // second line is stored as UTF-8, and -8360517 is Off.
    EXPECT_EQ(
        "UiTransactionErrorNotShowMessageBox=7\n\xe6\x98\xbe\xe7\xa4\xba\xe6\x8f\x90\xe7\xa4\xba=-8360517\n",
        ReadFileBytes(ConfigFile()));
    ReadAgain();
    EXPECT_EQ(7, Config()->GetConfigRecordValueAsInt(L"UiTransactionErrorNotShowMessageBox"));
    EXPECT_EQ(IBehaviorConfig::Off, Config()->GetConfigRecordValueAsInt(L"显示提示"));
    EXPECT_TRUE(m_warnings->Messages().empty());
}

TEST_F(BehaviorConfigTest, ReadsAHandWrittenFileAndSkipsBrokenLines)
{
    // A broken line must not end the reading, so Gamma is still found after three of them. Delta
    // is 2^31, one more than a 32-bit int can hold, and Eps has a second '='. The carriage return
    // after Alpha=1 must not spoil its value.
    WriteFileBytes(ConfigFile(), "Alpha=1\r\nbroken line\n=5\nBeta=x\nGamma=-3\nDelta=2147483648\nEps=1=2\n");
    ReadAgain();
    EXPECT_EQ(1, Config()->GetConfigRecordValueAsInt(L"Alpha"));
    EXPECT_EQ(-3, Config()->GetConfigRecordValueAsInt(L"Gamma"));
    const wchar_t* skipped[] = {L"broken line", L"", L"Beta", L"Delta", L"Eps"};
    for (const wchar_t* key : skipped) {
        EXPECT_FALSE(Config()->HasConfigRecord(key));
    }
}

TEST_F(BehaviorConfigTest, KeysThatCannotBeStoredAreRefused)
{
    EXPECT_FALSE(Config()->AddConfigRecord(IConfigRecord::Create(L"a=b", 1)));
    EXPECT_FALSE(Config()->AddConfigRecord(IConfigRecord::Create(L"two\nlines", 1)));
    EXPECT_FALSE(Config()->AddConfigRecord(IConfigRecord::Create(L"", 1)));
    EXPECT_FALSE(Config()->AddConfigRecord(OwnerPtr<IConfigRecord>()));
    // One warning for each of the four refusals, the null record included.
    EXPECT_EQ(4u, m_warnings->Messages().size());
    EXPECT_FALSE(fs::exists(ConfigFile()));
}

TEST_F(BehaviorConfigTest, FolderComesFromTheEnvironmentWithoutOverride)
{
    struct Case
    {
        const char* tolvHome;
        const char* xdgHome;
        const char* home;
        const char* expectedFile;
    };
    const Case cases[] = {
        {"env/tolv", "env/xdg", "env/home", "env/tolv/behavior.cfg"},
        {nullptr, "env/xdg", "env/home", "env/xdg/tolvhost/behavior.cfg"},
        {nullptr, nullptr, "env/home", "env/home/.config/tolvhost/behavior.cfg"},
    };
    // An empty folder lifts the override, so the environment decides.
    rask::testing::HostTestApi::SetConfigDir(std::wstring());
    int value = 0;
    for (const Case& c : cases) {
        auto absolute = [&](const char* relative) {
            return relative ? (TempPath() / relative).string() : std::string();
        };
        // Named strings, declared before the ScopedEnv objects, so the pointers from c_str() stay
        // valid for as long as those exist.
        const std::string tolvHome = absolute(c.tolvHome);
        const std::string xdgHome = absolute(c.xdgHome);
        const std::string home = absolute(c.home);
        const ScopedEnv tolvEnv("TOLV_CONFIG_HOME", c.tolvHome ? tolvHome.c_str() : nullptr);
        const ScopedEnv xdgEnv("XDG_CONFIG_HOME", c.xdgHome ? xdgHome.c_str() : nullptr);
        const ScopedEnv homeEnv("HOME", home.c_str());
        // A new key for each pass: a record carried over from the folder before would show up as a
        // further line in the file.
        const std::wstring key = L"Key" + std::to_wstring(++value);
        ASSERT_TRUE(Config()->AddConfigRecord(IConfigRecord::Create(key, value)));
        EXPECT_EQ("Key" + std::to_string(value) + "=" + std::to_string(value) + "\n",
                  ReadFileBytes(TempPath() / c.expectedFile))
            << c.expectedFile;
    }
    // Back on the test's folder: nothing of the other folders is seen.
    rask::testing::HostTestApi::SetConfigDir(TempFile(L"config"));
    EXPECT_FALSE(Config()->HasConfigRecord(L"Key1"));
}
