#pragma once

#include "rask/RaskExport.h"

// cpprest otherwise defines the function-like macro U(x), which rewrites every later "U(" in other headers.
// Targets that include this header get the definition from the build (tolv_use_cpprest).
#ifndef _TURN_OFF_PLATFORM_STRING
#error "Build sources that include cpprest with tolv_use_cpprest, which defines _TURN_OFF_PLATFORM_STRING"
#endif

#include <cpprest/http_client.h>

#include <memory>
#include <string>

// The component service, as the user's service settings (services.json in the host's configuration
// folder, read afresh on every call) describe it. Plain http goes only to a literal loopback address;
// anything else needs https with its certificate checked.
class RASK_EXPORT ComponentCommonUtils
{
public:
    // The settings' base address ("https://host[:port]"); empty without valid settings.
    static std::wstring GetServiceBaseAddress();
    // The settings' time-out for a whole exchange, certificate and host name checks on, no redirect
    // followed, and the settings' CA file trusted beside the system's certificates. A client keeps the
    // configuration it was made with, and its copies share one connection pool: make the client once and pass
    // it to every request.
    static web::http::client::http_client_config GetHttpClientConfig();
    // One request on the client: pathAndQuery is already encoded and is sent as it is. It sends "Accept:
    // application/json", "Authorization: <token>" exactly as given and "X-User-Id: <account>" (neither
    // when empty), and the body, when not empty, with contentType. True with the reply's body on a 2xx
    // status with a JSON content type and a body within the settings' reply bound; false, with reply
    // empty and a debug warning giving the reason and the path (never the token), on anything else.
    static bool GetComponentDetailFromHttp(web::http::client::http_client client,
                                           const std::wstring& pathAndQuery, const std::wstring& contentType,
                                           const std::wstring& account, const std::wstring& token,
                                           std::string& reply, const std::wstring& method,
                                           const std::wstring& body);

    // GetComponentDetailFromHttp in two steps: the request is sent on construction and its reply read by
    // Finish, so that the caller can do other work while it travels. A request not finished is cancelled,
    // and waited for, on destruction.
    class RASK_EXPORT ComponentDetailRequest
    {
    public:
        ComponentDetailRequest(const web::http::client::http_client& client, const std::wstring& pathAndQuery,
                               const std::wstring& contentType, const std::wstring& account,
                               const std::wstring& token, const std::wstring& method,
                               const std::wstring& body);
        ~ComponentDetailRequest();
        ComponentDetailRequest(const ComponentDetailRequest&) = delete;
        ComponentDetailRequest& operator=(const ComponentDetailRequest&) = delete;

        // What GetComponentDetailFromHttp gives; once.
        bool Finish(std::string& reply);

    private:
        struct Sent;
        std::unique_ptr<Sent> m_sent;
    };
};
