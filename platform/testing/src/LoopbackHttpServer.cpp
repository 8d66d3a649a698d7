#include "rask/testing/LoopbackHttpServer.h"

#include "rask/StringUtil.h"
#include "services/HttpExchange.h"

#include <cpprest/http_listener.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace rask::testing {

namespace {

using web::http::experimental::listener::http_listener;
using web::http::experimental::listener::http_listener_config;

// Another process can take a port between the probe's close and the listener's open, so opening is
// tried this many times, with a fresh port each time.
constexpr int kPortAttempts = 20;

// A port that was free a moment ago: bound on 127.0.0.1:0 and read back, then let go. A listener opened on
// port 0 does not say which port it got.
int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    // The port is still 0 from the value-initialised address, which lets the kernel choose;
    // getsockname then overwrites the address with the one really bound.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// The code after "system_categories" in a raw target, decoded; none when the path has no such segment.
std::optional<std::wstring> CategoryCodeOf(const std::string& target)
{
    // The query and fragment go first, so that slashes or names inside them are not taken for path
    // segments.
    const std::string path = target.substr(0, target.find_first_of("?#"));
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The bound includes the end of the path, so a trailing slash yields a last empty segment:
    // "/system_categories/" splits into "", "system_categories" and "", and its code is the empty
    // string rather than none.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        segments.push_back(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    // The last segment is left out because no code can follow it; the first match decides.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] == "system_categories") {
            try {
                // Decoding comes after splitting, so an escaped slash stays inside the code:
                // "A%2FB" gives "A/B". A malformed escape makes decode throw, and the request then
                // counts as having no code.
                return StringUtil::ToWString(web::uri::decode(segments[i + 1]));
            } catch (...) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// What the handlers share with the server; a handler that still runs while the server goes keeps it.
struct ServerState
{
    // Guards both members below.
    std::mutex mutex;
    std::map<std::wstring, LoopbackHttpServer::Reply> replies;
    std::vector<RecordedHttpRequest> requests;
};

void Handle(ServerState& state, web::http::http_request request)
{
    RecordedHttpRequest record;
    record.method = request.method();
    record.target = request.request_uri().to_string();
    for (const auto& header : request.headers()) {
        record.headers.emplace_back(header.first, header.second);
    }
    LoopbackHttpServer::Reply reply;
    reply.status = web::http::status_codes::NotFound;
    reply.contentType = "text/plain";
    reply.body = "no such category";
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Recorded before the reply is sent and whether or not a reply matches, so a client that
        // has its answer finds its request in Requests().
        state.requests.push_back(record);
        const std::optional<std::wstring> code = CategoryCodeOf(record.target);
        const auto found = code ? state.replies.find(*code) : state.replies.end();
        if (found != state.replies.end()) {
            // Copied under the lock, so the delay and the sending below run without it, and a
            // SetReply during the delay does not change this answer.
            reply = found->second;
        }
    }
    if (reply.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    }
    web::http::http_response response(static_cast<web::http::status_code>(reply.status));
    response.set_body(reply.body, reply.contentType);
    // set_body writes the Content-Type header itself, so leaving the header out means removing it
    // afterwards; before set_body the removal would have no effect.
    if (reply.contentType.empty()) {
        response.headers().remove(web::http::header_names::content_type);
    }
    try {
        // Waiting makes a failed send throw here, where it is caught, rather than leave an
        // unobserved task exception behind.
        request.reply(response).wait();
    } catch (...) {
        // The client went away; nothing to answer.
    }
}

} // namespace

class LoopbackHttpServer::Impl
{
public:
    Impl(const std::wstring& certificateFile, const std::wstring& keyFile)
    {
        rask::services::PrepareTls();
        const bool tls = !certificateFile.empty();
        http_listener_config config;
        if (tls) {
            const std::string certificate = StringUtil::ToString(certificateFile);
            const std::string key = StringUtil::ToString(keyFile);
            // The file names are captured by copy, because the callback runs later, when these
            // locals are gone. The error_code overloads keep the calls inside from throwing.
            config.set_ssl_context_callback([certificate, key](boost::asio::ssl::context& context) {
                boost::system::error_code ignored;
                context.set_options(boost::asio::ssl::context::default_workarounds |
                                        boost::asio::ssl::context::no_sslv2 |
                                        boost::asio::ssl::context::no_sslv3,
                                    ignored);
                context.use_certificate_chain_file(certificate, ignored);
                context.use_private_key_file(key, boost::asio::ssl::context::pem, ignored);
            });
        }
        for (int attempt = 0; attempt < kPortAttempts && !m_listener; ++attempt) {
            const int port = FreeLoopbackPort();
            if (port == 0) {
                // A failed probe uses up an attempt too, so the loop ends even when no port can be
                // had.
                continue;
            }
            const std::wstring address =
                std::wstring(tls ? L"https" : L"http") + L"://127.0.0.1:" + std::to_wstring(port);
            try {
                auto listener =
                    std::make_unique<http_listener>(web::uri(StringUtil::ToString(address)), config);
                // The handler is set before open, so the first request already finds it.
                listener->support([state = m_state](web::http::http_request request) {
                    Handle(*state, std::move(request));
                });
                listener->open().wait();
                // The members are set only once open has finished, so a non-null m_listener means
                // an open one and also ends the loop. A listener that failed to open is destroyed
                // with the local pointer.
                m_listener = std::move(listener);
                m_baseAddress = address;
                m_port = port;
            } catch (const std::exception& error) {
                // Taken in the meantime: another port.
                m_error = StringUtil::ToWString(error.what());
            }
        }
        // Errors of earlier attempts are dropped once one succeeds. Otherwise the last exception's
        // text stays, and the general text stands in when no attempt got as far as a listener.
        if (m_listener) {
            m_error.clear();
        } else if (m_error.empty()) {
            m_error = L"no free port on 127.0.0.1";
        }
    }

    ~Impl()
    {
        if (m_listener) {
            try {
                // An exception leaving a destructor would end the process, so a failed close is
                // swallowed.
                m_listener->close().wait();
            } catch (...) {
            }
        }
    }

    bool IsListening() const { return m_listener != nullptr; }
    const std::wstring& Error() const { return m_error; }
    int Port() const { return m_port; }
    const std::wstring& BaseAddress() const { return m_baseAddress; }

    void SetReply(const std::wstring& code, const Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // A second reply for the same code replaces the first.
        m_state->replies[code] = reply;
    }

    std::vector<RecordedHttpRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->requests;
    }

private:
    std::unique_ptr<http_listener> m_listener;
    std::wstring m_baseAddress;
    std::wstring m_error;
    int m_port = 0;

    std::shared_ptr<ServerState> m_state = std::make_shared<ServerState>();
};

LoopbackHttpServer::LoopbackHttpServer() : m_impl(std::make_unique<Impl>(std::wstring(), std::wstring())) {}

LoopbackHttpServer::LoopbackHttpServer(const std::wstring& certificateFile, const std::wstring& keyFile)
    : m_impl(std::make_unique<Impl>(certificateFile, keyFile))
{}

LoopbackHttpServer::~LoopbackHttpServer() = default;

bool LoopbackHttpServer::IsListening() const
{
    return m_impl->IsListening();
}

const std::wstring& LoopbackHttpServer::Error() const
{
    return m_impl->Error();
}

int LoopbackHttpServer::Port() const
{
    return m_impl->Port();
}

std::wstring LoopbackHttpServer::BaseAddress() const
{
    return m_impl->BaseAddress();
}

void LoopbackHttpServer::SetReply(const std::wstring& categoryCode, const Reply& reply)
{
    m_impl->SetReply(categoryCode, reply);
}

std::vector<RecordedHttpRequest> LoopbackHttpServer::Requests() const
{
    return m_impl->Requests();
}

} // namespace rask::testing
