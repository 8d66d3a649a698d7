#pragma once

#include "rask/testing/Recorders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A test of the foundation: the host's temporary, configuration and executable paths point into a private
// temporary folder, and debug warnings and notifications are recorded.
class FoundationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path TempPath() const;
    // A path in the test's folder, as the host's interfaces take it.
    std::wstring TempFile(const std::wstring& name) const;

    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<rask::testing::DebugWarningRecorder> m_warnings;
    std::unique_ptr<rask::testing::NotificationRecorder> m_notifications;
};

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
