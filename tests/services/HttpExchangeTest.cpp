// The host's exchange with the component service, over real servers on 127.0.0.1: a raw socket server
// that plays scripted bytes, and a cpprest listener with and without TLS.
#include "HostTest.h"
#include "TestToken.h"

#include "rask/StringUtil.h"
#include "rask/testing/LoopbackHttpServer.h"
#include "rask/testing/RawHttpServer.h"
#include "rask/testing/ServiceTestApi.h"
#include "rask/testing/TestCertificate.h"
#include "services/HttpExchange.h"
#include "tolv/ComponentCommonUtils.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using rask::StringUtil;
using rask::testing::LoopbackHttpServer;
using rask::testing::RawHttpServer;
using rask::testing::RecordedHttpRequest;
using rask::testing::ServiceSettings;
using rask::testing::ServiceTestApi;
using rask::testing::TestCertificate;
using web::http::client::http_client;
using web::http::client::http_client_config;
using Reply = RawHttpServer::Reply;

namespace {

constexpr const wchar_t* kUserId = L"u-1001";
constexpr const wchar_t* kPath =
    L"/v1/softwares/AppTolv/system_categories/A1/properties?software_version=3.1";
constexpr std::uint64_t kBound = 64 * 1024;
constexpr std::uint64_t kHuge = 8ull * 1024 * 1024 * 1024;

std::string Utf8(const std::wstring& text)
{
    return StringUtil::ToString(text);
}

// Waits for something another thread does, within a generous time.
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string Head(const std::string& status, const std::string& fields)
{
    return "HTTP/1.1 " + status + "\r\n" + fields + "\r\n";
}

class HttpExchangeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_token = rask::StringUtil::ToWString(testfiles::RandomToken("tok-"));
    }

    // Settings for the address with a 300 ms time-out and a 64 KiB bound.
    void UseService(const std::wstring& baseAddress, const std::wstring& caFile = std::wstring())
    {
        ServiceSettings settings;
        settings.baseAddress = baseAddress;
        settings.timeoutMs = 300;
        settings.maxReplyBytes = kBound;
        settings.caFile = caFile;
        settings.userId = kUserId;
        settings.userToken = m_token;
        ASSERT_TRUE(ServiceTestApi::WriteSettings(settings));
    }

    static http_client Client(const std::wstring& baseAddress)
    {
        return http_client(web::uri(Utf8(baseAddress)), ComponentCommonUtils::GetHttpClientConfig());
    }

    bool Get(const http_client& client, std::string& reply, const std::wstring& path = kPath)
    {
        reply = "left over";
        return ComponentCommonUtils::GetComponentDetailFromHttp(client, path, L"", kUserId, m_token, reply,
                                                                L"GET", L"");
    }

    // One warning, with the reason and the path and without the token.
    void ExpectOneFailure(const std::wstring& reason, const std::wstring& path = kPath)
    {
        const std::vector<std::wstring> texts = m_warnings->Texts();
        ASSERT_EQ(texts.size(), 1u);
        SCOPED_TRACE(Utf8(texts[0]));
        EXPECT_NE(texts[0].find(reason), std::wstring::npos);
        EXPECT_NE(texts[0].find(path), std::wstring::npos);
        EXPECT_EQ(texts[0].find(m_token), std::wstring::npos);
    }

    std::wstring m_token;
};

TEST(ServiceAddressTest, HttpsGoesAnywherePlainHttpOnlyToLiteralLoopback)
{
    // Only this table names hosts off loopback: the rule connects nowhere.
    const struct
    {
        const wchar_t* address;
        bool allowed;
    } cases[] = {
        {L"https://components.example.net", true},
        {L"https://components.example.net:8443/", true},
        {L"HTTPS://Components.Example.NET", true},
        {L"https://localhost", true},
        {L"https://127.0.0.1:9", true},
        {L"http://127.0.0.1", true},
        {L"http://127.0.0.1:8080/", true},
        {L"http://127.255.3.4:1", true},
        {L"http://[::1]:8080", true},
        {L"http://[0:0:0:0:0:0:0:1]", true},
        {L"http://localhost", false},
        {L"http://localhost:8080", false},
        {L"http://components.example.net", false},
        {L"http://127.0.0.1.example", false},
        {L"http://127.0.0.1.example:80", false},
        {L"http://128.0.0.1", false},
        {L"http://10.0.0.1", false},
        {L"http://0127.0.0.1", false},
        {L"http://127.1", false},
        {L"http://0x7f.0.0.1", false},
        {L"http://127.0.0.256", false},
        {L"http://[::2]", false},
        {L"http://[::ffff:127.0.0.1]", false},
        {L"http://[::1%25lo]", false},
        {L"ftp://127.0.0.1", false},
        {L"ws://127.0.0.1", false},
        {L"file:///etc/passwd", false},
        {L"127.0.0.1:80", false},
        {L"http://user@127.0.0.1", false},
        {L"http://user:secret@127.0.0.1:80", false},
        {L"https://user@components.example.net", false},
        {L"http://127.0.0.1@components.example.net", false},
        {L"https://", false},
        {L"", false},
        {L"http://exa mple.net", false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(rask::services::IsAllowedServiceAddress(row.address), row.allowed) << Utf8(row.address);
    }
}

TEST(RecordedHttpRequestTest, ReadsTheRequestLineAndFieldsWithOrWithoutBlanksAfterTheColon)
{
    RecordedHttpRequest request;
    ASSERT_TRUE(RecordedHttpRequest::Parse("GET /a%2Fb?x=1 HTTP/1.1\r\nHost:127.0.0.1:8\r\nX-User-Id:   u-1 "
                                           "\r\naccept:\tapplication/json\r\n\r\n",
                                           request));
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/a%2Fb?x=1");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.Header("host"), "127.0.0.1:8");
    EXPECT_EQ(request.Header("X-USER-ID"), "u-1");
    EXPECT_EQ(request.Header("Accept"), "application/json");
    EXPECT_FALSE(request.Header("Authorization").has_value());
    EXPECT_FALSE(RecordedHttpRequest::Parse("GET\r\n\r\n", request));
    EXPECT_FALSE(RecordedHttpRequest::Parse("GET / HTTP/1.1\r\nno colon\r\n\r\n", request));
}

struct RawFailure
{
    const char* name;
    // Given the address of a second server, which must see nothing.
    std::function<Reply(const std::wstring& other)> reply;
    const wchar_t* reason;
    // The reply streams a body the client must cut off.
    bool streams = false;
};

TEST_F(HttpExchangeTest, EveryOtherReplyFailsWithItsReasonAndNoBody)
{
    const std::string json = "application/json";
    const std::string valid = "{\"data\":{}}";
    const std::string validHead =
        Head("200 OK",
             "Content-Type: application/json\r\nContent-Length: " + std::to_string(valid.size()) + "\r\n");
    const std::vector<RawFailure> cases = {
        {"not found", [&](auto&) { return RawHttpServer::Simple("404 Not Found", json, valid); },
         L"status 404"},
        {"server error",
         [&](auto&) { return RawHttpServer::Simple("500 Internal Server Error", json, valid); },
         L"status 500"},
        {"redirect",
         [&](const std::wstring& other) {
             return Reply().Send(
                 Head("302 Found", "Location: " + Utf8(other) + Utf8(kPath) + "\r\nContent-Length: 0\r\n"));
         },
         L"status 302"},
        {"bad status line", [&](auto&) { return Reply().Send("HTTP/1.1 OK\r\n\r\n"); }, L"status line"},
        {"garbage", [&](auto&) { return Reply().Send("\x16\x03\x01 this is not HTTP\r\n\r\n"); },
         L"status line"},
        {"truncated body",
         [&](auto&) {
             return Reply().Send(Head("200 OK", "Content-Type: application/json\r\nContent-Length: 100\r\n") +
                                 "{\"data\":");
         },
         L"response body"},
        {"html", [&](auto&) { return RawHttpServer::Simple("200 OK", "text/html", "<html></html>"); },
         L"content type text/html"},
        {"no content type", [&](auto&) { return RawHttpServer::Simple("200 OK", "", valid); },
         L"no content type"},
        {"other charset",
         [&](auto&) {
             return RawHttpServer::Simple("200 OK", "application/json; charset=iso-8859-1", valid);
         },
         L"is not JSON in UTF-8"},
        {"json in text", [&](auto&) { return RawHttpServer::Simple("200 OK", "text/json", valid); },
         L"content type text/json"},
        {"token echoed as the content type",
         [&](auto&) { return RawHttpServer::Simple("200 OK", Utf8(m_token) + "/html", valid); },
         L"repeats a value the request sent"},
        {"token echoed as a parameter",
         [&](auto&) { return RawHttpServer::Simple("200 OK", "text/html; x=" + Utf8(m_token), valid); },
         L"content type text/html is"},
        {"reply after the time-out", [&](auto&) { return Reply().Delay(1500).Send(validHead + valid); },
         L"timed out"},
        {"body trickled past the time-out",
         [&](auto&) {
             Reply reply;
             reply.Send(validHead);
             for (const char c : valid) {
                 reply.Delay(200).Send(std::string(1, c));
             }
             return reply;
         },
         L"timed out"},
        {"never answers", [&](auto&) { return Reply().HoldOpen(); }, L"timed out"},
        {"closed at once", [&](auto&) { return Reply(); }, L"status line"},
        {"huge declared length",
         [&](auto&) {
             return Reply()
                 .Send(Head("200 OK", "Content-Type: application/json\r\nContent-Length: " +
                                          std::to_string(kHuge) + "\r\n"))
                 .Stream(kHuge, Reply::Framing::Plain);
         },
         L"longer than 65536 bytes", true},
        {"huge chunked body",
         [&](auto&) {
             return Reply()
                 .Send(Head("200 OK", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n"))
                 .Stream(kHuge, Reply::Framing::Chunked);
         },
         L"longer than 65536 bytes", true},
        {"huge chunked body that declares a small length",
         [&](auto&) {
             return Reply()
                 .Send(Head("200 OK", "Content-Type: application/json\r\nContent-Length: 10\r\n"
                                      "Transfer-Encoding: chunked\r\n"))
                 .Stream(kHuge, Reply::Framing::Chunked);
         },
         L"longer than 65536 bytes", true},
    };
    for (const RawFailure& row : cases) {
        SCOPED_TRACE(row.name);
        m_warnings->Clear();
        RawHttpServer server;
        RawHttpServer other;
        ASSERT_TRUE(server.IsListening() && other.IsListening());
        other.SetReply(RawHttpServer::Simple("200 OK", json, valid));
        server.SetReply(row.reply(other.BaseAddress()));
        UseService(server.BaseAddress());
        {
            const http_client client = Client(server.BaseAddress());
            std::string reply;
            EXPECT_FALSE(Get(client, reply));
            EXPECT_EQ(reply, "");
        }
        ExpectOneFailure(row.reason);
        EXPECT_EQ(server.RawRequests().size(), 1u);
        EXPECT_EQ(other.ConnectionCount(), 0);
        if (row.streams) {
            // The client closed the connection: the server's send loop did not run out of bytes.
            ASSERT_TRUE(Eventually([&] { return !server.Streams().empty(); }));
            EXPECT_TRUE(server.Streams()[0].peerClosed);
            EXPECT_LT(server.Streams()[0].bytesSent, kHuge);
        }
    }
}

TEST_F(HttpExchangeTest, ABodyWithinTheBoundIsReadWholeHoweverItIsFramed)
{
    // Longer than one read of the socket, up to the bound itself.
    std::string body = "{\"data\":\"";
    body.append(kBound - body.size() - 3, 'x');
    body += "\"}\n";
    const std::string json = "Content-Type: application/json\r\n";
    std::string chunks;
    for (std::size_t at = 0; at < body.size(); at += 5000) {
        const std::string piece = body.substr(at, 5000);
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        chunks += size + piece + "\r\n";
    }
    chunks += "0\r\n\r\n";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"declared length",
         Head("200 OK", json + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body, body},
        {"chunked", Head("200 OK", json + "Transfer-Encoding: chunked\r\n") + chunks, body},
        {"ended by the close", Head("200 OK", json) + body, body},
        {"empty", Head("200 OK", json + "Content-Length: 0\r\n"), ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_warnings->Clear();
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(Reply().Send(row.bytes));
        UseService(server.BaseAddress());
        std::string reply;
        EXPECT_TRUE(Get(Client(server.BaseAddress()), reply));
        EXPECT_EQ(reply, row.expected);
        EXPECT_TRUE(m_warnings->Texts().empty());
    }
}

// The two-step form: the request is on the wire before Finish, which reads it as the one-step form does,
// once; one dropped unfinished is cancelled rather than waited out.
TEST_F(HttpExchangeTest, ASentRequestIsReadLaterOnceOrCancelledWhenDropped)
{
    const std::string json = "Content-Type: application/json\r\n";
    const std::string body = R"({"data": {}})";
    {
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(Reply().Send(
            Head("200 OK", json + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body));
        UseService(server.BaseAddress());
        ComponentCommonUtils::ComponentDetailRequest request(Client(server.BaseAddress()), kPath, L"",
                                                             kUserId, m_token, L"GET", L"");
        ASSERT_TRUE(Eventually([&server] { return server.Requests().size() == 1; }));
        std::string reply = "left over";
        EXPECT_TRUE(request.Finish(reply));
        EXPECT_EQ(reply, body);
        EXPECT_TRUE(m_warnings->Texts().empty());
        EXPECT_FALSE(request.Finish(reply));
        EXPECT_EQ(reply, "");
        ExpectOneFailure(L"finished before");
        EXPECT_EQ(server.ConnectionCount(), 1);
    }
    {
        m_warnings->Clear();
        RawHttpServer server;
        ASSERT_TRUE(server.IsListening());
        server.SetReply(Reply().Send(Head("200 OK", json)).Stream(kHuge, Reply::Framing::Plain));
        ServiceSettings settings;
        settings.baseAddress = server.BaseAddress();
        settings.timeoutMs = 10 * 60 * 1000;
        ASSERT_TRUE(ServiceTestApi::WriteSettings(settings));
        const auto started = std::chrono::steady_clock::now();
        {
            ComponentCommonUtils::ComponentDetailRequest request(Client(server.BaseAddress()), kPath, L"",
                                                                 kUserId, m_token, L"GET", L"");
            ASSERT_TRUE(Eventually([&server] { return server.Requests().size() == 1; }));
        }
        // Far below the time-out, which would otherwise end it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
        ASSERT_TRUE(Eventually([&server] { return !server.Streams().empty(); }));
        EXPECT_TRUE(server.Streams()[0].peerClosed);
        EXPECT_LT(server.Streams()[0].bytesSent, kHuge);
        EXPECT_TRUE(m_warnings->Texts().empty());
    }
}

TEST_F(HttpExchangeTest, ARequestCarriesItsPathAsEncodedAndTheHeadersThatAreGiven)
{
    const struct
    {
        const char* name;
        const wchar_t* method;
        const wchar_t* account;
        bool withToken;
        const wchar_t* body;
        const wchar_t* contentType;
    } cases[] = {
        {"get with both", L"GET", kUserId, true, L"", L""},
        {"no token", L"GET", kUserId, false, L"", L""},
        {"no account", L"GET", L"", true, L"", L""},
        {"post with a body", L"POST", kUserId, true, L"{\"名\":1}", L"application/json"},
        {"put with a body and no type", L"PUT", kUserId, true, L"x=1", L""},
        {"delete", L"DELETE", kUserId, true, L"", L"application/json"},
    };
    const std::wstring path = L"/v1/system_categories/A%2FB%231/properties?software_version=3.1&q=%E4%B8%AD";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        RawHttpServer server;
        server.SetReply(RawHttpServer::Simple("200 OK", "application/json", "{}"));
        UseService(server.BaseAddress());
        const std::wstring token = row.withToken ? L"bearer " + m_token : L"";
        std::string reply;
        EXPECT_TRUE(ComponentCommonUtils::GetComponentDetailFromHttp(Client(server.BaseAddress()), path,
                                                                     row.contentType, row.account, token,
                                                                     reply, row.method, row.body));
        EXPECT_EQ(reply, "{}");
        const std::vector<RecordedHttpRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        const RecordedHttpRequest& request = requests[0];
        EXPECT_EQ(request.method, Utf8(row.method));
        EXPECT_EQ(request.target, Utf8(path));
        EXPECT_EQ(request.Header("Accept"), "application/json");
        EXPECT_EQ(request.Header("Authorization"),
                  row.withToken ? std::optional<std::string>(Utf8(token)) : std::nullopt);
        EXPECT_EQ(request.Header("X-User-Id"),
                  *row.account ? std::optional<std::string>(Utf8(row.account)) : std::nullopt);
        const std::string body = Utf8(row.body);
        EXPECT_EQ(request.Header("Content-Type"), !body.empty() && *row.contentType
                                                      ? std::optional<std::string>(Utf8(row.contentType))
                                                      : std::nullopt);
        if (!body.empty()) {
            EXPECT_EQ(request.Header("Content-Length"), std::to_string(body.size()));
        }
        // cpprest writes "Name:value"; the parser took it either way.
        EXPECT_NE(request.head.find("Accept:application/json\r\n"), std::string::npos);
    }
    EXPECT_TRUE(m_warnings->Texts().empty());
}

TEST_F(HttpExchangeTest, TheListenerServesJsonRepliesAndEverythingElseFails)
{
    const struct
    {
        const wchar_t* code;
        LoopbackHttpServer::Reply reply;
        const wchar_t* reason;
    } cases[] = {
        {L"plain", {200, "application/json", "{\"data\":{\"a\":1}}"}, nullptr},
        {L"created", {201, "application/json; charset=utf-8", "[1,2]"}, nullptr},
        {L"quoted charset", {200, "Application/JSON;Charset=\"UTF-8\"", "{}"}, nullptr},
        {L"problem", {200, "application/problem+json", "{\"title\":\"x\"}"}, nullptr},
        {L"vendor", {200, "application/vnd.tolv.components+json; version=2", "{}"}, nullptr},
        {L"at the bound", {200, "application/json", std::string(kBound, ' ')}, nullptr},
        {L"empty", {200, "application/json", ""}, nullptr},
        {L"over the bound",
         {200, "application/json", std::string(kBound + 1, ' ')},
         L"longer than 65536 bytes"},
        {L"server error", {500, "application/json", "{}"}, L"status 500"},
        {L"no content", {204, "", ""}, L"no content type"},
        {L"text", {200, "text/plain", "{}"}, L"content type text/plain"},
        {L"suffix only", {200, "application/+json", "{}"}, L"is not JSON"},
        {L"late", {200, "application/json", "{}", 1000}, L"timed out"},
    };
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
    for (const auto& row : cases) {
        server.SetReply(row.code, row.reply);
    }
    UseService(server.BaseAddress());
    const http_client client = Client(server.BaseAddress());
    for (const auto& row : cases) {
        SCOPED_TRACE(Utf8(row.code));
        m_warnings->Clear();
        const std::wstring path = L"/v1/softwares/AppTolv/system_categories/" +
                                  StringUtil::ToWString(web::uri::encode_data_string(Utf8(row.code))) +
                                  L"/properties?software_version=3.1";
        std::string reply;
        const bool succeeded = Get(client, reply, path);
        if (row.reason == nullptr) {
            EXPECT_TRUE(succeeded);
            EXPECT_EQ(reply, row.reply.body);
            EXPECT_TRUE(m_warnings->Texts().empty());
        } else {
            EXPECT_FALSE(succeeded);
            EXPECT_EQ(reply, "");
            ExpectOneFailure(row.reason, path);
        }
    }
    m_warnings->Clear();
    std::string reply;
    EXPECT_FALSE(Get(client, reply, L"/v1/softwares/AppTolv/system_categories/unknown/properties"));
    ExpectOneFailure(L"status 404", L"/v1/softwares/AppTolv/system_categories/unknown/properties");
}

TEST_F(HttpExchangeTest, TheListenerKeysRepliesByTheRawSegment)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
    server.SetReply(L"A/B#1", {200, "application/json", "{\"code\":\"A/B#1\"}"});
    server.SetReply(L"中文", {200, "application/json", "{\"code\":\"zh\"}"});
    UseService(server.BaseAddress());
    const http_client client = Client(server.BaseAddress());
    std::string reply;
    EXPECT_TRUE(Get(client, reply, L"/v1/system_categories/A%2FB%231/properties"));
    EXPECT_EQ(reply, "{\"code\":\"A/B#1\"}");
    EXPECT_TRUE(Get(client, reply, L"/v1/system_categories/%E4%B8%AD%E6%96%87/properties?x=1"));
    EXPECT_EQ(reply, "{\"code\":\"zh\"}");
    // Split after decoding, "A%2FB%231" would have been the segments "A" and "B#1".
    EXPECT_FALSE(Get(client, reply, L"/v1/system_categories/A/B%231/properties"));
    const std::vector<RecordedHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/v1/system_categories/A%2FB%231/properties");
    EXPECT_EQ(requests[1].target, "/v1/system_categories/%E4%B8%AD%E6%96%87/properties?x=1");
    EXPECT_EQ(requests[0].Header("authorization"), Utf8(m_token));
    EXPECT_EQ(requests[0].Header("X-USER-ID"), Utf8(kUserId));
}

TEST_F(HttpExchangeTest, TlsNeedsTheServersCertificateForItsAddress)
{
    const TestCertificate loopback = TestCertificate::Create(TempFile(L"certs"), L"IP:127.0.0.1");
    const TestCertificate otherName = TestCertificate::Create(TempFile(L"certs"), L"DNS:other.test");
    ASSERT_TRUE(loopback.IsValid()) << Utf8(loopback.Error());
    ASSERT_TRUE(otherName.IsValid()) << Utf8(otherName.Error());
    const struct
    {
        const char* name;
        const TestCertificate& served;
        bool trusted;
        bool succeeds;
    } cases[] = {
        {"trusted as the CA file", loopback, true, true},
        {"not trusted", loopback, false, false},
        {"made for another name", otherName, true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_warnings->Clear();
        LoopbackHttpServer server(row.served.CertificateFile(), row.served.KeyFile());
        ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
        ASSERT_EQ(server.BaseAddress().rfind(L"https://127.0.0.1:", 0), 0u);
        server.SetReply(L"A1", {200, "application/json", "{\"data\":{}}"});
        UseService(server.BaseAddress(), row.trusted ? row.served.CertificateFile() : std::wstring());
        std::string reply;
        EXPECT_EQ(Get(Client(server.BaseAddress()), reply), row.succeeds);
        if (row.succeeds) {
            EXPECT_EQ(reply, "{\"data\":{}}");
            EXPECT_EQ(server.Requests().size(), 1u);
            EXPECT_TRUE(m_warnings->Texts().empty());
        } else {
            EXPECT_EQ(reply, "");
            EXPECT_TRUE(server.Requests().empty());
            ExpectOneFailure(L"handshake");
        }
    }

    // A CA file that is not there: the configuration says so, and the handshake fails.
    m_warnings->Clear();
    LoopbackHttpServer server(loopback.CertificateFile(), loopback.KeyFile());
    ASSERT_TRUE(server.IsListening()) << Utf8(server.Error());
    server.SetReply(L"A1", {200, "application/json", "{\"data\":{}}"});
    UseService(server.BaseAddress(), TempFile(L"certs/missing.pem"));
    std::string reply;
    EXPECT_FALSE(Get(Client(server.BaseAddress()), reply));
    EXPECT_TRUE(server.Requests().empty());
    const std::vector<std::wstring> texts = m_warnings->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(L"caFile of the service settings cannot be read"), std::wstring::npos);
    EXPECT_NE(texts[1].find(L"handshake"), std::wstring::npos);
}

TEST_F(HttpExchangeTest, RefusedBeforeAnyConnection)
{
    RawHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.SetReply(RawHttpServer::Simple("200 OK", "application/json", "{}"));
    UseService(server.BaseAddress());
    const std::wstring port = std::to_wstring(server.Port());
    const http_client_config checked = ComponentCommonUtils::GetHttpClientConfig();
    http_client_config unchecked = checked;
    unchecked.set_validate_certificates(false);
    http_client_config redirected = checked;
    redirected.set_max_redirects(3);
    http_client_config proxied = checked;
    proxied.set_proxy(web::web_proxy(web::uri(Utf8(server.BaseAddress()))));
    const struct
    {
        const char* name;
        std::wstring address;
        http_client_config config;
        std::wstring path;
        std::wstring method;
        const wchar_t* reason;
    } cases[] = {
        {"a name for plain http", L"http://localhost:" + port, checked, kPath, L"GET",
         L"address is not allowed"},
        {"user info", L"http://user@127.0.0.1:" + port, checked, kPath, L"GET", L"address is not allowed"},
        {"certificate checks off", server.BaseAddress(), unchecked, kPath, L"GET",
         L"does not check certificates"},
        {"redirects followed", server.BaseAddress(), redirected, kPath, L"GET", L"follows redirects"},
        {"a proxy", server.BaseAddress(), proxied, kPath, L"GET", L"names a proxy"},
        {"another method", server.BaseAddress(), checked, kPath, L"PATCH", L"method"},
        {"a relative path", server.BaseAddress(), checked, L"v1/x", L"GET", L"path"},
        {"another host in the path", server.BaseAddress(), checked, L"//elsewhere/x", L"GET", L"path"},
        {"a blank in the path", server.BaseAddress(), checked, L"/v1/a b", L"GET", L"path"},
        {"a fragment", server.BaseAddress(), checked, L"/v1/a#b", L"GET", L"path"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        m_warnings->Clear();
        std::string reply;
        EXPECT_FALSE(ComponentCommonUtils::GetComponentDetailFromHttp(
            http_client(web::uri(Utf8(row.address)), row.config), row.path, L"", kUserId, m_token, reply,
            row.method, L""));
        ExpectOneFailure(row.reason, row.path);
    }
    // A header value with a line end would start another field.
    m_warnings->Clear();
    std::string reply;
    EXPECT_FALSE(ComponentCommonUtils::GetComponentDetailFromHttp(Client(server.BaseAddress()), kPath, L"",
                                                                  kUserId, m_token + L"\r\nX-Injected: 1",
                                                                  reply, L"GET", L""));
    ExpectOneFailure(L"Authorization is not printable ASCII");
    EXPECT_EQ(server.ConnectionCount(), 0);
}

} // namespace
