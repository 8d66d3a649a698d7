// "getCategoryProperty" through the real add-in and the host's command manager: a category library, a
// document open, service settings in the test's configuration folder and real servers on loopback.
#include "HostTest.h"
#include "TestFiles.h"
#include "TestToken.h"

#include "rask/ICommandManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/CategoryLibraryControl.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/LoopbackHttpServer.h"
#include "rask/testing/ProgressRecorder.h"
#include "rask/testing/RawHttpServer.h"
#include "rask/testing/Recorders.h"
#include "rask/testing/SceneBuilder.h"
#include "rask/testing/ServiceTestApi.h"
#include "rask/testing/TestCertificate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rask::StringUtil;
using rask::testing::CategoryLibraryControl;
using rask::testing::LoopbackHttpServer;
using rask::testing::RawHttpServer;
using rask::testing::ServiceTestApi;
using testfiles::RandomToken;
using testfiles::ReadBytes;
using testfiles::Utf8;

constexpr const wchar_t* kCommandId = L"getCategoryProperty";
constexpr const wchar_t* kSuccessText = L"下载属性成功!";
constexpr const wchar_t* kRequestFailed = L"GetComponentDetailFromHttp出错";
constexpr const char* kSettingsName = "services.json";

const std::wstring& LoadAddinOnce()
{
    static const std::wstring error = rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH);
    return error;
}

std::wstring Wide(const fs::path& path)
{
    return StringUtil::ToWString(path.string());
}

// A category library whose leaf codes are the given ones (UTF-8, no quotes): the first at the top of
// discipline A, the others under a group; beside them a leaf without a code, a second leaf of the first
// code in discipline C, and null entries at every level.
std::string Library(const std::vector<std::string>& codes)
{
    std::string children;
    for (std::size_t i = 1; i < codes.size(); ++i) {
        children += R"("c)" + std::to_string(i) + R"(": {"code": ")" + codes[i] + R"(", "tableName": "T)" +
                    std::to_string(i) + R"("}, )";
    }
    std::string categories;
    if (!codes.empty()) {
        categories += R"("1": {"code": ")" + codes[0] + R"(", "tableName": "T0"}, )";
    }
    categories += R"("2": {"code": "GROUP", "tableName": "Group", "children": {)" + children +
                  R"("y": null, "z": {"code": "", "tableName": "NoCode"}}}, "3": null)";
    std::string later =
        codes.empty() ? std::string() : R"("1": {"code": ")" + codes[0] + R"(", "tableName": "Again"})";
    return R"({"format": "tolv-category-library", "version": 1, "disciplines": {"A": {"code": "A", "categories": {)" +
           categories + R"(}}, "B": null, "C": {"code": "C", "categories": {)" + later + "}}}}";
}

// A "data" object as the service sends it, with a "categoryCode" of its own that the export replaces.
const std::string kDataReply =
    R"({"code": 0, "data": {"properties": [1, 2], "name": "泵", "empty": {}, "categoryCode": 5}, "msg": "ok"})";

// kDataReply's object in the file: jsoncpp's styled layout with the code as a string.
std::string Entry(const std::string& styledCode)
{
    return "{\n   \"categoryCode\" : \"" + styledCode +
           "\",\n   \"empty\" : {},\n   \"name\" : \"\\u6cf5\",\n   \"properties\" : [ 1, 2 ]\n}\n";
}

// Request lines as the server received them, in order.
std::vector<std::string> RequestLines(const std::vector<rask::testing::RecordedHttpRequest>& requests)
{
    std::vector<std::string> lines;
    for (const auto& request : requests) {
        lines.push_back(request.method + " " + request.target + " " + request.version);
    }
    return lines;
}

std::string PropertiesLine(const std::string& encodedCode, const std::string& version = "0.1")
{
    return "GET /v1/softwares/AppTolv/system_categories/" + encodedCode +
           "/properties?software_version=" + version + " HTTP/1.1";
}

} // namespace

class CategoryExportTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ASSERT_EQ(LoadAddinOnce(), L"") << StringUtil::ToString(LoadAddinOnce());
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"导出");
        m_translations = std::make_unique<rask::testing::TranslationRecorder>();
        m_settings.environment = L"prod";
        m_settings.userId = L"u-1001";
        m_settings.userToken = StringUtil::ToWString(RandomToken("s-"));
        m_settings.qaToken = StringUtil::ToWString(RandomToken("q-"));
        m_output = TempPath() / "导出" / "类别 属性.json";
        fs::create_directories(m_output.parent_path());
    }

    void TearDown() override
    {
        ServiceTestApi::SetProductVersion(L"");
        CategoryLibraryControl::RestoreBuiltIn();
        m_translations.reset();
        m_scene.reset();
        HostTest::TearDown();
    }

    // A row of a table starts afresh: its own host folder, recorders and tokens.
    void NextRow()
    {
        TearDown();
        SetUp();
    }

    void UseLibrary(const std::vector<std::string>& codes)
    {
        std::wstring error;
        ASSERT_TRUE(CategoryLibraryControl::LoadFromText(Library(codes), error)) << Utf8(error);
    }

    void WriteSettings(const std::wstring& baseAddress)
    {
        m_settings.baseAddress = baseAddress;
        ASSERT_TRUE(ServiceTestApi::WriteSettings(m_settings));
    }

    // Runs the command with the save dialog answered by the path (empty: cancelled) and, when a success
    // is expected, its box answered.
    void Run(const fs::path& path, bool success)
    {
        m_responder->AnswerSaveFile(path.empty() ? std::wstring() : Wide(path));
        if (success) {
            m_responder->AnswerMessageBox(1, kSuccessText);
        }
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(kCommandId));
        EXPECT_EQ(m_responder->UnscriptedCount(), 0);
        EXPECT_EQ(m_responder->PendingCount(), 0);
        EXPECT_EQ(m_responder->MessageBoxes().size(), success ? 1u : 0u);
        ExpectTokenNowhere();
    }

    // The files in the output's folder, by name.
    std::map<std::string, std::string> OutputFolder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(m_output.parent_path())) {
            files[entry.path().filename().string()] =
                fs::is_regular_file(entry) ? ReadBytes(entry.path()) : "";
        }
        return files;
    }

    // Neither token, nor the QA form, in any file the run wrote (the settings file aside) or in anything
    // it raised, showed or translated.
    void ExpectTokenNowhere() const
    {
        std::vector<std::string> secrets = {Utf8(m_settings.userToken)};
        if (!m_settings.qaToken.empty()) {
            secrets.push_back(Utf8(m_settings.qaToken));
            secrets.push_back(Utf8(L"bearer " + m_settings.qaToken));
        }
        const auto expectClean = [&secrets](const std::string& text, const std::string& where) {
            for (const std::string& secret : secrets) {
                EXPECT_EQ(text.find(secret), std::string::npos) << "a token in " << where;
            }
        };
        for (const auto& entry : fs::recursive_directory_iterator(TempPath())) {
            if (entry.is_regular_file() && entry.path().filename() != kSettingsName) {
                expectClean(ReadBytes(entry.path()), entry.path().string());
            }
        }
        for (const auto& message : m_warnings->Messages()) {
            expectClean(Utf8(message.text + message.function), "a debug warning");
        }
        for (const auto& record : m_notifications->Records()) {
            expectClean(Utf8(record.text), "a notification");
        }
        for (const auto& record : m_responder->Records()) {
            expectClean(Utf8(record.title + record.text + record.path), "a dialog");
        }
        for (const auto& record : m_translations->Records()) {
            expectClean(Utf8(record.text), "a translation");
        }
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::TranslationRecorder> m_translations;
    rask::testing::ServiceSettings m_settings;
    fs::path m_output;
};

// Every reply kind against the bytes of the file: a comma only between written objects, replies without a
// "data" object left out, the code always a string.
TEST_F(CategoryExportTest, WritesTheDataObjectOfEveryReplyAsOneArray)
{
    struct Case
    {
        const char* name;
        // Leaf codes; none at all for no category library.
        std::optional<std::vector<std::string>> codes;
        std::map<std::string, std::string> replies;
        std::string expected;
        const wchar_t* warning;
    };
    const std::string skipped[] = {
        R"({"data": [1]})", R"({"data": "text"})", R"({"data": null})", R"({"data": 5})", R"([{"data": {}}])",
        R"("data")", "not json", "",
        // A member name with a NUL, which the styled writer would cut into a second "categoryCode".
        R"({"data": {"categoryCode\u0000x": {"a": 1}}})"};
    std::map<std::string, std::string> mixed = {{"A0", kDataReply}, {"C9", kDataReply}};
    for (std::size_t i = 0; i < std::size(skipped); ++i) {
        mixed["B" + std::to_string(i)] = skipped[i];
    }
    const Case cases[] = {
        {"three",
         std::vector<std::string>{"P2", "P1", "P3"},
         {{"P1", kDataReply}, {"P2", kDataReply}, {"P3", kDataReply}},
         "[\n" + Entry("P1") + ",\n" + Entry("P2") + ",\n" + Entry("P3") + "]\n",
         nullptr},
        {"one", std::vector<std::string>{"P1"}, {{"P1", kDataReply}}, "[\n" + Entry("P1") + "]\n", nullptr},
        {"no leaves", std::vector<std::string>{}, {}, "[\n]\n", nullptr},
        {"no library", std::nullopt, {}, "[\n]\n", L"pUtil为空"},
        {"skipped replies",
         std::vector<std::string>{"A0", "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "C9"}, mixed,
         "[\n" + Entry("A0") + ",\n" + Entry("C9") + "]\n", L"pDiscip为空"},
        {"non-ASCII code",
         std::vector<std::string>{"中文"},
         {{"中文", kDataReply}},
         "[\n" + Entry("\\u4e2d\\u6587") + "]\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRow();
        LoopbackHttpServer server;
        ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
        for (const auto& [code, body] : c.replies) {
            LoopbackHttpServer::Reply reply;
            reply.body = body;
            server.SetReply(StringUtil::ToWString(code), reply);
        }
        if (c.codes) {
            UseLibrary(*c.codes);
        } else {
            CategoryLibraryControl::RemoveLibrary();
        }
        WriteSettings(server.BaseAddress());

        Run(m_output, true);

        EXPECT_EQ(ReadBytes(m_output), c.expected);
        EXPECT_EQ(OutputFolder().size(), 1u);
        EXPECT_EQ(server.Requests().size(), c.replies.size());
        if (c.warning) {
            EXPECT_EQ(m_warnings->Count(c.warning), 1);
        }
        EXPECT_FALSE(m_warnings->Contains(kRequestFailed));
    }
}

// One request per unique code in ascending order, each code one encoded path segment and the version its
// major and minor parts as a query value.
TEST_F(CategoryExportTest, RequestsEveryCodeOnceInOrderAsOneEncodedSegment)
{
    struct Case
    {
        const wchar_t* version;
        std::string sent;
    };
    const Case cases[] = {{L"3.1.7", "3.1"}, {L"10.2.5", "10.2"}, {L"", "0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.version));
        NextRow();
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(RawHttpServer::Simple("200 OK", "application/json", kDataReply));
        UseLibrary({"plain01", "A/B#1", "x%y", "a b", "q?x&y=z", "中文", "a b"});
        WriteSettings(server.BaseAddress());
        ServiceTestApi::SetProductVersion(c.version);

        Run(m_output, true);

        const std::vector<std::string> expected = {
            PropertiesLine("A%2FB%231", c.sent), PropertiesLine("a%20b", c.sent),
            PropertiesLine("plain01", c.sent),   PropertiesLine("q%3Fx%26y%3Dz", c.sent),
            PropertiesLine("x%25y", c.sent),     PropertiesLine("%E4%B8%AD%E6%96%87", c.sent),
        };
        EXPECT_EQ(RequestLines(server.Requests()), expected);
        server.Stop();
    }
}

// The headers by environment: the QA token with "bearer " in "qa" of any case (none when it is empty), the
// session token as it is elsewhere, and the user id always.
TEST_F(CategoryExportTest, SendsTheTokenOfTheEnvironmentAndTheUserId)
{
    struct Case
    {
        const char* environment;
        bool qaTokenEmpty;
        // Authorization: 0 none, 1 the session token, 2 "bearer " + the QA token.
        int authorization;
    };
    const Case cases[] = {
        {"qa", false, 2}, {"QA", false, 2}, {"qa", true, 0}, {"prod", false, 1}, {"", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + (c.qaTokenEmpty ? " without a QA token" : ""));
        NextRow();
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(RawHttpServer::Simple("200 OK", "application/json", kDataReply));
        UseLibrary({"P1"});
        m_settings.environment = StringUtil::ToWString(c.environment);
        m_settings.userId = L"u-7 x";
        if (c.qaTokenEmpty) {
            m_settings.qaToken.clear();
        }
        WriteSettings(server.BaseAddress());

        Run(m_output, true);

        // The whole head, byte for byte: cpprest adds the host, its agent and keep-alive, and writes its own
        // fields without a blank after the colon.
        std::string authorization;
        if (c.authorization != 0) {
            authorization =
                "Authorization:" +
                Utf8(c.authorization == 1 ? m_settings.userToken : L"bearer " + m_settings.qaToken) + "\r\n";
        }
        EXPECT_EQ(server.RawRequests(),
                  std::vector<std::string>{PropertiesLine("P1") +
                                           "\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                                           "\r\nAccept:application/json\r\n" + authorization +
                                           "User-Agent:cpprestsdk/2.10.18\r\nX-User-Id:u-7 x\r\n"
                                           "Connection: Keep-Alive\r\n\r\n"});
        server.Stop();
    }
}

// Every way a request can fail ends the export at once: no exception, the two warnings, no box, the
// earlier file as it was and no temporary file.
TEST_F(CategoryExportTest, AFailedRequestKeepsTheEarlierFileAndShowsNoBox)
{
    RawHttpServer redirected;
    ASSERT_TRUE(redirected.IsListening());
    const std::string json = "Content-Type: application/json\r\n";
    struct Case
    {
        const char* name;
        RawHttpServer::Reply reply;
        // The stream must end by the client closing the connection.
        bool streamClosedByPeer;
        // In the exchange's warning.
        const char* reason;
    };
    RawHttpServer::Reply trickle;
    trickle.Send("HTTP/1.1 200 OK\r\n" + json + "Content-Length: 30\r\n\r\n");
    for (int i = 0; i < 30; ++i) {
        trickle.Delay(50).Send("x");
    }
    const Case cases[] = {
        {"404", RawHttpServer::Simple("404 Not Found", "application/json", kDataReply), false, "status 404"},
        {"500", RawHttpServer::Simple("500 Internal Server Error", "application/json", kDataReply), false,
         "status 500"},
        {"302 to a second server",
         RawHttpServer::Reply().Send("HTTP/1.1 302 Found\r\nLocation: " + Utf8(redirected.BaseAddress()) +
                                     "/v1/softwares/AppTolv/system_categories/P1/properties\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n"),
         false, "status 302"},
        {"bad status line", RawHttpServer::Reply().Send("HTTP/1.1 two hundred\r\n" + json + "\r\n{}"), false,
         "status line"},
        {"garbage", RawHttpServer::Reply().Send(std::string("\x01\x02 not http \xFF\r\n\r\n")), false,
         "status line"},
        {"truncated body",
         RawHttpServer::Reply().Send("HTTP/1.1 200 OK\r\n" + json +
                                     "Content-Length: 200\r\n\r\n{\"data\": {"),
         false, "response body"},
        {"html", RawHttpServer::Simple("200 OK", "text/html", "<html>" + kDataReply + "</html>"), false,
         "text/html"},
        {"no content type", RawHttpServer::Simple("200 OK", "", kDataReply), false, "no content type"},
        {"reply after the time-out",
         RawHttpServer::Reply().Delay(1000).Send("HTTP/1.1 200 OK\r\n" + json + "Content-Length: " +
                                                 std::to_string(kDataReply.size()) + "\r\n\r\n" + kDataReply),
         false, "timed out"},
        {"body trickled past the time-out", trickle, false, "timed out"},
        {"closed at once", RawHttpServer::Reply(), false, "status line"},
        {"huge declared length",
         RawHttpServer::Reply()
             .Send("HTTP/1.1 200 OK\r\n" + json + "Content-Length: 8000000000\r\n\r\n")
             .Stream(8000000000ULL, RawHttpServer::Reply::Framing::Plain),
         true, "longer than 65536 bytes"},
        {"huge chunked body",
         RawHttpServer::Reply()
             .Send("HTTP/1.1 200 OK\r\n" + json + "Transfer-Encoding: chunked\r\n\r\n")
             .Stream(8000000000ULL, RawHttpServer::Reply::Framing::Chunked),
         true, "longer than 65536 bytes"},
    };
    const std::string earlier = "[\n\"an earlier export\"\n]\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRow();
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(c.reply);
        UseLibrary({"P1", "P2"});
        m_settings.timeoutMs = 300;
        m_settings.maxReplyBytes = 64 * 1024;
        WriteSettings(server.BaseAddress());
        testfiles::WriteBytes(Wide(m_output), earlier);

        Run(m_output, false);

        EXPECT_EQ(m_warnings->Count(kRequestFailed), 1);
        // The exchange's own warning names the path it failed on and the row's reason.
        bool reason = false;
        for (const std::wstring& text : m_warnings->Texts()) {
            reason = reason || (text != kRequestFailed &&
                                text.find(L"system_categories/P1/properties") != std::wstring::npos &&
                                text.find(StringUtil::ToWString(c.reason)) != std::wstring::npos);
        }
        EXPECT_TRUE(reason) << "no warning with the path and \"" << c.reason << "\"";
        EXPECT_EQ(OutputFolder(),
                  (std::map<std::string, std::string>{{m_output.filename().string(), earlier}}));
        if (c.streamClosedByPeer) {
            // The server's send loop ends when the client's close reaches it; stopping first would end it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (server.Streams().empty() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        server.Stop();
        if (c.streamClosedByPeer) {
            ASSERT_EQ(server.Streams().size(), 1u);
            EXPECT_TRUE(server.Streams()[0].peerClosed);
            EXPECT_LT(server.Streams()[0].bytesSent, 8000000000ULL);
        }
    }
    EXPECT_EQ(redirected.ConnectionCount(), 0);
}

// Requests go one at a time in order, and a failed one ends the export: the codes after it are never asked
// for.
TEST_F(CategoryExportTest, NoRequestFollowsAFailedOne)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
    for (const char* code : {"P1", "P2", "P3", "P5"}) {
        LoopbackHttpServer::Reply reply;
        reply.body = kDataReply;
        server.SetReply(StringUtil::ToWString(code), reply);
    }
    LoopbackHttpServer::Reply failed;
    failed.status = 500;
    failed.body = kDataReply;
    server.SetReply(L"P4", failed);
    UseLibrary({"P1", "P2", "P3", "P4", "P5"});
    WriteSettings(server.BaseAddress());
    const std::string earlier = "[\n]\n";
    testfiles::WriteBytes(Wide(m_output), earlier);

    Run(m_output, false);

    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) {
        targets.push_back(request.target);
    }
    std::vector<std::string> expected;
    for (const char* code : {"P1", "P2", "P3", "P4"}) {
        expected.push_back("/v1/softwares/AppTolv/system_categories/" + std::string(code) +
                           "/properties?software_version=0.1");
    }
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(m_warnings->Count(kRequestFailed), 1);
    EXPECT_EQ(OutputFolder(), (std::map<std::string, std::string>{{m_output.filename().string(), earlier}}));
}

// https with the test's certificate as the CA file; without it, or with a certificate for another name,
// the handshake fails before the server sees a request.
TEST_F(CategoryExportTest, TalksHttpsOnlyToACertificateItTrustsForTheAddress)
{
    struct Case
    {
        const char* name;
        const wchar_t* subjectAltName;
        bool trusted;
    };
    const Case cases[] = {
        {"trusted", L"IP:127.0.0.1", true},
        {"not trusted", L"IP:127.0.0.1", false},
        {"another name", L"DNS:other.test", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRow();
        const rask::testing::TestCertificate certificate =
            rask::testing::TestCertificate::Create(Wide(TempPath()), c.subjectAltName);
        ASSERT_TRUE(certificate.IsValid()) << Utf8(certificate.Error());
        LoopbackHttpServer server(certificate.CertificateFile(), certificate.KeyFile());
        ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
        LoopbackHttpServer::Reply reply;
        reply.body = kDataReply;
        server.SetReply(L"P1", reply);
        UseLibrary({"P1"});
        if (c.trusted) {
            m_settings.caFile = certificate.CertificateFile();
        }
        WriteSettings(server.BaseAddress());
        const bool success = c.trusted && std::wstring(c.subjectAltName) == L"IP:127.0.0.1";

        Run(m_output, success);

        if (success) {
            EXPECT_EQ(ReadBytes(m_output), "[\n" + Entry("P1") + "]\n");
            EXPECT_EQ(server.Requests().size(), 1u);
        } else {
            EXPECT_FALSE(fs::exists(m_output));
            EXPECT_TRUE(OutputFolder().empty());
            EXPECT_TRUE(server.Requests().empty());
            EXPECT_EQ(m_warnings->Count(kRequestFailed), 1);
        }
    }
}

// Settings the host refuses, and an address the exchange refuses, end the run before any connection.
TEST_F(CategoryExportTest, HostileSettingsReachNoServer)
{
    RawHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetReply(RawHttpServer::Simple("200 OK", "application/json", kDataReply));
    const std::wstring port = std::to_wstring(server.Port());
    // Each row changes a valid file: the settings, or the bytes written for them.
    struct Case
    {
        const char* name;
        void (*settings)(rask::testing::ServiceSettings& settings, const std::wstring& port);
        void (*bytes)(std::string& bytes);
        mode_t mode;
    };
    const auto none = [](rask::testing::ServiceSettings&, const std::wstring&) {};
    const auto same = [](std::string&) {};
    const Case cases[] = {
        {"missing", none, nullptr, 0600},
        {"group and others may read", none, same, 0644},
        {"unknown member", none,
         [](std::string& bytes) { bytes.insert(bytes.rfind('}'), R"(, "proxy": "x")"); }, 0600},
        {"token with CR LF",
         [](rask::testing::ServiceSettings& settings, const std::wstring&) {
             settings.userToken += L"\r\nX-Injected: 1";
         },
         same, 0600},
        {"user info",
         [](rask::testing::ServiceSettings& settings, const std::wstring& port) {
             settings.baseAddress = L"http://user@127.0.0.1:" + port;
         },
         same, 0600},
        {"path",
         [](rask::testing::ServiceSettings& settings, const std::wstring& port) {
             settings.baseAddress = L"http://127.0.0.1:" + port + L"/v1";
         },
         same, 0600},
        {"localhost",
         [](rask::testing::ServiceSettings& settings, const std::wstring& port) {
             settings.baseAddress = L"http://localhost:" + port;
         },
         same, 0600},
        {"oversize", none,
         [](std::string& bytes) { bytes.insert(bytes.rfind('}'), std::string(70 * 1024, ' ')); }, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextRow();
        UseLibrary({"P1"});
        m_settings.baseAddress = server.BaseAddress();
        c.settings(m_settings, port);
        if (c.bytes) {
            // The test API's file of these settings (a CR LF in a value escaped as JSON writes it), then
            // the row's change.
            ASSERT_TRUE(ServiceTestApi::WriteSettings(m_settings));
            std::string bytes = ReadBytes(fs::path(Utf8(ServiceTestApi::SettingsPath())));
            c.bytes(bytes);
            ASSERT_TRUE(ServiceTestApi::WriteRawSettings(bytes, c.mode));
        }
        // The host refuses every file but the last, whose address only the exchange refuses.
        EXPECT_EQ(ServiceTestApi::ReadSettings().has_value(), std::string(c.name) == "localhost");

        Run(m_output, false);

        EXPECT_TRUE(OutputFolder().empty());
        EXPECT_EQ(server.ConnectionCount(), 0);
    }
}

TEST_F(CategoryExportTest, ACancelledDialogWritesAndAsksNothing)
{
    RawHttpServer server;
    ASSERT_TRUE(server.IsListening());
    UseLibrary({"P1"});
    WriteSettings(server.BaseAddress());
    rask::testing::ProgressRecorder progress;

    Run(fs::path(), false);

    EXPECT_TRUE(OutputFolder().empty());
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_TRUE(progress.Events().empty());
    EXPECT_TRUE(m_warnings->Messages().empty());
}

// An output that cannot be written: its folder is a regular file (which stops root too), or the path is a
// folder, found when the file is opened or only at the commit (the folder made once the temporary file
// is). No box, and what was there stays as it was.
TEST_F(CategoryExportTest, AnOutputThatCannotBeWrittenShowsNoBoxAndLeavesWhatWasThere)
{
    RawHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetReply(RawHttpServer::Simple("200 OK", "application/json", kDataReply));
    UseLibrary({"P1"});
    WriteSettings(server.BaseAddress());
    testfiles::WriteBytes(Wide(m_output), "a file, not a folder");
    const fs::path folder = m_output.parent_path() / "a folder.json";
    fs::create_directories(folder / "inside");
    testfiles::WriteBytes(Wide(folder / "kept.txt"), "kept");
    const fs::path late = m_output.parent_path() / "late folder.json";
    struct Case
    {
        fs::path path;
        bool folderAtCommit;
        int requests;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {m_output / "export.json", false, 0, nullptr},
        {folder, false, 0, nullptr},
        {late, true, 1, L"写入Json文件出错"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        m_warnings->Clear();
        const std::map<std::string, std::string> before = OutputFolder();
        if (c.folderAtCommit) {
            rask::testing::HostTestApi::SetSaveTempFileHook(
                [&late](const std::wstring&) { fs::create_directories(late / "inside"); });
        }
        const int connections = server.ConnectionCount();

        Run(c.path, false);

        rask::testing::HostTestApi::SetSaveTempFileHook({});
        std::map<std::string, std::string> expected = before;
        if (c.folderAtCommit) {
            expected[late.filename().string()] = "";
            EXPECT_TRUE(fs::is_directory(late / "inside"));
        }
        EXPECT_EQ(OutputFolder(), expected);
        EXPECT_EQ(ReadBytes(folder / "kept.txt"), "kept");
        EXPECT_TRUE(fs::is_directory(folder / "inside"));
        EXPECT_EQ(server.ConnectionCount() - connections, c.requests);
        EXPECT_FALSE(m_warnings->Messages().empty());
        if (c.warning) {
            EXPECT_EQ(m_warnings->Count(c.warning), 1);
        }
    }
}
