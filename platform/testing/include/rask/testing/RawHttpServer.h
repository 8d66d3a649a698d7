#pragma once

#include "rask/testing/RecordedHttpRequest.h"
#include "rask/testing/TestingExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rask::testing {

// A plain HTTP server for tests, independent of any HTTP library: it listens on 127.0.0.1 at a free port
// and serves one connection at a time on a thread of its own. For each connection it reads the request
// head (at most 64 KiB), records it, plays the reply script step by step and closes the connection. An
// empty script closes at once.
class RASK_TESTING_EXPORT RawHttpServer
{
public:
    class RASK_TESTING_EXPORT Reply
    {
    public:
        enum class Framing
        {
            // The bytes as they are: the head the script sent gives the length, or none.
            Plain,
            // Chunks of "Transfer-Encoding: chunked".
            Chunked,
        };
        struct Step
        {
            enum class Kind
            {
                Send,
                Delay,
                HoldOpen,
                Stream,
            };
            Kind kind = Kind::Send;
            std::string bytes;
            int delayMs = 0;
            std::uint64_t streamBytes = 0;
            Framing framing = Framing::Plain;
        };

        // Sends the bytes.
        Reply& Send(std::string bytes);
        // Waits before the next step.
        Reply& Delay(int milliseconds);
        // Keeps the connection open until the peer closes it or the server stops.
        Reply& HoldOpen();
        // Sends a body of that many bytes in pieces until all are sent or the peer closes.
        Reply& Stream(std::uint64_t bytes, Framing framing);

        const std::vector<Step>& Steps() const { return m_steps; }

    private:
        std::vector<Step> m_steps;
    };

    // How a stream step ended.
    struct StreamRecord
    {
        std::uint64_t bytesSent = 0;
        bool peerClosed = false;
    };

    // Starts listening; IsListening() says whether it could.
    RawHttpServer();
    // Stops.
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    bool IsListening() const;
    int Port() const;
    // "http://127.0.0.1:PORT"
    std::wstring BaseAddress() const;

    // The script played for every connection from now on.
    void SetReply(const Reply& reply);
    // A reply with this status line ("200 OK"), a content type (none when empty), a Content-Length and the
    // body, then the close.
    static Reply Simple(const std::string& status, const std::string& contentType, const std::string& body);

    // Connections accepted so far.
    int ConnectionCount() const;
    // The heads received, in order; a head that did not end within the bound is recorded as read.
    std::vector<std::string> RawRequests() const;
    // The heads that parse.
    std::vector<RecordedHttpRequest> Requests() const;
    std::vector<StreamRecord> Streams() const;

    // Shuts the sockets down, ends every step that waits and joins the thread. Idempotent.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rask::testing
