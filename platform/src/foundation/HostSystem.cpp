/*
 * Finds the running executable, reads a steady clock and starts programs, either waited for with a
 * time-out or detached. Both launchers convert their strings before fork; the child then redirects
 * its streams, closes other descriptors and calls execvp. A close-on-exec pipe tells the parent
 * the outcome: a successful exec closes it empty, while a failure sends a ChildFailure first. The
 * parent must close its own write end before reading, or it would never see the end of the pipe.
 */
#include "rask/HostSystem.h"

#include "foundation/HostPaths.h"
#include "rask/StringUtil.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rask {

namespace {

// What a child reports through the close-on-exec pipe when it cannot get as far as exec.
struct ChildFailure
{
    // A Stage value, which StageText turns into words in the parent.
    int stage;
    int error;
};

enum Stage
{
    StageStdin = 1,
    StageStdout,
    StageStderr,
    StageWorkingDirectory,
    StageExec
};

std::wstring StageText(int stage)
{
    switch (stage) {
    case StageStdin:
        return L"cannot open /dev/null";
    case StageStdout:
        return L"cannot open the standard output file";
    case StageStderr:
        return L"cannot open the standard error file";
    case StageWorkingDirectory:
        return L"cannot change to the working directory";
    default:
        return L"cannot start the program";
    }
}

// Only async-signal-safe calls from here on: the parent may have other threads.
[[noreturn]] void ChildFail(int pipeFd, int stage)
{
    // errno is taken first, because the write below may change it.
    const ChildFailure failure{stage, errno};
    ssize_t ignored = write(pipeFd, &failure, sizeof(failure));
    (void)ignored;
    // _exit skips the exit handlers and buffered output copied from the parent, which are the
    // parent's to run and flush.
    _exit(127);
}

// The opened descriptor goes away at exec and the copy on target remains. The mode matters only
// when the flags create a file, and the umask narrows it.
void RedirectOrFail(const char* path, int flags, int target, int pipeFd, int stage)
{
    const int fd = open(path, flags | O_CLOEXEC, 0666);
    // dup2 clears close-on-exec on the copy.
    if (fd < 0 || dup2(fd, target) < 0) {
        ChildFail(pipeFd, stage);
    }
}

// Nothing of the host's open files reaches the program but the three standard streams and the pipe.
void CloseOtherFiles(int keepFd)
{
#if defined(SYS_close_range)
    // With keepFd 7 this closes 3 to 6 and then 8 upwards; with keepFd 3 the first range would be
    // empty. The pipe has to stay open so that a failing exec can still be reported.
    if (keepFd > 3) {
        syscall(SYS_close_range, 3u, static_cast<unsigned>(keepFd - 1), 0u);
    }
    syscall(SYS_close_range, static_cast<unsigned>(keepFd + 1), ~0u, 0u);
#else
    (void)keepFd;
#endif
}

// Blocked signals and an ignored SIGPIPE survive exec, so without this the program would inherit
// the host's settings.
void ResetSignals()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
}

// Holds the narrow strings and the pointer array that execvp takes. The pointers refer to storage,
// so the object must outlive their use and storage must not change after construction.
struct NarrowArguments
{
    std::string program;
    std::vector<std::string> storage;
    std::vector<char*> argv;

    NarrowArguments(const std::wstring& wideProgram, const std::vector<std::wstring>& arguments)
        : program(StringUtil::ToString(wideProgram))
    {
        storage.push_back(program);
        for (const std::wstring& argument : arguments) {
            storage.push_back(StringUtil::ToString(argument));
        }
        // Pointers are taken only once storage is full, since a growing vector moves its strings
        // and would leave earlier pointers dangling.
        for (std::string& s : storage) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
    }
};

std::wstring ErrnoText(int error)
{
    return StringUtil::ToWString(std::strerror(error));
}

// Reads the child's failure report; false when the pipe closed empty, that is, exec succeeded.
bool ReadFailure(int fd, ChildFailure& failure)
{
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&failure);
    // A read may deliver fewer bytes than asked, so the parts are collected; an incomplete report
    // counts as none.
    while (got < sizeof(failure)) {
        const ssize_t n = read(fd, bytes + got, sizeof(failure) - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got == sizeof(failure);
}

// Owns both ends. A closed end is set to -1, so the destructor does not close a number that has
// since been reused for another file.
class Pipe
{
public:
    Pipe()
    {
        if (pipe2(m_fds, O_CLOEXEC) != 0) {
            m_fds[0] = m_fds[1] = -1;
        }
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool IsOpen() const { return m_fds[0] >= 0; }
    int Read() const { return m_fds[0]; }
    int Write() const { return m_fds[1]; }
    void CloseRead() { CloseFd(m_fds[0]); }
    void CloseWrite() { CloseFd(m_fds[1]); }

private:
    static void CloseFd(int& fd)
    {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    int m_fds[2];
};

// Waits for the child within the time-out. True with status when it ended.
bool WaitWithTimeout(pid_t pid, int timeoutMs, int& status)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
#if defined(SYS_pidfd_open)
    // A process descriptor becomes readable when the child ends, so poll can sleep until then
    // without waking at intervals.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        int ready = 0;
        while (true) {
            // The remaining time is worked out anew each round, so interrupted polls do not
            // lengthen the time-out. Less than a whole millisecond rounds down to zero and counts
            // as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                ready = 0;
                break;
            }
            pollfd p{pidfd, POLLIN, 0};
            ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready != 0 && !(ready < 0 && errno == EINTR)) {
                break;
            }
        }
        close(pidfd);
        if (ready > 0) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return true;
        }
        // One last look catches a child that ended right at the deadline. If poll itself failed,
        // control goes on to the loop below.
        if (ready == 0) {
            return waitpid(pid, &status, WNOHANG) == pid;
        }
    }
#endif
    // Kernels without process descriptors: poll the child's state.
    std::chrono::milliseconds pause(1);
    while (true) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms, so short programs are noticed quickly and
        // long ones cost little.
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

} // namespace

std::wstring HostSystem::GetExecutablePath()
{
    const std::wstring overridden = host::GetExecutablePathOverride();
    if (!overridden.empty()) {
        return overridden;
    }
    // readlink does not say how long the target is; grow until it fits.
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return std::wstring();
        }
        // readlink cuts silently, so a result that fills the buffer may be incomplete. The first
        // round accepts at most 255 bytes, and the next tries with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return StringUtil::ToWString(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The count comes from a steady clock, so setting the system time does not disturb it; only
// differences between two calls mean anything.
std::uint64_t HostSystem::GetTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Blocks until the program ends or its time runs out. Failures before exec leave started unset and
// put the reason in error. After that, a time-out sets timedOut and error, a normal end sets
// exitCode, and death by a signal sets error.
HostSystem::ProcessResult HostSystem::RunProcess(const ProcessOptions& options)
{
    ProcessResult result;
    if (options.program.empty()) {
        result.error = L"No program to start";
        return result;
    }
    // Everything the child needs is prepared here: after fork it may not allocate.
    const NarrowArguments args(options.program, options.arguments);
    const std::string workingDirectory = StringUtil::ToString(options.workingDirectory);
    const std::string stdoutPath =
        options.stdoutFile.empty() ? "/dev/null" : StringUtil::ToString(options.stdoutFile);
    const std::string stderrPath =
        options.stderrFile.empty() ? "/dev/null" : StringUtil::ToString(options.stderrFile);
    const bool sharedOutput = !options.stdoutFile.empty() && options.stdoutFile == options.stderrFile;
    // Zero or a negative time-out means 60 seconds, not an endless wait.
    const int timeoutMs = options.timeoutMs > 0 ? options.timeoutMs : 60000;

    Pipe report;
    if (!report.IsOpen()) {
        result.error = L"Cannot create a pipe: " + ErrnoText(errno);
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = L"Cannot fork: " + ErrnoText(errno);
        return result;
    }
    if (pid == 0) {
        ResetSignals();
        const int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
        RedirectOrFail("/dev/null", O_RDONLY, STDIN_FILENO, report.Write(), StageStdin);
        RedirectOrFail(stdoutPath.c_str(), writeFlags, STDOUT_FILENO, report.Write(), StageStdout);
        if (sharedOutput) {
            // One file for both streams, opened once, so that neither truncates what the other wrote.
            if (dup2(STDOUT_FILENO, STDERR_FILENO) < 0) {
                ChildFail(report.Write(), StageStderr);
            }
        } else {
            RedirectOrFail(stderrPath.c_str(), writeFlags, STDERR_FILENO, report.Write(), StageStderr);
        }
        // Changing directory after the redirections means relative output paths are resolved
        // against the host's directory, while a relative program path containing a slash is
        // resolved against the new one.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
            ChildFail(report.Write(), StageWorkingDirectory);
        }
        CloseOtherFiles(report.Write());
        execvp(args.program.c_str(), args.argv.data());
        ChildFail(report.Write(), StageExec);
    }

    report.CloseWrite();
    ChildFailure failure{};
    if (ReadFailure(report.Read(), failure)) {
        int status = 0;
        // The child exits right after reporting, so this wait is short; it reaps the child.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.error = StageText(failure.stage) + L" '" + options.program + L"': " + ErrnoText(failure.error);
        return result;
    }
    result.started = true;

    int status = 0;
    if (!WaitWithTimeout(pid, timeoutMs, status)) {
        // SIGKILL cannot be caught or ignored, so the wait that follows needs no time-out. It
        // reaches the child alone, not processes the child has started.
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.timedOut = true;
        result.error = L"'" + options.program + L"' did not finish within " + std::to_wstring(timeoutMs) +
                       L" ms and was killed";
        return result;
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.error = L"'" + options.program + L"' was ended by signal " + std::to_wstring(WTERMSIG(status));
    }
    return result;
}

// Returns once the program has started or failed to; how it ends later is not reported.
bool HostSystem::StartDetachedProcess(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    if (program.empty()) {
        return false;
    }
    const NarrowArguments args(program, arguments);
    Pipe report;
    if (!report.IsOpen()) {
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        // The middle process ends at once, so the program is adopted by init and never becomes our zombie.
        setsid();
        // Forking again after setsid leaves the grandchild in the new session without being its
        // leader, so it cannot acquire a controlling terminal by opening one.
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            // The exit status carries the result of the second fork to the waitpid in the parent.
            _exit(grandchild < 0 ? 1 : 0);
        }
        ResetSignals();
        RedirectOrFail("/dev/null", O_RDONLY, STDIN_FILENO, report.Write(), StageStdin);
        RedirectOrFail("/dev/null", O_WRONLY, STDOUT_FILENO, report.Write(), StageStdout);
        RedirectOrFail("/dev/null", O_WRONLY, STDERR_FILENO, report.Write(), StageStderr);
        CloseOtherFiles(report.Write());
        execvp(args.program.c_str(), args.argv.data());
        ChildFail(report.Write(), StageExec);
    }
    report.CloseWrite();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Without a grandchild nobody writes a report, and the empty pipe would look like success, so
    // this test has to come before ReadFailure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    // Empty when the program started: the pipe closed on exec.
    ChildFailure failure{};
    return !ReadFailure(report.Read(), failure);
}

} // namespace rask
