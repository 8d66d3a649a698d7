// The user's service settings (services.json in the host's configuration folder) and the user and
// environment they give.
#include "HostTest.h"
#include "TestToken.h"
#include "foundation/CheckedRead.h"

#include "rask/StringUtil.h"
#include "rask/testing/ServiceTestApi.h"
#include "tolv/TolvUserSessionUtils.h"
#include "tolvfub/EnvService.h"
#include "tolvfub/UserService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

using rask::StringUtil;
using rask::testing::ServiceSettings;
using rask::testing::ServiceTestApi;
using tolv::TolvUserSessionUtils;
using tolvfub::EnvService;
using tolvfub::UserService;

namespace {

// In every file of the refusal table, new for every run; no warning may show them.
const std::string kToken = testfiles::RandomToken("tok-");
// The differing prefixes tell in a failure message which of the two tokens a warning let through.
const std::string kQaToken = testfiles::RandomToken("qa-");

// Splices raw JSON text in as the last members of an otherwise valid document, so a caller can
// also pass broken text. Passing "environment": 5 makes the document end in }, "environment": 5}.
// With no members the separating comma is left out, because JSON allows none before a closing
// brace.
std::string File(const std::string& members)
{
    return std::string(R"({"format": "tolv-service-settings", "version": 1, "qaToken": ")") + kQaToken +
           R"(", "user": {"id": "u-1001", "token": ")" + kToken + "\"}" + (members.empty() ? "" : ", ") +
           members + "}";
}

// A file whose "componentService" has these members.
std::string Service(const std::string& members)
{
    return File("\"componentService\": {" + members + "}");
}

// How a warning names a member of "componentService".
std::wstring ServiceMember(const std::wstring& name)
{
    return L"\"componentService\".\"" + name + L"\"";
}

// Each number differs from its default (1500 against 30000 ms, 65536 bytes against 16 MiB), so a
// member lost in writing or reading shows up as a wrong value.
ServiceSettings FullSettings()
{
    ServiceSettings settings;
    settings.environment = L"qa";
    settings.baseAddress = L"https://components.example.net:8443";
    settings.timeoutMs = 1500;
    settings.maxReplyBytes = 65536;
    settings.caFile = L"/etc/tolv/ca.pem";
    settings.userId = L"u-1001";
    settings.userToken = L"tok-1";
    settings.qaToken = L"qa-1";
    return settings;
}

class ServiceSettingsTest : public HostTest
{
protected:
    std::string SettingsFsPath() const { return rask::StringUtil::ToString(ServiceTestApi::SettingsPath()); }

    // The settings as every accessor gives them, and the warnings of the reads.
    void ExpectNoSettings()
    {
        // A missing file and a refused one look the same to callers: no settings, and empty texts
        // from the accessors. Only the warnings tell them apart, so those are checked by the
        // callers of this method.
        EXPECT_FALSE(ServiceTestApi::ReadSettings().has_value());
        EXPECT_EQ(EnvService::GetHoxCurrentEnv(), L"");
        EXPECT_EQ(UserService::Get()->GetTokenInQa(), L"");
        EXPECT_EQ(TolvUserSessionUtils::GetUserToken(), L"");
        EXPECT_EQ(TolvUserSessionUtils::GetUserId(), L"");
    }

    // One read of a refused file: one warning, naming the file, the member and the rule, and none of the
    // hidden texts.
    void ExpectRefused(const std::wstring& member, const wchar_t* rule,
                       const std::string& hidden = std::string())
    {
        // Drops what earlier cases left behind, including the warnings caused by the accessors at
        // the end of the previous call, so the count below belongs to one read.
        m_warnings->Clear();
        EXPECT_FALSE(ServiceTestApi::ReadSettings().has_value());
        // Guards the access to the first element. A failed assertion leaves only this method, so
        // the calling test goes on with its next case.
        ASSERT_EQ(m_warnings->Texts().size(), 1u);
        const std::wstring warning = m_warnings->Texts()[0];
        SCOPED_TRACE(StringUtil::ToString(warning));
        EXPECT_NE(warning.find(ServiceTestApi::SettingsPath()), std::wstring::npos);
        // An empty member text is found at position 0, so this check passes for rules that concern
        // the whole file and not one member.
        EXPECT_NE(warning.find(member), std::wstring::npos);
        EXPECT_NE(warning.find(rule), std::wstring::npos);
        for (const std::string& text : {kToken, kQaToken, hidden}) {
            // Searching for an empty text succeeds at position 0 and would count as a leak, so
            // cases without a hidden value are skipped here.
            if (!text.empty()) {
                EXPECT_EQ(warning.find(StringUtil::ToWString(text)), std::wstring::npos) << text;
            }
        }
        // Must come after the warning was counted and copied, because these calls read the
        // settings again.
        ExpectNoSettings();
    }
};

} // namespace

// Takes one file through its life: missing, written, overwritten and removed. The accessors are
// asked after each step, so a value cached from an earlier step would fail the next one.
TEST_F(ServiceSettingsTest, AWrittenFileGivesEveryValueAndIsReadAfreshOnEachQuestion)
{
    ExpectNoSettings();
    EXPECT_TRUE(m_warnings->Texts().empty()) << "a missing file is no fault";

    ASSERT_TRUE(ServiceTestApi::WriteSettings(FullSettings()));
    struct stat info = {};
    ASSERT_EQ(::stat(SettingsFsPath().c_str(), &info), 0);
    // The mask strips the file type from the mode. Mode 0600 matters because the reader refuses a
    // file with group or other permissions, so a wider mode would make the written settings
    // unreadable to their own reader.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::optional<ServiceSettings> read = ServiceTestApi::ReadSettings();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->environment, L"qa");
    EXPECT_EQ(read->baseAddress, L"https://components.example.net:8443");
    EXPECT_EQ(read->timeoutMs, 1500);
    EXPECT_EQ(read->maxReplyBytes, 65536u);
    EXPECT_EQ(read->caFile, L"/etc/tolv/ca.pem");
    EXPECT_EQ(EnvService::GetHoxCurrentEnv(), L"qa");
    EXPECT_EQ(UserService::Get()->GetTokenInQa(), L"qa-1");
    EXPECT_EQ(TolvUserSessionUtils::GetUserToken(), L"tok-1");
    EXPECT_EQ(TolvUserSessionUtils::GetUserId(), L"u-1001");
    // Both calls give the same pointer, so the service is one shared object.
    EXPECT_EQ(UserService::Get(), UserService::Get());

    // Only two members change, and they are asked through two different classes, which shows that
    // both see the new file.
    ServiceSettings other = FullSettings();
    other.environment = L"prod";
    other.userToken = L"tok-2";
    ASSERT_TRUE(ServiceTestApi::WriteSettings(other));
    EXPECT_EQ(EnvService::GetHoxCurrentEnv(), L"prod");
    EXPECT_EQ(TolvUserSessionUtils::GetUserToken(), L"tok-2");
    ServiceTestApi::RemoveSettings();
    ExpectNoSettings();
    // The warnings were never cleared in this test, so this covers the reads after the removal as
    // well as those of the two written files.
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(ServiceSettingsTest, LeftOutMembersTakeTheirDefaultsAndTheBoundsOfTheRangesAreAllowed)
{
    struct Case
    {
        std::string members;
        std::wstring baseAddress;
        std::int64_t timeoutMs;
        std::uint64_t maxReplyBytes;
    };
    // The numeric rows sit exactly on the limits: 100 and 600000 ms, 1024 and 268435456 bytes, the
    // latter being 256 * 1024 * 1024. Where a member is left out, 30000 ms and 16 * 1024 * 1024 =
    // 16777216 bytes are expected. Addresses come back as written: neither the upper-case scheme
    // nor the closing slash is normalised.
    const Case cases[] = {
        {"", L"", 30000, 16u * 1024 * 1024},
        {R"("componentService": {})", L"", 30000, 16u * 1024 * 1024},
        {R"("componentService": {"timeoutMs": 100, "maxReplyBytes": 1024})", L"", 100, 1024},
        {R"("componentService": {"timeoutMs": 600000, "maxReplyBytes": 268435456})", L"", 600000, 268435456},
        {R"("componentService": {"baseAddress": "https://h"})", L"https://h", 30000, 16u * 1024 * 1024},
        {R"("componentService": {"baseAddress": "HTTPS://h.example:443/"})", L"HTTPS://h.example:443/", 30000,
         16u * 1024 * 1024},
        {R"("componentService": {"baseAddress": "http://127.0.0.1:65535"})", L"http://127.0.0.1:65535", 30000,
         16u * 1024 * 1024},
        {R"("componentService": {"baseAddress": "http://[::1]:8080"})", L"http://[::1]:8080", 30000,
         16u * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // A row without members gets a document with only the format and the version, so the user
        // and the QA token may be left out too; the other rows go through File, which adds both.
        ASSERT_TRUE(ServiceTestApi::WriteRawSettings(
            c.members.empty() ? R"({"format": "tolv-service-settings", "version": 1})" : File(c.members),
            0600));
        const std::optional<ServiceSettings> read = ServiceTestApi::ReadSettings();
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->baseAddress, c.baseAddress);
        EXPECT_EQ(read->timeoutMs, c.timeoutMs);
        EXPECT_EQ(read->maxReplyBytes, c.maxReplyBytes);
        EXPECT_EQ(read->caFile, L"");
        EXPECT_EQ(read->environment, L"");
    }
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(ServiceSettingsTest, AFileOthersMayReadOrThatIsNoRegularFileIsRefused)
{
    // Each mode has at least one bit within 077, and any such bit is enough, not just a read
    // permission: 0610 & 077 leaves 010, group execute, and 0602 leaves 002, write for others.
    for (const mode_t mode : {0644, 0640, 0604, 0660, 0602, 0610, 0601}) {
        // The mode is traced in decimal, so a failure for 0644 shows 420.
        SCOPED_TRACE(mode);
        ASSERT_TRUE(ServiceTestApi::WriteRawSettings(File(""), mode));
        ExpectRefused(L"", L"group or other permissions");
    }
    // 0400 & 077 is 0, so the rule on group and other permissions lets it pass; the owner need not
    // have write permission.
    ASSERT_TRUE(ServiceTestApi::WriteRawSettings(File(""), 0400));
    EXPECT_TRUE(ServiceTestApi::ReadSettings().has_value()) << "a read-only file of the user's is fine";

    // A link is followed: the file it names is the one judged.
    const std::filesystem::path target = TempPath() / "kept.json";
    ASSERT_TRUE(ServiceTestApi::WriteRawSettings(File(R"("environment": "qa")"), 0600));
    // Renaming keeps the mode 0600 with the file. On Linux the link made next has mode 0777
    // itself, so judging the link instead of its target would refuse these settings.
    std::filesystem::rename(SettingsFsPath(), target);
    std::filesystem::create_symlink(target, SettingsFsPath());
    EXPECT_EQ(EnvService::GetHoxCurrentEnv(), L"qa");
    // Turns 0600 into 0640 on the target alone. The link is untouched, so the refusal that follows
    // comes from the file behind it.
    std::filesystem::permissions(target, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    ExpectRefused(L"", L"group or other permissions");

    ServiceTestApi::RemoveSettings();
    // A relative link target is resolved from the link's own folder, so this link names itself.
    // Following it fails, and there is no file whose mode or type could be judged.
    std::filesystem::create_symlink("services.json", SettingsFsPath());
    ExpectRefused(L"", L"cannot be examined");

    ServiceTestApi::RemoveSettings();
    // Nothing writes to this pipe, so a plain blocking open for reading would hang the test. Mode
    // 0600 satisfies the permission rule, which leaves the file type as the reason for the
    // refusal.
    ASSERT_EQ(::mkfifo(SettingsFsPath().c_str(), 0600), 0);
    ExpectRefused(L"", L"is not a regular file");
    ServiceTestApi::RemoveSettings();
    // Mode 0700 has no group or other bits either, so again only the type can be the reason.
    ASSERT_EQ(::mkdir(SettingsFsPath().c_str(), 0700), 0);
    ExpectRefused(L"", L"is not a regular file");
}

// The settings are judged on the file that was opened, and that file is the one read: a file put at the path
// after the check is never read.
TEST_F(ServiceSettingsTest, ACheckedReadJudgesAndReadsTheOneFileItOpened)
{
    const std::wstring path = TempFile(L"settings.json");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(TempPath() / "settings.json", std::ios::binary) << "checked";
    std::ofstream(TempPath() / "other.json", std::ios::binary) << "swapped in";
    std::string bytes;
    std::wstring error;
    std::vector<off_t> judged;
    // The callback gets the status of the opened file and answers with a reason for refusal, or
    // with an empty text to accept it.
    EXPECT_TRUE(rask::host::ReadCheckedFile(path, bytes, error, 100, [&](const struct stat& opened) {
        judged.push_back(opened.st_size);
        // Replaces the path between the check and the read. An open descriptor keeps referring to
        // the old file, so its content can still be read although the path now leads to the other
        // one.
        std::filesystem::rename(TempPath() / "other.json", TempPath() / "settings.json");
        return std::wstring();
    }));
    EXPECT_EQ(bytes, "checked");
    // The check ran once, on the 7 bytes of "checked".
    EXPECT_EQ(judged, std::vector<off_t>{7});

    // A second read opens the file now at the path, the 10 bytes of "swapped in". The callback
    // recognises it by that size and refuses it; its reason becomes the error, and the caller's
    // bytes keep their earlier content.
    bytes = "unchanged";
    EXPECT_FALSE(rask::host::ReadCheckedFile(path, bytes, error, 100, [](const struct stat& opened) {
        return opened.st_size == 10 ? std::wstring(L"is the file swapped in") : std::wstring();
    }));
    EXPECT_EQ(error, L"is the file swapped in");
    EXPECT_EQ(bytes, "unchanged");
}

TEST_F(ServiceSettingsTest, AFileOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ASSERT_TRUE(ServiceTestApi::WriteRawSettings(File(""), 0600));
    // Mode 0600 stays acceptable, and root can read the file whoever owns it, so the refusal has
    // to come from comparing the owner.
    ASSERT_EQ(::chown(SettingsFsPath().c_str(), 65534, 65534), 0);
    ExpectRefused(L"", L"is not owned by the user");
}

TEST_F(ServiceSettingsTest, AFileThatBreaksARuleIsRefusedWholeWithOneWarningThatShowsNoValue)
{
    struct Case
    {
        std::string file;
        std::wstring member;
        // A fragment of the warning, matched anywhere in it, so the wording around it may change
        // without breaking the table.
        const wchar_t* rule;
        std::string hidden; // a value of the file that the warning must not show
    };
    // Blanks between members are valid JSON, so this row breaks only the size rule: 65536 blanks
    // plus the document exceed 64 KiB.
    const std::string padding(64 * 1024, ' ');
    // Several rows lie just past a limit: 99 and 600001, 1023 and 268435457, port 65536, and
    // 18446744073709551616, which is 2 to the power of 64 and one more than a 64-bit unsigned
    // integer holds. The number 1e999 is beyond the range of a double and is reported as invalid
    // JSON, not as out of range. 1.0 and 3e4 have whole values but are not written as integers,
    // and that is enough to refuse them. For -2500 the hidden text is 2500, so a warning showing
    // it without its sign is caught too.
    const Case cases[] = {
        // The document.
        {"{", L"", L"is not valid JSON", ""},
        {File(R"("environment": "prod",)"), L"", L"is not valid JSON", ""},
        {Service(R"("timeoutMs": 1e999)"), L"", L"is not valid JSON", "1e999"},
        {"[]", L"", L"is not a JSON object", ""},
        {File("\"environment\": \"prod\"" + padding), L"", L"more than the 64 KiB it may have", ""},
        {R"({"version": 1})", L"\"format\"", L"must be \"tolv-service-settings\"", ""},
        {R"({"format": "other", "version": 1})", L"\"format\"", L"must be \"tolv-service-settings\"",
         "other"},
        {R"({"format": "tolv-service-settings"})", L"\"version\"", L"must be 1", ""},
        {R"({"format": "tolv-service-settings", "version": 2})", L"\"version\"", L"must be 1", ""},
        {R"({"format": "tolv-service-settings", "version": "1"})", L"\"version\"", L"must be 1", ""},
        {R"({"format": "tolv-service-settings", "version": 1.0})", L"\"version\"", L"must be 1", ""},
        // Unknown members, at every level.
        {File(R"("proxy": "http://SECRET-PROXY")"), L"\"proxy\"", L"is not a member", "SECRET-PROXY"},
        {Service(R"("baseAdress": "https://HIDDEN-HOST")"), ServiceMember(L"baseAdress"), L"is not a member",
         "HIDDEN-HOST"},
        {R"({"format": "tolv-service-settings", "version": 1, "user": {"id": "u", "password": "pw-HIDDEN"}})",
         L"\"user\".\"password\"", L"is not a member", "pw-HIDDEN"},
        // Mistyped members.
        {File(R"("environment": 5)"), L"\"environment\"", L"must be a text", ""},
        {File(R"("componentService": "https://HIDDEN-HOST")"), L"\"componentService\"", L"must be an object",
         "HIDDEN-HOST"},
        {R"({"format": "tolv-service-settings", "version": 1, "user": ["u", ")" + kToken + "\"]}",
         L"\"user\"", L"must be an object", ""},
        {Service(R"("caFile": false)"), ServiceMember(L"caFile"), L"must be a text", ""},
        {Service(R"("timeoutMs": "30000")"), ServiceMember(L"timeoutMs"),
         L"whole number of milliseconds from 100 to 600000", "30000"},
        {Service(R"("timeoutMs": 3e4)"), ServiceMember(L"timeoutMs"),
         L"whole number of milliseconds from 100 to 600000", "3e4"},
        {Service(R"("timeoutMs": 1500.5)"), ServiceMember(L"timeoutMs"),
         L"whole number of milliseconds from 100 to 600000", "1500.5"},
        // Out of range.
        {Service(R"("timeoutMs": 99)"), ServiceMember(L"timeoutMs"), L"from 100 to 600000", "99"},
        {Service(R"("timeoutMs": 600001)"), ServiceMember(L"timeoutMs"), L"from 100 to 600000", "600001"},
        {Service(R"("timeoutMs": -2500)"), ServiceMember(L"timeoutMs"), L"from 100 to 600000", "2500"},
        {Service(R"("maxReplyBytes": 1023)"), ServiceMember(L"maxReplyBytes"),
         L"whole number of bytes from 1024 to 268435456", "1023"},
        {Service(R"("maxReplyBytes": 268435457)"), ServiceMember(L"maxReplyBytes"), L"from 1024 to 268435456",
         "268435457"},
        {Service(R"("maxReplyBytes": 18446744073709551616)"), ServiceMember(L"maxReplyBytes"),
         L"from 1024 to 268435456", "18446744073709551616"},
        // The base address.
        {Service(R"("baseAddress": "https://HIDDEN-USER:pw@h.example")"), ServiceMember(L"baseAddress"),
         L"must have no user info", "HIDDEN-USER"},
        {Service(R"("baseAddress": "https://h.example/HIDDEN-PATH")"), ServiceMember(L"baseAddress"),
         L"must have no path", "HIDDEN-PATH"},
        {Service(R"("baseAddress": "https://h.example//")"), ServiceMember(L"baseAddress"),
         L"must have no path", "h.example"},
        {Service(R"("baseAddress": "https://h.example?key=HIDDEN-QUERY")"), ServiceMember(L"baseAddress"),
         L"must have no query", "HIDDEN-QUERY"},
        {Service(R"("baseAddress": "https://h.example/#HIDDEN-FRAGMENT")"), ServiceMember(L"baseAddress"),
         L"must have no fragment", "HIDDEN-FRAGMENT"},
        {Service(R"("baseAddress": "HIDDEN-HOST.example")"), ServiceMember(L"baseAddress"),
         L"must start with a scheme", "HIDDEN-HOST"},
        {Service(R"("baseAddress": "https://")"), ServiceMember(L"baseAddress"), L"must name a host", ""},
        {Service(R"("baseAddress": "https://h_1.example:0")"), ServiceMember(L"baseAddress"),
         L"port from 1 to 65535", "h_1"},
        {Service(R"("baseAddress": "https://h.example:65536")"), ServiceMember(L"baseAddress"),
         L"port from 1 to 65535", "65536"},
        {Service(R"("baseAddress": "https://h.example\n/")"), ServiceMember(L"baseAddress"),
         L"printable ASCII", "h.example"},
        // Ids and tokens: printable ASCII only, so that none can start a header line of its own.
        {R"({"format": "tolv-service-settings", "version": 1, "user": {"token": "tok-HIDDEN\r\nX-Evil: 1"}})",
         L"\"user\".\"token\"", L"printable ASCII characters only", "tok-HIDDEN"},
        {R"({"format": "tolv-service-settings", "version": 1, "user": {"id": "u-HIDDEN\n"}})",
         L"\"user\".\"id\"", L"printable ASCII characters only", "u-HIDDEN"},
        {R"({"format": "tolv-service-settings", "version": 1, "user": {"token": "t\u00f6k-HIDDEN"}})",
         L"\"user\".\"token\"", L"printable ASCII characters only", "HIDDEN"},
        {R"({"format": "tolv-service-settings", "version": 1, "qaToken": "qa\tHIDDEN"})", L"\"qaToken\"",
         L"printable ASCII characters only", "HIDDEN"},
        {"{\"format\": \"tolv-service-settings\", \"version\": 1, \"qaToken\": \"qa-\xE4\xB8\xAD-HIDDEN\"}",
         L"\"qaToken\"", L"printable ASCII characters only", "HIDDEN"},
        {File(R"("environment": "prod\u007f")"), L"\"environment\"", L"printable ASCII characters only",
         "prod"},
        // The certificate file.
        {Service(R"("caFile": "certs/HIDDEN.pem")"), ServiceMember(L"caFile"), L"must be an absolute path",
         "HIDDEN"},
        {Service(R"("caFile": "/etc/HIDDEN\u0001.pem")"), ServiceMember(L"caFile"),
         L"must hold no control character", "HIDDEN"},
    };
    for (const Case& c : cases) {
        // Cut to 160 characters, so that the padded row does not fill the failure output with
        // blanks.
        SCOPED_TRACE(c.file.substr(0, 160));
        // The mode meets the permission rule, so each refusal comes from the content of the file.
        ASSERT_TRUE(ServiceTestApi::WriteRawSettings(c.file, 0600));
        ExpectRefused(c.member, c.rule, c.hidden);
    }
}
