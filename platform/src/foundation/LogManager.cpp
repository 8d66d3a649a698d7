/*
 * Appends timestamped lines to log files and passes each line on to listeners. CreateOrGetForWrite
 * hands out one shared writer per name and folder from a process-wide map whose entries stay, so
 * the raw pointers remain usable. WriteLine opens and closes the file for each line, so no
 * descriptor is held between calls. Listeners hear a line even if writing it failed.
 */
#include "rask/LogManager.h"

#include "foundation/ConsoleText.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace rask {

namespace {

using LineRegistry = host::ListenerRegistry<const std::wstring&, const std::wstring&, bool>;

LineRegistry& LineListeners()
{
    static host::NeverDestroyed<LineRegistry> registry;
    return registry.get();
}

struct Writers
{
    std::mutex mutex;
    // An empty folder in the key stands for the default log folder, which GetFilePath looks up at
    // each call.
    std::map<std::pair<std::wstring, std::wstring>, std::unique_ptr<LogManager>> byNameAndFolder;
};

Writers& TheWriters()
{
    static host::NeverDestroyed<Writers> writers;
    return writers.get();
}

// "2026-12-27T05:01:02.345+01:00", in local time.
std::string LocalTimestamp()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char seconds[32];
    std::strftime(seconds, sizeof seconds, "%Y-%m-%dT%H:%M:%S", &local);
    // tm_gmtoff is in seconds. The sign is split off because the remainder of a negative number is
    // negative: -12600 becomes -210 minutes, then 210, printed as "-03:30".
    const long offset = local.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%s.%03ld%c%02ld:%02ld", seconds, now.tv_nsec / 1000000L,
                  offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
    return stamp;
}

std::wstring SystemReason(int code)
{
    char buffer[256];
    // The GNU strerror_r may return a fixed string and leave buffer unused, so the returned
    // pointer is what counts.
    return StringUtil::ToWString(strerror_r(code, buffer, sizeof(buffer)));
}

bool WriteWhole(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the caller's message.
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

LogManager::LogManager(const std::wstring& logName, const std::wstring& folder)
    : m_name(logName), m_folder(folder)
{}

LogManager* LogManager::CreateOrGetForWrite(const std::wstring& logName, const std::wstring& folder,
                                            bool truncate)
{
    const std::wstring name = logName.empty() ? std::wstring(L"tolvhost") : logName;
    if (!FilePath::IsPlainFileName(name)) {
        DBG_WARN(L"日志名不是文件名", L"host", L"2026-12-27");
        return nullptr;
    }
    // A uniform ending makes "/a/b" and "/a/b/" share one writer.
    const std::wstring key = folder.empty() ? std::wstring() : host::WithTrailingSeparator(folder);
    Writers& writers = TheWriters();
    LogManager* writer = nullptr;
    {
        std::lock_guard<std::mutex> lock(writers.mutex);
        std::unique_ptr<LogManager>& entry = writers.byNameAndFolder[{name, key}];
        if (!entry) {
            entry = std::make_unique<LogManager>(name, key);
        }
        writer = entry.get();
    }
    if (truncate) {
        // Taking the writer's own lock keeps the file from being emptied in the middle of a
        // WriteLine on this writer. The map's lock is already released, so the two are not nested.
        std::lock_guard<std::mutex> lock(writer->m_mutex);
        // Without O_CREAT a missing file stays missing until the first line; a failed open is
        // ignored and the writer still returned.
        const int fd = open(host::ToFsPath(writer->GetFilePath()).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
        }
    }
    return writer;
}

std::wstring LogManager::GetFilePath() const
{
    const std::wstring folder = m_folder.empty() ? host::GetConfigDirPath() + L"log/" : m_folder;
    return folder + m_name + L".log";
}

bool LogManager::WriteLine(int type, const std::wstring& text, bool echo)
{
    const std::wstring line = StringUtil::ToWString(LocalTimestamp()) + L" " + std::to_wstring(type) + L" " +
                              StringUtil::ToWString(host::ToConsoleLine(text));
    const std::wstring path = GetFilePath();
    bool written = false;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::wstring folder = path.substr(0, path.rfind(L'/') + 1);
        if (FileUtility::CreateDirectories(folder)) {
            // O_APPEND puts each write at the current end of the file, even when another process
            // has added to it meanwhile.
            const int fd =
                open(host::ToFsPath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            written = fd >= 0 && WriteWhole(fd, StringUtil::ToString(line) + "\r\n");
            // errno is saved before close can overwrite it, and is used only when the write
            // failed.
            error = errno;
            // An error that shows up only at close counts as a failed write, but an earlier write
            // error keeps its own code.
            if (fd >= 0 && close(fd) != 0 && written) {
                written = false;
                error = errno;
            }
        } else {
            error = errno ? errno : EACCES;
        }
    }
    if (!written) {
        DBG_WARN(L"日志写不进文件 " + path + L"：" + SystemReason(error), L"host", L"2026-12-27");
    }
    // The writer's lock is released by now, so a listener may log to the same writer without
    // deadlock. It gets the line without the "\r\n" written to the file.
    LineListeners().Notify(path, line, echo);
    return written;
}

int LogManager::AddLineListener(LineListener listener)
{
    return LineListeners().Add(std::move(listener));
}

void LogManager::RemoveLineListener(int token)
{
    LineListeners().Remove(token);
}

} // namespace rask
