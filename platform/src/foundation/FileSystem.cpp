#include "rask/FileSystem.h"

#include "foundation/CheckedRead.h"
#include "foundation/Fnv1a.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <vector>
#include <mutex>
#include <utility>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rask {

namespace {

// A folder that only this user can reach: ours and a real directory, not a link to one. One of ours that
// is open to others is closed again.
bool MakePrivateDir(const std::string& path)
{
    struct stat st
    {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        return false;
    }
    return (st.st_mode & 077) == 0 || chmod(path.c_str(), 0700) == 0;
}

struct DefaultTempDirCache
{
    std::mutex mutex;
    std::string path;
};

std::string DefaultTempDir()
{
    static host::NeverDestroyed<DefaultTempDirCache> cache;
    std::lock_guard<std::mutex> lock(cache->mutex);
    std::string& cached = cache->path;
    // Checked on every call: the folder may have been removed since.
    if (!cached.empty() && MakePrivateDir(cached)) {
        return cached;
    }
    const std::string fixed = "/tmp/tolvhost-" + std::to_string(getuid());
    if (mkdir(fixed.c_str(), 0700) != 0 && errno != EEXIST) {
        DBG_WARN(L"Cannot create the temporary folder " + StringUtil::ToWString(fixed) + L": " +
                     StringUtil::ToWString(std::strerror(errno)),
                 L"", L"");
    }
    if (MakePrivateDir(fixed)) {
        cached = fixed;
        return cached;
    }
    // Someone else holds the fixed name: a fresh folder of our own for this process.
    std::string unique = fixed + "-XXXXXX";
    if (mkdtemp(unique.data())) {
        cached = unique;
        return cached;
    }
    DBG_WARN(L"No private temporary folder under /tmp", L"", L"");
    cached.clear();
    return cached;
}

// weakly_canonical leaves a link whose target does not exist unresolved, though a write through it creates
// that target wherever it points.
bool HasDanglingLink(const fs::path& path)
{
    fs::path prefix;
    for (const fs::path& part : path) {
        prefix /= part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(prefix, ec);
        if (fs::is_symlink(status)) {
            if (!fs::exists(prefix, ec)) {
                return true;
            }
        } else if (ec || !fs::exists(status)) {
            // Nothing below a missing entry can be a link.
            return false;
        }
    }
    return false;
}

} // namespace

std::wstring FileSystem::GetTempDirPath()
{
    const std::wstring overridden = host::GetTempDirOverride();
    if (!overridden.empty()) {
        return host::WithTrailingSeparator(overridden);
    }
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) {
        return host::WithTrailingSeparator(StringUtil::ToWString(tmpdir));
    }
    return host::WithTrailingSeparator(StringUtil::ToWString(DefaultTempDir()));
}

std::wstring FileSystem::GetWorkingDirPath()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::wstring() : host::WithTrailingSeparator(host::FromFsPath(cwd));
}

bool FileSystem::RemoveFile(const std::wstring& path)
{
    std::error_code ec;
    const fs::path p = host::ToFsPath(path);
    if (fs::is_directory(fs::symlink_status(p, ec))) {
        return false;
    }
    return fs::remove(p, ec) && !ec;
}

bool FileSystem::IsDirectory(const std::wstring& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(host::ToFsPath(path), ec);
}

void FileSystem::SetTempDirPathOverride(const std::wstring& path)
{
    host::SetTempDirOverride(path);
}

FileInfo::FileInfo(const std::wstring& path) : m_path(path) {}

bool FileInfo::Exists() const
{
    std::error_code ec;
    return !m_path.empty() && fs::exists(host::ToFsPath(m_path), ec);
}

bool FileInfo::IsFile() const
{
    std::error_code ec;
    return !m_path.empty() && fs::is_regular_file(host::ToFsPath(m_path), ec);
}

bool FileInfo::IsDirectory() const
{
    return FileSystem::IsDirectory(m_path);
}

long long FileInfo::Size() const
{
    std::error_code ec;
    const auto size = fs::file_size(host::ToFsPath(m_path), ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool FileUtility::CopyFileW(const std::wstring& from, const std::wstring& to, bool failIfExists)
{
    std::error_code ec;
    const auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(host::ToFsPath(from), host::ToFsPath(to), options, ec) && !ec;
}

bool FileUtility::CreateDirectories(const std::wstring& path)
{
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    const fs::path p = host::ToFsPath(path);
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

bool FileUtility::IsWithinFolder(const std::wstring& path, const std::wstring& folder)
{
    if (path.empty() || folder.empty() || path.find(L'\0') != std::wstring::npos ||
        folder.find(L'\0') != std::wstring::npos) {
        return false;
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(host::ToFsPath(folder), ec), ec);
    if (ec) {
        return false;
    }
    const fs::path absolute = fs::absolute(host::ToFsPath(path), ec);
    if (ec || HasDanglingLink(absolute)) {
        return false;
    }
    const fs::path inside = fs::weakly_canonical(absolute, ec);
    if (ec) {
        return false;
    }
    // Element by element, so that "/a/bc" is not below "/a/b"; a trailing separator gives an empty element.
    std::vector<fs::path> baseParts;
    for (const fs::path& part : base) {
        if (!part.empty()) {
            baseParts.push_back(part);
        }
    }
    std::size_t matched = 0;
    std::size_t below = 0;
    for (const fs::path& part : inside) {
        if (part.empty()) {
            continue;
        }
        if (matched < baseParts.size()) {
            if (part != baseParts[matched]) {
                return false;
            }
            ++matched;
        } else {
            ++below;
        }
    }
    return matched == baseParts.size() && below > 0;
}

namespace {

// Permissions for a new file as open() would give them under the process's umask.
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") == 0) {
            return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 0644;
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

std::wstring SystemReason(int code)
{
    char buffer[256];
    return StringUtil::ToWString(strerror_r(code, buffer, sizeof(buffer)));
}

// "64 MiB", "4 KiB" or "100 bytes".
std::wstring SizeText(std::uintmax_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) {
        return std::to_wstring(bytes / (1024 * 1024)) + L" MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_wstring(bytes / 1024) + L" KiB";
    }
    return std::to_wstring(bytes) + L" bytes";
}

const char* const TempSaveMarker = ".tolvsave-";
// A name too long to take the marker keeps a prefix of itself, then this marker and a hash of the whole
// name, so that two long names with the same prefix still name their own temporary files.
const char* const ShortenedTempSaveMarker = ".tolvsave~";
constexpr std::size_t TempSaveUniquePart = 6;
// The longest file name the file systems take, in bytes.
constexpr std::size_t MaxFileNameBytes = 255;

// What the temporary files of a save of fileName (a UTF-8 name without a folder) start with.
std::string TempSavePrefix(const std::string& fileName)
{
    std::string prefix = fileName + TempSaveMarker;
    if (prefix.size() + TempSaveUniquePart <= MaxFileNameBytes) {
        return prefix;
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(host::Fnv1a(fileName)));
    const std::string tail = std::string(ShortenedTempSaveMarker) + hash + "-";
    std::size_t keep = MaxFileNameBytes - TempSaveUniquePart - tail.size();
    // Cut before a whole character, never inside one.
    while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return fileName.substr(0, keep) + tail;
}

// The unique part mkostemp gives: letters and digits.
bool IsTempSaveUniquePart(const std::string& name, std::size_t from)
{
    for (std::size_t i = from; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// A save holds a lock on its temporary file while it writes, so a temporary file nobody holds was left by
// a save that was killed: it is removed. Only our own regular files that the naming rule makes for this
// target are touched.
void RemoveStaleTempFiles(const std::string& folder, const std::string& fileName)
{
    const std::string prefix = TempSavePrefix(fileName);
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return;
    }
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + TempSaveUniquePart ||
            name.compare(0, prefix.size(), prefix) != 0 || !IsTempSaveUniquePart(name, prefix.size())) {
            continue;
        }
        FileDescriptor fd(openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct stat st
        {};
        if (fd.Get() >= 0 && fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
            flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dirFd, name.c_str(), 0);
        }
    }
    closedir(dir);
}

// Still the file linked under its name: a cleaner of another save may have removed it between its making
// and its lock.
bool IsStillLinked(int fd, const std::string& path)
{
    struct stat opened
    {};
    struct stat named
    {};
    return fstat(fd, &opened) == 0 && opened.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

host::SaveHook& TheSaveHook()
{
    static host::NeverDestroyed<host::SaveHook> hook;
    return hook.get();
}

// The file a save of path replaces: the target of a symbolic link (followed to its end, also when the
// file it names is not there yet), else path.
bool SaveTarget(const std::string& path, std::string& target, std::wstring& error)
{
    // As many links as the system itself follows.
    constexpr int kMaxLinks = 40;
    fs::path file(path);
    for (int links = 0;; ++links) {
        struct stat st
        {};
        if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            break;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(file, ec);
        if (ec || links == kMaxLinks) {
            error = L"the link " + StringUtil::ToWString(path) + L" cannot be followed: " +
                    SystemReason(ec ? ec.value() : ELOOP);
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    target = file.lexically_normal().string();
    return true;
}

} // namespace

bool FileUtility::ReadAll(const std::wstring& path, std::string& bytes, std::uintmax_t maxBytes)
{
    std::wstring error;
    return ReadAll(path, bytes, error, maxBytes);
}

bool FileUtility::ReadAll(const std::wstring& path, std::string& bytes, std::wstring& error,
                          std::uintmax_t maxBytes)
{
    return host::ReadCheckedFile(path, bytes, error, maxBytes, host::FileCheck());
}

bool host::ReadCheckedFile(const std::wstring& path, std::string& bytes, std::wstring& error,
                           std::uintmax_t maxBytes, const FileCheck& check)
{
    if (path.empty()) {
        error = L"no file name given";
        return false;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is checked on what was opened.
    FileDescriptor file(open(host::ToFsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        error = errno == ENOENT ? std::wstring(L"no such file") : L"cannot be opened: " + SystemReason(errno);
        return false;
    }
    struct stat st
    {};
    if (fstat(file.Get(), &st) != 0) {
        error = L"cannot be read: " + SystemReason(errno);
        return false;
    }
    if (check) {
        std::wstring broken = check(st);
        if (!broken.empty()) {
            error = std::move(broken);
            return false;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        error = L"is not a file";
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        error =
            L"is " + std::to_wstring(size) + L" bytes, more than the " + SizeText(maxBytes) + L" it may have";
        return false;
    }
    // At most one byte past the limit, in case the file grew since it was measured.
    std::string content;
    char buffer[65536];
    while (content.size() <= maxBytes) {
        const ssize_t n = read(file.Get(), buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = L"cannot be read: " + SystemReason(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    if (content.size() > maxBytes) {
        error = L"grew past the " + SizeText(maxBytes) + L" it may have while it was read";
        return false;
    }
    bytes = std::move(content);
    return true;
}

std::wstring FileUtility::TempSaveName(const std::wstring& fileName)
{
    return StringUtil::ToWString(TempSavePrefix(StringUtil::ToString(fileName)));
}

bool FileUtility::WriteAllAtomically(const std::wstring& path, const std::string& bytes)
{
    std::wstring error;
    return WriteAllAtomically(path, bytes, error);
}

namespace {

// One save through a temporary file beside the target: the rules every save follows (the link followed,
// a read-only target refused, stale temporary files removed, the temporary file locked while it is
// written) and the stages a test can act at. Abandoned unless finished.
class TempSave
{
public:
    TempSave() = default;
    TempSave(const TempSave&) = delete;
    TempSave& operator=(const TempSave&) = delete;
    ~TempSave() { Abandon(); }

    bool Begin(const std::wstring& path, std::wstring& error);
    void Reach(host::SaveStage stage) const
    {
        if (m_hook) {
            m_hook(stage, StringUtil::ToWString(m_temp), StringUtil::ToWString(m_target));
        }
    }
    int Fd() const { return m_fd.Get(); }
    const std::string& TempPath() const { return m_temp; }
    // Mode, sync, rename, close.
    bool Finish(std::wstring& error);
    // The temporary file removed; error says why, with the system's reason.
    bool Fail(const std::wstring& what, int code, std::wstring& error)
    {
        error = what + L": " + SystemReason(code);
        Abandon();
        return false;
    }
    void Abandon()
    {
        if (m_fd.Get() >= 0) {
            unlink(m_temp.c_str());
            m_fd.Close();
        }
    }

private:
    std::string m_temp;
    std::string m_target;
    bool m_exists = false;
    mode_t m_existingMode = 0;
    host::SaveHook m_hook;
    FileDescriptor m_fd{-1};
};

bool TempSave::Begin(const std::wstring& path, std::wstring& error)
{
    const std::string requested = StringUtil::ToString(path);
    if (requested.empty() || requested.back() == '/') {
        error = L"no file name given";
        return false;
    }
    if (!SaveTarget(requested, m_target, error)) {
        return false;
    }
    struct stat existing
    {};
    m_exists = stat(m_target.c_str(), &existing) == 0;
    if (m_exists && S_ISDIR(existing.st_mode)) {
        error = L"it is a folder";
        return false;
    }
    if (m_exists && !S_ISREG(existing.st_mode)) {
        error = L"it is not a regular file";
        return false;
    }
    // Marked read-only for everyone, or not writable by us: the rename would replace it all the same.
    if (m_exists && ((existing.st_mode & 0222) == 0 || access(m_target.c_str(), W_OK) != 0)) {
        error = L"the file is read-only";
        return false;
    }
    m_existingMode = existing.st_mode & 07777;
    const std::size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : m_target.substr(0, slash);
    const std::string fileName = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    RemoveStaleTempFiles(folder, fileName);

    // Same folder as the target, so that the rename cannot cross file systems.
    const std::string tempStart =
        (slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1)) +
        TempSavePrefix(fileName);
    // A few tries: another save's cleaner may remove a new file before this save holds its lock.
    constexpr int kAttempts = 5;
    m_hook = TheSaveHook();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_temp = tempStart + std::string(TempSaveUniquePart, 'X');
        FileDescriptor made(mkostemp(m_temp.data(), O_CLOEXEC));
        if (made.Get() < 0) {
            error = L"no temporary file can be made in the folder " + StringUtil::ToWString(folder) + L": " +
                    SystemReason(errno);
            return false;
        }
        Reach(host::SaveStage::TempFileMade);
        // Held until the file is closed: a cleaner sees that this save is still going on.
        flock(made.Get(), LOCK_EX);
        if (IsStillLinked(made.Get(), m_temp)) {
            m_fd.Reset(made.Release());
            return true;
        }
    }
    error = L"no temporary file can be kept in the folder " + StringUtil::ToWString(folder) +
            L": other saves removed each one made";
    return false;
}

bool TempSave::Finish(std::wstring& error)
{
    // An existing file keeps its permissions; mkstemp alone would leave 0600.
    const mode_t mode = m_exists ? m_existingMode : NewFileMode();
    if (fchmod(m_fd.Get(), mode) != 0) {
        return Fail(L"the file's permissions cannot be set", errno, error);
    }
    Reach(host::SaveStage::BeforeSync);
    if (fsync(m_fd.Get()) != 0) {
        return Fail(L"the file cannot be written", errno, error);
    }
    Reach(host::SaveStage::BeforeRename);
    if (rename(m_temp.c_str(), m_target.c_str()) != 0) {
        return Fail(L"the file cannot be replaced", errno, error);
    }
    Reach(host::SaveStage::Renamed);
    if (!m_fd.Close()) {
        error = L"the file cannot be written: " + SystemReason(errno);
        return false;
    }
    error.clear();
    return true;
}

} // namespace

bool FileUtility::WriteAllAtomically(const std::wstring& path, const std::string& bytes, std::wstring& error)
{
    TempSave save;
    if (!save.Begin(path, error)) {
        return false;
    }
    // Bytes handed to one write call: a large file goes in parts.
    constexpr std::size_t kWritePart = 64 * 1024;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            write(save.Fd(), bytes.data() + written, std::min(kWritePart, bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return save.Fail(L"the file cannot be written", n < 0 ? errno : ENOSPC, error);
        }
        written += static_cast<std::size_t>(n);
        if (written < bytes.size()) {
            save.Reach(host::SaveStage::PartWritten);
        }
    }
    return save.Finish(error);
}

struct AtomicFileStream::Impl
{
    TempSave save;
    std::fstream stream;
    std::wstring error;
    bool open = false;
};

AtomicFileStream::AtomicFileStream(const std::wstring& target) : m_impl(std::make_unique<Impl>())
{
    if (!m_impl->save.Begin(target, m_impl->error)) {
        return;
    }
    m_impl->stream.open(m_impl->save.TempPath(), std::ios::out | std::ios::binary | std::ios::trunc);
    // Opened by name: it must still be the file this save made and locked.
    if (!m_impl->stream.is_open() || !IsStillLinked(m_impl->save.Fd(), m_impl->save.TempPath())) {
        m_impl->save.Fail(L"the temporary file cannot be opened", errno ? errno : EIO, m_impl->error);
        m_impl->stream.close();
        return;
    }
    m_impl->open = true;
}

AtomicFileStream::~AtomicFileStream()
{
    Abandon();
}

bool AtomicFileStream::IsOpen() const
{
    return m_impl->open;
}

std::fstream& AtomicFileStream::Stream()
{
    return m_impl->stream;
}

bool AtomicFileStream::Commit()
{
    Impl& impl = *m_impl;
    if (!impl.open) {
        if (impl.error.empty()) {
            impl.error = L"the file is not open";
        }
        return false;
    }
    impl.open = false;
    std::fstream& stream = impl.stream;
    if (!stream.good()) {
        stream.close();
        return impl.save.Fail(L"the file cannot be written", EIO, impl.error);
    }
    // What is written so far is in the file, the buffered rest comes with the close.
    if (stream.tellp() > 0) {
        impl.save.Reach(host::SaveStage::PartWritten);
    }
    stream.close();
    if (stream.fail()) {
        return impl.save.Fail(L"the file cannot be written", errno ? errno : EIO, impl.error);
    }
    return impl.save.Finish(impl.error);
}

void AtomicFileStream::Abandon()
{
    Impl& impl = *m_impl;
    if (!impl.open) {
        return;
    }
    impl.open = false;
    impl.stream.close();
    impl.save.Abandon();
}

const std::wstring& AtomicFileStream::GetError() const
{
    return m_impl->error;
}

} // namespace rask

namespace rask::host {

void SetSaveHook(SaveHook hook)
{
    TheSaveHook() = std::move(hook);
}

} // namespace rask::host
