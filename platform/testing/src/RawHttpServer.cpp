/*
 * Plays a scripted reply byte for byte over a loopback socket, for answers that an ordinary HTTP
 * server would not give. One thread serves one connection at a time: it accepts, reads the request
 * head, plays the reply's steps and closes. Every wait of that thread goes through WaitFor, which
 * also polls a wake pipe, so Stop can end it. The reply, the connection count and the records are
 * shared with callers under m_mutex, and the reply is copied at accept, so it must be set before
 * the client connects.
 */
#include "rask/testing/RawHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace rask::testing {

namespace {

// A longer head is cut here and recorded as it stands.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kStreamPieceBytes = 16 * 1024;

// Owns one descriptor, with -1 for none. It cannot be copied, since two owners would close the
// same number twice.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1)
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace

// Like the other builder methods it appends a step and returns the reply for chaining; the steps
// are played in the order they were added.
RawHttpServer::Reply& RawHttpServer::Reply::Send(std::string bytes)
{
    Step step;
    step.kind = Step::Kind::Send;
    step.bytes = std::move(bytes);
    m_steps.push_back(std::move(step));
    return *this;
}

RawHttpServer::Reply& RawHttpServer::Reply::Delay(int milliseconds)
{
    Step step;
    step.kind = Step::Kind::Delay;
    step.delayMs = milliseconds;
    m_steps.push_back(step);
    return *this;
}

RawHttpServer::Reply& RawHttpServer::Reply::HoldOpen()
{
    // Steps added after this one are not played, because Play ends the connection once the hold is
    // over.
    Step step;
    step.kind = Step::Kind::HoldOpen;
    m_steps.push_back(step);
    return *this;
}

RawHttpServer::Reply& RawHttpServer::Reply::Stream(std::uint64_t bytes, Framing framing)
{
    Step step;
    step.kind = Step::Kind::Stream;
    // Counts payload only; the chunk sizes and line ends of chunked framing come on top.
    step.streamBytes = bytes;
    step.framing = framing;
    m_steps.push_back(step);
    return *this;
}

RawHttpServer::Reply RawHttpServer::Simple(const std::string& status, const std::string& contentType,
                                           const std::string& body)
{
    std::string head = "HTTP/1.1 " + status + "\r\n";
    if (!contentType.empty()) {
        head += "Content-Type: " + contentType + "\r\n";
    }
    // The length is in bytes, and the close header matches the server, which handles a single
    // request per connection.
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    Reply reply;
    reply.Send(head + body);
    return reply;
}

class RawHttpServer::Impl
{
public:
    Impl()
    {
        int pipeFds[2];
        // The pipe is made before the thread, which polls it from its first wait. A failed step
        // here or below returns with m_port still 0 and no thread, which is what IsListening
        // reports.
        if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        m_wakeRead.Reset(pipeFds[0]);
        m_wakeWrite.Reset(pipeFds[1]);
        // Non-blocking, because a client may vanish between poll and accept; a blocking accept
        // would then hang where Stop could not reach it.
        m_listen.Reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (m_listen.Get() < 0) {
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (bind(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listen.Get(), 16) != 0 ||
            getsockname(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            m_listen.Reset();
            return;
        }
        // Set before the thread starts and not changed afterwards, so it is read without the lock.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~Impl() { Stop(); }

    void Stop()
    {
        // The flag is set before the wake byte, so a woken thread already sees it. The exchange
        // lets just the first call write, which makes repeated calls harmless.
        if (!m_stopping.exchange(true) && m_wakeWrite.Get() >= 0) {
            const char wake = 1;
            // Nothing reads this byte, so the pipe stays readable and later waits end at once too.
            [[maybe_unused]] const ssize_t written = write(m_wakeWrite.Get(), &wake, 1);
        }
        if (m_listen.Get() >= 0) {
            // The socket is shut down but not closed: its number could otherwise be reused while
            // the thread still polls it.
            shutdown(m_listen.Get(), SHUT_RDWR);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    bool IsListening() const { return m_port > 0; }
    int Port() const { return m_port; }

    void SetReply(const Reply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = reply;
    }

    int ConnectionCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connections;
    }

    std::vector<std::string> RawRequests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heads;
    }

    std::vector<StreamRecord> Streams() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_streams;
    }

private:
    enum class Wait
    {
        Ready,
        Stopped,
        TimedOut,
    };

    // Waits until the socket is ready for the events, the server stops or the time passes (-1: no limit).
    Wait WaitFor(int fd, short events, int timeoutMs)
    {
        using Clock = std::chrono::steady_clock;
        // The deadline is fixed once, so a poll interrupted by a signal does not start the full
        // time again.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        while (true) {
            int left = -1;
            if (timeoutMs >= 0) {
                left = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
                // poll takes a negative time as no limit, so a deadline already passed has to
                // become 0.
                if (left < 0) {
                    left = 0;
                }
            }
            pollfd fds[2] = {{m_wakeRead.Get(), POLLIN, 0}, {fd, events, 0}};
            // Without a descriptor only the wake pipe is polled, which makes the call a sleep that
            // Stop can cut short.
            const int ready = poll(fds, fd >= 0 ? 2 : 1, left);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // Stopping wins over a ready socket, and a failed poll is treated as a stop as well.
            if (m_stopping || ready < 0 || (fds[0].revents & POLLIN)) {
                return Wait::Stopped;
            }
            if (ready == 0) {
                return Wait::TimedOut;
            }
            // A hang-up or socket error also counts as ready; the recv or send that follows
            // reports it.
            return Wait::Ready;
        }
    }

    void Run()
    {
        while (!m_stopping) {
            if (WaitFor(m_listen.Get(), POLLIN, -1) != Wait::Ready) {
                return;
            }
            Fd connection(accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (connection.Get() < 0) {
                continue;
            }
            Reply reply;
            {
                // Counted before anything is read, so a client that connects and stays silent is
                // included.
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_connections;
                reply = m_reply;
            }
            std::string head;
            if (!ReadHead(connection.Get(), head)) {
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the reply is played, so a client that has received bytes finds
                // its request here. The head is empty when the peer closed without sending.
                m_heads.push_back(head);
            }
            if (Play(connection.Get(), reply)) {
                // Let the peer read everything before the close, so that no reset drops the last bytes.
                shutdown(connection.Get(), SHUT_WR);
                // The thread stays here until the peer closes or the server stops; until then the
                // next client waits in the listen queue.
                Drain(connection.Get());
            }
        }
    }

    // Reads up to the blank line that ends the head, at most the bound. False when the server stops first.
    bool ReadHead(int fd, std::string& head)
    {
        char buffer[4096];
        // The whole head is searched each time, so a blank line split over two reads is still
        // found.
        while (head.size() < kMaxHeadBytes && head.find("\r\n\r\n") == std::string::npos) {
            if (WaitFor(fd, POLLIN, -1) != Wait::Ready) {
                return false;
            }
            // Keeps the head within the bound: with 65000 bytes held, at most 536 more are read.
            const std::size_t room = std::min(sizeof(buffer), kMaxHeadBytes - head.size());
            const ssize_t n = recv(fd, buffer, room, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue;
            }
            // A close or an error ends the reading, but what arrived so far is kept and still gets
            // the reply.
            if (n <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Body bytes that came along are dropped and the blank line is kept: "GET / HTTP/1.1"
            // is 14 characters, so the head becomes 18 long.
            head.resize(end + 4);
        }
        return true;
    }

    // False when the peer closed or the server stops.
    bool SendAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            if (WaitFor(fd, POLLOUT, -1) != Wait::Ready) {
                return false;
            }
            // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default
            // ends the whole test process.
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            // send may take only part of the data; the loop goes on with the rest.
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // False when the connection ended early.
    bool Play(int fd, const Reply& reply)
    {
        for (const Reply::Step& step : reply.Steps()) {
            switch (step.kind) {
            case Reply::Step::Kind::Send:
                if (!SendAll(fd, step.bytes.data(), step.bytes.size())) {
                    return false;
                }
                break;
            case Reply::Step::Kind::Delay:
                // Timing out is the normal end here. The connection is not watched, so a peer that
                // leaves during the delay is noticed only by a later step.
                if (WaitFor(-1, 0, step.delayMs) == Wait::Stopped) {
                    return false;
                }
                break;
            case Reply::Step::Kind::HoldOpen:
                Drain(fd);
                // False although nothing failed: the drain has already run to the peer's close or
                // the stop, so Run must not repeat it.
                return false;
            case Reply::Step::Kind::Stream:
                if (!Stream(fd, step)) {
                    return false;
                }
                break;
            }
        }
        return true;
    }

    bool Stream(int fd, const Reply::Step& step)
    {
        const std::string piece(kStreamPieceBytes, 'a');
        StreamRecord record;
        bool complete = true;
        // Sends full pieces and then the rest: 40000 bytes go out as 16384, 16384 and 7232.
        while (record.bytesSent < step.streamBytes) {
            const std::size_t size = static_cast<std::size_t>(
                std::min<std::uint64_t>(piece.size(), step.streamBytes - record.bytesSent));
            std::string framed;
            if (step.framing == Reply::Framing::Chunked) {
                char sizeText[32];
                // Chunk sizes are hexadecimal, so 16384 is written as "4000" and 7232 as "1c40".
                snprintf(sizeText, sizeof(sizeText), "%zx\r\n", size);
                framed = sizeText + piece.substr(0, size) + "\r\n";
            } else {
                framed = piece.substr(0, size);
            }
            if (!SendAll(fd, framed.data(), framed.size())) {
                // SendAll fails both when the peer goes and when the server stops; the flag tells
                // the two apart.
                record.peerClosed = !m_stopping;
                complete = false;
                break;
            }
            // Counted once the whole piece has been handed to the socket, so a piece cut off
            // midway is not included, and the peer may have read less.
            record.bytesSent += size;
        }
        if (complete && step.framing == Reply::Framing::Chunked) {
            // The zero-sized chunk marks the end of the body; it is sent only after a full stream,
            // so a broken one never looks complete.
            complete = SendAll(fd, "0\r\n\r\n", 5);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Added when the stream ends, whether complete or cut short, so a running stream is not
        // yet in Streams().
        m_streams.push_back(record);
        return complete;
    }

    // Reads and drops what the peer sends until it closes or the server stops.
    void Drain(int fd)
    {
        char buffer[4096];
        while (WaitFor(fd, POLLIN, -1) == Wait::Ready) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
                continue;
            }
            if (n <= 0) {
                return;
            }
        }
    }

    Fd m_listen;
    Fd m_wakeRead;
    Fd m_wakeWrite;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;

    // Guards the four members below, which the server thread and callers share.
    mutable std::mutex m_mutex;
    Reply m_reply;
    int m_connections = 0;
    std::vector<std::string> m_heads;
    std::vector<StreamRecord> m_streams;
};

RawHttpServer::RawHttpServer() : m_impl(std::make_unique<Impl>()) {}

RawHttpServer::~RawHttpServer()
{
    Stop();
}

bool RawHttpServer::IsListening() const
{
    return m_impl->IsListening();
}

int RawHttpServer::Port() const
{
    return m_impl->Port();
}

std::wstring RawHttpServer::BaseAddress() const
{
    return L"http://127.0.0.1:" + std::to_wstring(Port());
}

void RawHttpServer::SetReply(const Reply& reply)
{
    m_impl->SetReply(reply);
}

int RawHttpServer::ConnectionCount() const
{
    return m_impl->ConnectionCount();
}

std::vector<std::string> RawHttpServer::RawRequests() const
{
    return m_impl->RawRequests();
}

std::vector<RecordedHttpRequest> RawHttpServer::Requests() const
{
    std::vector<RecordedHttpRequest> requests;
    for (const std::string& head : RawRequests()) {
        RecordedHttpRequest request;
        // Heads that do not parse are skipped, so this list can be shorter than RawRequests().
        if (RecordedHttpRequest::Parse(head, request)) {
            requests.push_back(std::move(request));
        }
    }
    return requests;
}

std::vector<RawHttpServer::StreamRecord> RawHttpServer::Streams() const
{
    return m_impl->Streams();
}

// Returns after the server thread has ended; the records stay readable afterwards.
void RawHttpServer::Stop()
{
    m_impl->Stop();
}

} // namespace rask::testing
