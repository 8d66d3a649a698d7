#pragma once

#include "rask/host/HostExport.h"

#include <cpprest/http_client.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rask::services {

// True when a request may go to the address: https to any host, plain http only to a literal loopback
// address (127.0.0.0/8 or [::1]), because a name, localhost included, can resolve elsewhere. An address
// with user info, another scheme, no host or one that does not parse is refused. Pure: it connects nowhere.
RASK_HOST_EXPORT bool IsAllowedServiceAddress(const std::wstring& address);

// Initialises OpenSSL, once, without its clean-up at exit; call it before anything that may reach cpprest's
// TLS. That clean-up can run before cpprest's pool threads have ended, and the error state each of them
// keeps is then leaked instead of freed when the thread ends.
RASK_HOST_EXPORT void PrepareTls();

struct HttpExchangeRequest
{
    // GET, POST, PUT or DELETE.
    std::wstring method = L"GET";
    // Already encoded; passed on as it is. Starts with "/".
    std::wstring pathAndQuery;
    // Printable ASCII names and values.
    std::vector<std::pair<std::wstring, std::wstring>> headers;
    // Sent when not empty, with its content type when that is not empty.
    std::string body;
    std::wstring bodyContentType;
};

struct HttpExchangeReply
{
    bool succeeded = false;
    // 0 when no status line was read.
    int status = 0;
    std::wstring contentType;
    // The whole body on success, else empty.
    std::string body;
    // Why it failed; never holds a header value.
    std::wstring error;
};

// One request on the client, sent on construction and read by Finish on the calling thread, so that the
// caller can do other work while the answer travels. It succeeds with a 2xx status, a JSON content type
// (application/json or a "+json" type, charset utf-8 or none) and a body of at most maxReplyBytes.
// Nothing else does: no redirect is followed, a declared length over the bound is refused before the body
// is read, and a longer body without one is cancelled once it passes the bound. The client's address must
// pass IsAllowedServiceAddress and its configuration must check certificates, follow no redirect and name
// no proxy, or nothing is sent; its time-out bounds the whole exchange. Every failure, cpprest's
// exceptions included, gives one debug warning, from Finish, with the reason and the path. A request not
// finished is cancelled, and waited for, on destruction.
class RASK_HOST_EXPORT PendingHttpExchange
{
public:
    PendingHttpExchange(const web::http::client::http_client& client, HttpExchangeRequest request);
    ~PendingHttpExchange();
    PendingHttpExchange(const PendingHttpExchange&) = delete;
    PendingHttpExchange& operator=(const PendingHttpExchange&) = delete;

    // Waits for the reply and reads it; once.
    HttpExchangeReply Finish(std::uint64_t maxReplyBytes);

private:
    // Copies share the original's connections and keep them while the request runs.
    web::http::client::http_client m_client;
    HttpExchangeRequest m_request;
    // Why nothing was sent, or empty.
    std::wstring m_refusal;
    pplx::cancellation_token_source m_cancellation;
    std::optional<pplx::task<web::http::http_response>> m_response;
};

// A PendingHttpExchange finished at once.
RASK_HOST_EXPORT HttpExchangeReply ExchangeHttp(web::http::client::http_client& client,
                                                const HttpExchangeRequest& request,
                                                std::uint64_t maxReplyBytes);

} // namespace rask::services
