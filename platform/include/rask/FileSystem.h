#pragma once

#include "rask/RaskExport.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace rask {

class RASK_EXPORT FileSystem
{
public:
    // The user's private temporary folder, with a trailing '/': $TMPDIR when set, else a 0700 folder of
    // the user under the system's temporary folder. Tests redirect it.
    static std::wstring GetTempDirPath();
    // With a trailing '/'.
    static std::wstring GetWorkingDirPath();
    static bool RemoveFile(const std::wstring& path);
    static bool IsDirectory(const std::wstring& path);
    // Redirects GetTempDirPath (empty: back to the default).
    static void SetTempDirPathOverride(const std::wstring& path);
};

class RASK_EXPORT FileInfo
{
public:
    explicit FileInfo(const std::wstring& path);
    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    long long Size() const;
    const std::wstring& GetPath() const noexcept { return m_path; }

private:
    std::wstring m_path;
};

class RASK_EXPORT FileUtility
{
public:
    // Copies a file; with failIfExists an existing target is left alone and the copy fails, without it
    // the target is replaced.
    static bool CopyFileW(const std::wstring& from, const std::wstring& to, bool failIfExists);
    static bool CreateDirectories(const std::wstring& path);
    // Whether path, with the symbolic links of its existing part resolved, lies strictly below the folder's
    // canonical path. False when either cannot be resolved or either is empty, and when the path passes
    // through a link whose target does not exist.
    static bool IsWithinFolder(const std::wstring& path, const std::wstring& folder);
    // The whole file when it is a regular file of at most maxBytes; false otherwise, bytes unchanged and
    // error saying why: "no such file", "is not a file" (a folder, a FIFO, a device: refused at once,
    // without waiting for a writer), "is N bytes, more than the M MiB it may have", "cannot be opened:
    // REASON", "cannot be read: REASON", "grew past the M MiB it may have while it was read". Every
    // reader of outside input reads through it, with a limit for what it reads.
    static bool ReadAll(const std::wstring& path, std::string& bytes, std::wstring& error,
                        std::uintmax_t maxBytes);
    static bool ReadAll(const std::wstring& path, std::string& bytes, std::uintmax_t maxBytes);
    // Through a temporary file beside the target and a rename, so a reader never sees half a file. A
    // symbolic link is written through: its target is replaced and the link stays. A read-only target is
    // refused. The temporary file is named TempSaveName(target); the ones a killed save left beside the
    // same target are removed first. A temporary file that another save's cleaner removed before this
    // save locked it is made again. error says why a write failed, with the system's reason.
    static bool WriteAllAtomically(const std::wstring& path, const std::string& bytes, std::wstring& error);
    static bool WriteAllAtomically(const std::wstring& path, const std::string& bytes);
    // The prefix of the temporary files a save of the file name makes ("plan.vem" -> "plan.vem.tolvsave-");
    // six more letters or digits make each one unique. A name too long for that within 255 bytes keeps
    // its first whole characters up to 222 bytes, then ".tolvsave~", a hash of the whole name in 16 hex
    // digits and "-".
    static std::wstring TempSaveName(const std::wstring& fileName);
};

// A save written through a stream: the bytes go to a temporary file beside the target (made with
// mkostemp, named like WriteAllAtomically's, so the rename never crosses file systems) and replace the
// target only at Commit. It follows WriteAllAtomically's rules: the stale temporary files of the same
// target are removed, a read-only target or a folder is refused (IsOpen false), a symbolic link is saved
// into its target and stays, and the same save stages are reached, so tests can fail or kill a save at
// each one.
class RASK_EXPORT AtomicFileStream
{
public:
    explicit AtomicFileStream(const std::wstring& target);
    // Abandons a file that was not committed.
    ~AtomicFileStream();
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    bool IsOpen() const;
    // Open for writing (binary); on a stream that is not open, writes fail.
    std::fstream& Stream();
    // Checks the stream after the last write and after closing it, gives the file the mode of an existing
    // target (else the umask's), syncs it and renames it over the target. False, with the target as it
    // was and the temporary file removed, when any of that fails or the stream is not open; true at most
    // once.
    bool Commit();
    // Removes the temporary file; the target stays as it was. Nothing happens after a commit.
    void Abandon();
    // Why opening or the commit failed, with the system's reason; empty otherwise.
    const std::wstring& GetError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rask
