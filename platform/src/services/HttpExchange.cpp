#include "services/HttpExchange.h"

#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <cpprest/containerstream.h>

#include <openssl/crypto.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <system_error>

namespace rask::services {

namespace {

using web::http::http_request;
using web::http::http_response;

// Bytes asked for per read of a body; a body over the bound is cancelled within one piece past it.
constexpr std::size_t kReadPieceBytes = 64 * 1024;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Dotted decimal with four parts and no leading zeros, whose first part is 127. Other spellings that a
// resolver takes ("127.1", "0x7f.0.0.1", "0127.0.0.1", which is octal) are refused rather than guessed.
bool IsLoopbackIpv4(const std::string& host)
{
    int parts = 0;
    int first = -1;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string part =
            host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); })) {
            return false;
        }
        const int value = std::stoi(part);
        if (value > 255) {
            return false;
        }
        if (first < 0) {
            first = value;
        }
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts == 4 && first == 127;
}

bool IsLoopbackIpv6(const std::string& host)
{
    if (host.size() < 2 || host.front() != '[' || host.back() != ']') {
        return false;
    }
    const std::string inner = host.substr(1, host.size() - 2);
    in6_addr address{};
    return inet_pton(AF_INET6, inner.c_str(), &address) == 1 &&
           std::equal(std::begin(address.s6_addr), std::end(address.s6_addr),
                      std::begin(in6addr_loopback.s6_addr));
}

// A media type of JSON: application/json or a "+json" subtype; of its parameters only the charset
// counts, and it must be utf-8 when given.
bool IsJsonContentType(const std::string& value)
{
    std::size_t start = value.find(';');
    const std::string media = Lower(Trim(value.substr(0, start)));
    const std::size_t slash = media.find('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    const std::string subtype = media.substr(slash + 1);
    const bool json = media == "application/json" ||
                      (subtype.size() > 5 && subtype.compare(subtype.size() - 5, 5, "+json") == 0);
    if (!json) {
        return false;
    }
    while (start != std::string::npos) {
        const std::size_t next = value.find(';', start + 1);
        const std::string parameter =
            value.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
        start = next;
        const std::size_t equals = parameter.find('=');
        if (Lower(Trim(parameter.substr(0, equals))) != "charset") {
            continue;
        }
        std::string charset =
            equals == std::string::npos ? std::string() : Trim(parameter.substr(equals + 1));
        if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"') {
            charset = charset.substr(1, charset.size() - 2);
        }
        if (Lower(charset) != "utf-8") {
            return false;
        }
    }
    return true;
}

bool IsPrintableAscii(const std::wstring& text, wchar_t lowest)
{
    return std::all_of(text.begin(), text.end(), [lowest](wchar_t c) { return c >= lowest && c <= 0x7E; });
}

// An already encoded path with its query: it starts at the root, names no other host ("//host") and holds
// only visible ASCII, with no fragment.
bool IsEncodedPathAndQuery(const std::wstring& text)
{
    return !text.empty() && text[0] == L'/' && (text.size() < 2 || text[1] != L'/') &&
           IsPrintableAscii(text, 0x21) && text.find(L'#') == std::wstring::npos;
}

bool IsKnownMethod(const std::wstring& method)
{
    return method == L"GET" || method == L"POST" || method == L"PUT" || method == L"DELETE";
}

// Why the request may not be made, or empty.
std::wstring RefusalBeforeSending(const web::http::client::http_client& client,
                                  const HttpExchangeRequest& request)
{
    const web::http::client::http_client_config& config = client.client_config();
    if (!IsAllowedServiceAddress(StringUtil::ToWString(client.base_uri().to_string()))) {
        return L"the address is not allowed: https, or plain http to a literal loopback address only";
    }
    if (!config.validate_certificates()) {
        return L"the client does not check certificates";
    }
    // cpprest follows up to ten redirects unless told not to: with the headers, so the token would go
    // wherever the Location says.
    if (config.max_redirects() != 0) {
        return L"the client follows redirects";
    }
    if (config.proxy().is_specified()) {
        return L"the client names a proxy";
    }
    if (!IsKnownMethod(request.method)) {
        return L"the method is not GET, POST, PUT or DELETE";
    }
    if (!IsEncodedPathAndQuery(request.pathAndQuery)) {
        return L"the path is not an encoded path from the root";
    }
    for (const auto& header : request.headers) {
        if (header.first.empty() || !IsPrintableAscii(header.first, 0x21) ||
            header.first.find(L':') != std::wstring::npos) {
            return L"a header name is not a token";
        }
        if (!IsPrintableAscii(header.second, 0x20)) {
            return L"the value of the header " + header.first + L" is not printable ASCII";
        }
    }
    if (!request.body.empty() && !IsPrintableAscii(request.bodyContentType, 0x20)) {
        return L"the body's content type is not printable ASCII";
    }
    return std::wstring();
}

http_request BuildRequest(const HttpExchangeRequest& request)
{
    http_request built(StringUtil::ToString(request.method));
    built.set_request_uri(StringUtil::ToString(request.pathAndQuery));
    for (const auto& header : request.headers) {
        built.headers().add(StringUtil::ToString(header.first), StringUtil::ToString(header.second));
    }
    if (!request.body.empty()) {
        built.set_body(request.body, StringUtil::ToString(request.bodyContentType));
        if (request.bodyContentType.empty()) {
            built.headers().remove(web::http::header_names::content_type);
        }
    }
    return built;
}

// cpprest's message; a time-out says so, since its message names only the step that was cut short.
std::wstring ReasonOf(const std::exception& error)
{
    std::wstring reason = StringUtil::ToWString(error.what());
    const auto* httpError = dynamic_cast<const web::http::http_exception*>(&error);
    if (httpError && httpError->error_code() == std::errc::timed_out) {
        reason += L" (timed out)";
    }
    return reason;
}

// The media type of a reply's content type for a warning: a server may echo any text there, a token
// included, so only a short type made of token characters is shown.
std::wstring ShownMediaType(const std::string& value)
{
    const std::string media = Lower(Trim(value.substr(0, value.find(';'))));
    const bool plain =
        !media.empty() && media.size() <= 64 && std::all_of(media.begin(), media.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::strchr("!#$&^_.+-/", c) != nullptr;
        });
    return plain ? StringUtil::ToWString(media) : std::wstring(L"(not shown)");
}

// Whether a reason holds the value of the request's credentials, or its last word (a token after
// "bearer "), in any case: a server may echo one back in what the reason quotes, and a media type is
// quoted in lower case.
bool RepeatsTheCredentials(const std::wstring& reason, const HttpExchangeRequest& request)
{
    const std::wstring quoted = StringUtil::ToLower(reason);
    for (const auto& header : request.headers) {
        if (StringUtil::ToLower(header.first) != L"authorization") {
            continue;
        }
        const std::wstring value = StringUtil::ToLower(header.second);
        const std::wstring lastWord = value.substr(value.find_last_of(L' ') + 1);
        for (const std::wstring& secret : {value, lastWord}) {
            if (!secret.empty() && quoted.find(secret) != std::wstring::npos) {
                return true;
            }
        }
    }
    return false;
}

// Waits for the rest of a reply that is abandoned or read, so that no failed task of it goes unobserved.
void ObserveCompletion(http_response& response)
{
    try {
        response.content_ready().wait();
    } catch (...) {
    }
}

// The reason the reply is not a success, or empty. Reads the body within the bound into reply.body; observed
// tells whether that read waited for the whole reply, so that nothing of it is left to observe.
std::wstring ReadReply(http_response& response, std::uint64_t maxReplyBytes, HttpExchangeReply& reply,
                       bool& observed)
{
    reply.status = response.status_code();
    if (reply.status < 200 || reply.status > 299) {
        return L"status " + std::to_wstring(reply.status);
    }
    std::string contentType;
    if (!response.headers().match(web::http::header_names::content_type, contentType)) {
        return L"no content type";
    }
    reply.contentType = StringUtil::ToWString(contentType);
    if (!IsJsonContentType(contentType)) {
        return L"content type " + ShownMediaType(contentType) + L" is not JSON in UTF-8";
    }
    const std::wstring overBound = L"the body is longer than " + std::to_wstring(maxReplyBytes) + L" bytes";
    if (response.headers().has(web::http::header_names::content_length) &&
        response.headers().content_length() > maxReplyBytes) {
        return overBound;
    }
    // A declared length within the bound is all that is read, unless a transfer coding (which takes
    // precedence over it) frames the body: then it is read in pieces like a body without a length.
    if (response.headers().has(web::http::header_names::content_length) &&
        !response.headers().has(web::http::header_names::transfer_encoding)) {
        observed = true;
        reply.body = response.extract_utf8string(true).get();
        return std::wstring();
    }
    concurrency::streams::istream body = response.body();
    // The buffer's collection grows ahead of what was written into it: count the bytes read.
    concurrency::streams::container_buffer<std::string> buffer;
    std::uint64_t total = 0;
    while (true) {
        const std::size_t got = body.read(buffer, kReadPieceBytes).get();
        if (got == 0) {
            break;
        }
        total += got;
        if (total > maxReplyBytes) {
            return overBound;
        }
    }
    reply.body = std::move(buffer.collection());
    reply.body.resize(static_cast<std::size_t>(total));
    return std::wstring();
}

} // namespace

void PrepareTls()
{
    static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    static_cast<void>(initialised);
}

bool IsAllowedServiceAddress(const std::wstring& address)
{
    try {
        const web::uri uri(StringUtil::ToString(address));
        const std::string scheme = Lower(uri.scheme());
        const std::string host = Lower(uri.host());
        if (!uri.user_info().empty() || host.empty()) {
            return false;
        }
        if (scheme == "https") {
            return true;
        }
        return scheme == "http" && (IsLoopbackIpv4(host) || IsLoopbackIpv6(host));
    } catch (...) {
        return false;
    }
}

PendingHttpExchange::PendingHttpExchange(const web::http::client::http_client& client,
                                         HttpExchangeRequest request)
    : m_client(client), m_request(std::move(request))
{
    PrepareTls();
    m_refusal = RefusalBeforeSending(m_client, m_request);
    if (!m_refusal.empty()) {
        return;
    }
    try {
        m_response = m_client.request(BuildRequest(m_request), m_cancellation.get_token());
    } catch (const std::exception& error) {
        m_refusal = ReasonOf(error);
    } catch (...) {
        m_refusal = L"an unknown exception";
    }
}

PendingHttpExchange::~PendingHttpExchange()
{
    if (!m_response) {
        return;
    }
    m_cancellation.cancel();
    try {
        http_response response = m_response->get();
        ObserveCompletion(response);
    } catch (...) {
        // The cancellation, or the failure it cut short.
    }
}

HttpExchangeReply PendingHttpExchange::Finish(std::uint64_t maxReplyBytes)
{
    HttpExchangeReply reply;
    std::wstring reason = m_refusal;
    if (reason.empty() && !m_response) {
        reason = L"the request was finished before";
    }
    if (reason.empty()) {
        const pplx::task<http_response> sent = std::move(*m_response);
        m_response.reset();
        try {
            http_response response = sent.get();
            bool observed = false;
            try {
                reason = ReadReply(response, maxReplyBytes, reply, observed);
            } catch (const std::exception& error) {
                reason = ReasonOf(error);
            } catch (...) {
                reason = L"an unknown exception";
            }
            if (!reason.empty()) {
                // Closes the connection, so that the rest of a refused body is never received.
                m_cancellation.cancel();
            }
            if (!observed) {
                ObserveCompletion(response);
            }
        } catch (const std::exception& error) {
            reason = ReasonOf(error);
        } catch (...) {
            reason = L"an unknown exception";
        }
    }
    if (!reason.empty() && RepeatsTheCredentials(reason, m_request)) {
        reason = L"the reply repeats a value the request sent (not shown)";
    }
    if (!reason.empty()) {
        reply.succeeded = false;
        reply.body.clear();
        reply.error = reason;
        DBG_WARN(L"HTTP " + m_request.method + L" " + m_request.pathAndQuery + L" failed: " + reason, L"host",
                 L"2026-12-27");
        return reply;
    }
    reply.succeeded = true;
    return reply;
}

HttpExchangeReply ExchangeHttp(web::http::client::http_client& client, const HttpExchangeRequest& request,
                               std::uint64_t maxReplyBytes)
{
    return PendingHttpExchange(client, request).Finish(maxReplyBytes);
}

} // namespace rask::services
