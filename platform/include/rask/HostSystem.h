#pragma once

#include "rask/RaskExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rask {

// The operating-system calls the host and its modules use.
class RASK_EXPORT HostSystem
{
public:
    // Full path of the executable of the current process (/proc/self/exe), or the path set by the test API.
    static std::wstring GetExecutablePath();
    // Milliseconds since an arbitrary start, monotonic.
    static std::uint64_t GetTickCount();

    struct ProcessOptions
    {
        std::wstring program;
        std::vector<std::wstring> arguments;
        std::wstring workingDirectory;
        // Files that take the child's standard output and error; empty keeps them discarded.
        std::wstring stdoutFile;
        std::wstring stderrFile;
        // After this the child is killed; 0 or less means the default of 60 s.
        int timeoutMs = 60000;
    };
    struct ProcessResult
    {
        bool started = false;
        bool timedOut = false;
        // -1 when the program did not exit by itself (killed, ended by a signal, not started).
        int exitCode = -1;
        std::wstring error;
    };
    // Starts the program with the argument list (never through a shell) and waits, within the time-out.
    static ProcessResult RunProcess(const ProcessOptions& options);
    // Starts the program and does not wait for it.
    static bool StartDetachedProcess(const std::wstring& program, const std::vector<std::wstring>& arguments);
};

} // namespace rask
