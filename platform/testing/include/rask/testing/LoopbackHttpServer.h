#pragma once

#include "rask/testing/RecordedHttpRequest.h"
#include "rask/testing/TestingExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::testing {

// A component service for tests on 127.0.0.1, over cpprest's listener: its handlers run on cpprest's
// thread pool, so it answers while a command blocks the test's thread. A request whose path holds
// ".../system_categories/CODE/..." gets the reply set for CODE; every other request gets 404. CODE is
// the path segment after "system_categories", split off before it is percent-decoded (so that "%2F" stays
// inside it), then decoded as UTF-8.
class RASK_TESTING_EXPORT LoopbackHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        // Not sent when empty.
        std::string contentType = "application/json";
        std::string body;
        // Waited on the handler's thread before the reply.
        int delayMs = 0;
    };

    // Plain http.
    LoopbackHttpServer();
    // https with the certificate and key (PEM files), given through the listener's SSL context.
    LoopbackHttpServer(const std::wstring& certificateFile, const std::wstring& keyFile);
    // Stops listening and waits for the handlers.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // False when no free port could be opened; Error() says why.
    bool IsListening() const;
    const std::wstring& Error() const;
    int Port() const;
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::wstring BaseAddress() const;

    void SetReply(const std::wstring& categoryCode, const Reply& reply);

    // Every request received so far, in order: method, raw target and headers (no head bytes).
    std::vector<RecordedHttpRequest> Requests() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rask::testing
