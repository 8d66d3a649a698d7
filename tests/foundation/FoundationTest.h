#pragma once

#include "HostTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// Foundation tests use the host's test fixture (private temporary folder, recorders).
using FoundationTest = HostTest;

// Contents of a file, empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// What action writes to the process's standard error, through the file descriptor (so C stdio is
// included), using file as the buffer.
std::string CaptureStderr(const std::filesystem::path& file, const std::function<void()>& action);

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld;
};
