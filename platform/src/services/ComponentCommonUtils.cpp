/*
 * Turns the service settings into a cpprest client configuration and sends component detail
 * requests through PendingHttpExchange. A ComponentDetailRequest sends its request when
 * constructed and collects the reply in Finish, so a caller can work in between;
 * GetComponentDetailFromHttp does both in one call. The settings are read again by each step that
 * needs them, and the defaults of ServiceSettings stand in where none can be read. Failures come
 * back as false, with the reason only in the warning that the exchange writes.
 */
#include "tolv/ComponentCommonUtils.h"

#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "services/HttpExchange.h"
#include "services/ServiceSettings.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

using rask::StringUtil;
using rask::services::HttpExchangeReply;
using rask::services::HttpExchangeRequest;
using rask::services::ServiceSettings;

// Empty both when there are no usable settings and when the settings give no address; the caller
// cannot tell the two apart.
std::wstring ComponentCommonUtils::GetServiceBaseAddress()
{
    const std::optional<ServiceSettings> settings = rask::services::ReadServiceSettings();
    return settings ? settings->baseAddress : std::wstring();
}

web::http::client::http_client_config ComponentCommonUtils::GetHttpClientConfig()
{
    // Before the client that takes this configuration can reach TLS.
    rask::services::PrepareTls();
    const ServiceSettings settings = rask::services::ReadServiceSettings().value_or(ServiceSettings());
    web::http::client::http_client_config config;
    config.set_timeout(std::chrono::milliseconds(settings.timeoutMs));
    // The exchange sends nothing on a client that skips this check or has a redirect limit other
    // than 0, so both settings are needed for a request to leave at all.
    config.set_validate_certificates(true);
    // A redirect is a failure like any other non-2xx status: the headers never follow it to another host.
    config.set_max_redirects(0);
    if (!settings.caFile.empty()) {
        const std::string caFile = StringUtil::ToString(settings.caFile);
        // Opened only to give the warning early, on the calling thread: the callback below is set
        // whether or not this succeeds.
        if (!std::ifstream(caFile, std::ios::binary).is_open()) {
            DBG_WARN(
                L"caFile of the service settings cannot be read: only the system's certificates are trusted",
                L"host", L"2026-12-27");
        }
        // Runs where cpprest makes a connection's context, off the calling thread: it reports nothing, and a
        // file it cannot load leaves the system's certificates alone, so that the handshake fails.
        config.set_ssl_context_callback([caFile](boost::asio::ssl::context& context) {
            // The overload with an error code does not throw, and the path is captured by value
            // because the callback runs after this function has returned.
            boost::system::error_code ignored;
            context.load_verify_file(caFile, ignored);
        });
    }
    return config;
}

namespace {

// An empty token or account leaves its header out instead of sending it empty. The token becomes
// the whole Authorization value, so a scheme word such as "bearer" must already be in it.
HttpExchangeRequest DetailRequest(const std::wstring& pathAndQuery, const std::wstring& contentType,
                                  const std::wstring& account, const std::wstring& token,
                                  const std::wstring& method, const std::wstring& body)
{
    HttpExchangeRequest request;
    request.method = method;
    request.pathAndQuery = pathAndQuery;
    request.headers.emplace_back(L"Accept", L"application/json");
    if (!token.empty()) {
        request.headers.emplace_back(L"Authorization", token);
    }
    if (!account.empty()) {
        request.headers.emplace_back(L"X-User-Id", account);
    }
    request.body = StringUtil::ToString(body);
    // Has an effect only with a body: the exchange sends no content type for an empty one.
    request.bodyContentType = contentType;
    return request;
}

} // namespace

bool ComponentCommonUtils::GetComponentDetailFromHttp(web::http::client::http_client client,
                                                      const std::wstring& pathAndQuery,
                                                      const std::wstring& contentType,
                                                      const std::wstring& account, const std::wstring& token,
                                                      std::string& reply, const std::wstring& method,
                                                      const std::wstring& body)
{
    // The temporary lives until the end of the full expression, so Finish has read the reply
    // before the destructor runs.
    return ComponentDetailRequest(client, pathAndQuery, contentType, account, token, method, body)
        .Finish(reply);
}

struct ComponentCommonUtils::ComponentDetailRequest::Sent
{
    Sent(const web::http::client::http_client& client, HttpExchangeRequest request)
        : exchange(client, std::move(request))
    {}

    rask::services::PendingHttpExchange exchange;
};

ComponentCommonUtils::ComponentDetailRequest::ComponentDetailRequest(
    const web::http::client::http_client& client, const std::wstring& pathAndQuery,
    const std::wstring& contentType, const std::wstring& account, const std::wstring& token,
    const std::wstring& method, const std::wstring& body)
    : m_sent(std::make_unique<Sent>(client,
                                    DetailRequest(pathAndQuery, contentType, account, token, method, body)))
{}

// Defaulted here, where Sent is complete, as deleting it through m_sent requires. A request that
// was not finished is cancelled and waited for, so this can block.
ComponentCommonUtils::ComponentDetailRequest::~ComponentDetailRequest() = default;

bool ComponentCommonUtils::ComponentDetailRequest::Finish(std::string& reply)
{
    // Cleared first, so a failure leaves no text of an earlier reply behind.
    reply.clear();
    // Read while the request travels.
    const ServiceSettings settings = rask::services::ReadServiceSettings().value_or(ServiceSettings());
    // The bound is the one in the settings now, not when the request was sent. A second call
    // fails, as the exchange gives its reply once.
    HttpExchangeReply result = m_sent->exchange.Finish(settings.maxReplyBytes);
    if (!result.succeeded) {
        return false;
    }
    reply = std::move(result.body);
    return true;
}
