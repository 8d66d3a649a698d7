#include "rask/FileSystem.h"

#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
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

bool FileUtility::CopyFileW(const std::wstring& from, const std::wstring& to, bool overwrite)
{
    std::error_code ec;
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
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

bool FileUtility::ReadAll(const std::wstring& path, std::string& bytes)
{
    std::error_code ec;
    const fs::path p = host::ToFsPath(path);
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return false;
    }
    bytes = std::move(content);
    return true;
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
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

bool FileUtility::WriteAllAtomically(const std::wstring& path, const std::string& bytes)
{
    const std::string target = StringUtil::ToString(path);
    if (target.empty() || target.back() == '/') {
        return false;
    }
    // Same folder as the target, so that the rename cannot cross file systems.
    std::string temp = target + ".tmpXXXXXX";
    FileDescriptor fd(mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        return false;
    }
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    // An existing file keeps its permissions; mkstemp alone would leave 0600.
    struct stat existing
    {};
    const mode_t mode = stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    ok = ok && fchmod(fd.Get(), mode) == 0;
    ok = ok && fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
    }
    return ok;
}

} // namespace rask
