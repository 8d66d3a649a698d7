#pragma once

#include "rask/RaskExport.h"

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
    static bool CopyFileW(const std::wstring& from, const std::wstring& to, bool overwrite = true);
    static bool CreateDirectories(const std::wstring& path);
    static bool ReadAll(const std::wstring& path, std::string& bytes);
    // Through a temporary file and a rename, so a reader never sees half a file.
    static bool WriteAllAtomically(const std::wstring& path, const std::string& bytes);
};

} // namespace rask
