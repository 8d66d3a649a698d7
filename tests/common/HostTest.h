#pragma once

#include "rask/testing/Recorders.h"
#include "rask/testing/ScriptedResponder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A test of the host: a private temporary folder (the host's temporary, configuration and executable
// folder point into it), a scripted responder that fails the test on an unscripted dialog, and recorders
// of debug warnings and notifications. Every document is closed at the end.
class HostTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path TempPath() const;
    std::wstring TempFile(const std::wstring& name) const;

    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<rask::testing::ScriptedResponder> m_responder;
    std::unique_ptr<rask::testing::DebugWarningRecorder> m_warnings;
    std::unique_ptr<rask::testing::NotificationRecorder> m_notifications;
};
