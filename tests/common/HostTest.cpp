/*
 * Gives each test its own folder tree and fresh recorders, and takes them down in an order that
 * lets late messages still be caught. The host's paths are process-wide settings, so they are set
 * for each test and emptied afterwards.
 */
#include "HostTest.h"

#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"

void HostTest::SetUp()
{
    m_tempDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_tempDir->isValid());
    // The trailing slash matters, since the subfolder names are appended as plain text.
    const std::wstring root = m_tempDir->path().toStdWString() + L"/";
    std::filesystem::create_directories(TempPath() / "tmp");
    std::filesystem::create_directories(TempPath() / "config");
    std::filesystem::create_directories(TempPath() / "host");
    rask::testing::HostTestApi::SetTempDir(root + L"tmp/");
    rask::testing::HostTestApi::SetConfigDir(root + L"config/");
    rask::testing::HostTestApi::SetExecutablePath(root + L"host/tolvhost");
    m_responder = std::make_unique<rask::testing::ScriptedResponder>();
    m_warnings = std::make_unique<rask::testing::DebugWarningRecorder>();
    m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
}

void HostTest::TearDown()
{
    // Runs while the responder and recorders still exist, so a dialog raised during the reset is
    // among the failures read next.
    rask::testing::HostTestApi::ResetSession();
    for (const std::wstring& failure : m_responder->Failures()) {
        ADD_FAILURE() << rask::StringUtil::ToString(failure);
    }
    m_notifications.reset();
    m_warnings.reset();
    m_responder.reset();
    rask::testing::HostTestApi::SetExecutablePath(std::wstring());
    rask::testing::HostTestApi::SetConfigDir(std::wstring());
    rask::testing::HostTestApi::SetTempDir(std::wstring());
    // Comes last, because destroying the QTemporaryDir deletes the folder the host's paths pointed
    // into.
    m_tempDir.reset();
}

std::filesystem::path HostTest::TempPath() const
{
    return std::filesystem::path(m_tempDir->path().toStdString());
}

std::wstring HostTest::TempFile(const std::wstring& name) const
{
    return m_tempDir->path().toStdWString() + L"/" + name;
}
