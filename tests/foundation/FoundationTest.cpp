/*
 * Shared helpers for the foundation tests: whole-file reading and writing, capture of standard
 * error, and temporary changes to environment variables. The capture gets its result back through
 * the file reader. Both the capture and the environment guard change process-wide state, so they
 * save the old state before touching it.
 */
#include "FoundationTest.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string CaptureStderr(const std::filesystem::path& file, const std::function<void()>& action)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (saved < 0 || fd < 0) {
        ADD_FAILURE() << "cannot redirect stderr";
        return std::string();
    }
    dup2(fd, STDERR_FILENO);
    close(fd);
    action();
    // Must come before the dup2 below, or text still buffered would go to the restored stderr and
    // be missing from the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return ReadFileBytes(file);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    const char* old = std::getenv(name);
    // Kept apart from m_old, which is empty both for an unset variable and for one set to an empty
    // string.
    m_hadOld = old != nullptr;
    m_old = old ? old : "";
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadOld) {
        setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}
