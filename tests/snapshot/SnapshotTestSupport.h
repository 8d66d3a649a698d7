/*
 * Supplies the snapshot tests with conversions between paths and wide strings, whole-file reading
 * and writing, folder listings, image loading and a scoped change of environment variables. Tests
 * write scripts and images with the file helpers, run the code under test, then compare the listed
 * names, bytes or pixels with what they expect. The helpers hold no shared state; only the
 * environment guard changes the process, and it undoes that when it is destroyed.
 */
#pragma once

#include "HostTest.h"
#include "rask/StringUtil.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace snapshottest {

namespace fs = std::filesystem;

inline std::wstring Wide(const fs::path& path)
{
    return rask::StringUtil::ToWString(path.string());
}

inline fs::path Path(const std::wstring& path)
{
    return fs::path(rask::StringUtil::ToString(path));
}

// A file that cannot be opened reads as an empty string, so a caller to whom absence matters has
// to test for it separately.
inline std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    // Existing content is replaced. The temporary stream closes at the end of the statement, so
    // the file is complete before anyone reads or runs it.
    std::ofstream(file, std::ios::binary) << bytes;
}

// An executable shell script standing in for a program.
inline void WriteScript(const fs::path& file, const std::string& body)
{
    WriteBytes(file, "#!/bin/sh\n" + body);
    // The permissions are replaced, not added to: the owner may read, write and execute, others
    // nothing.
    fs::permissions(file, fs::perms::owner_all);
}

// The names of the files in a folder.
inline std::set<std::string> FileNames(const fs::path& folder)
{
    // Subfolders are listed as well, and a folder that does not exist throws.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every file below a folder whose name contains the text.
inline std::set<std::string> FilesNamedLike(const fs::path& folder, const std::string& text)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(text) != std::string::npos) {
            found.insert(entry.path().string());
        }
    }
    return found;
}

// Every entry below a folder with exactly this name.
inline std::set<std::string> FilesNamed(const fs::path& folder, const std::string& name)
{
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name) {
            found.insert(entry.path().string());
        }
    }
    return found;
}

inline QImage LoadImage(const fs::path& file)
{
    // One common pixel format lets images be compared with ==. An unreadable file gives a null
    // image.
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

// Sets or clears an environment variable for its lifetime, then puts the old value back.
class EnvironmentGuard
{
public:
    explicit EnvironmentGuard(const char* name) : m_name(name)
    {
        const char* value = std::getenv(name);
        // Unset and empty are different states, and a null pointer must not be assigned to the
        // string, so presence is kept apart from the value.
        m_had = value != nullptr;
        if (m_had) {
            m_old = value;
        }
    }
    ~EnvironmentGuard()
    {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    // A copy would restore the variable a second time, at the end of its own lifetime.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void Set(const std::string& value) { setenv(m_name.c_str(), value.c_str(), 1); }
    void Unset() { unsetenv(m_name.c_str()); }

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace snapshottest
