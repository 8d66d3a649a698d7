/*
 * Checks both ways a notification can go: to the recorder that the fixture holds in
 * m_notifications, and to standard error once that recorder is gone.
 */
#include "FoundationTest.h"

#include "rask/NotificationUtils.h"

#include <algorithm>

using namespace rask;

using NotificationUtilsTest = FoundationTest;

TEST_F(NotificationUtilsTest, RecorderCapturesTypeTextAndDetails)
{
    NotificationUtils::PostNotification(NotificationType::Warning, L"族文件无效", {L"第 3 行", L"缺少参数"});
    // The number 2 stands for NotificationType::Error, as the Contains checks below confirm.
    NotificationUtils::PostNotification(2, L"Error by number");
    ASSERT_EQ(2u, m_notifications->Records().size());
    EXPECT_EQ(NotificationType::Warning, m_notifications->Records()[0].type);
    EXPECT_EQ((std::vector<std::wstring>{L"第 3 行", L"缺少参数"}), m_notifications->Records()[0].details);
    EXPECT_TRUE(m_notifications->Contains(NotificationType::Error, L"Error by number"));
    EXPECT_FALSE(m_notifications->Contains(NotificationType::Information, L"Error by number"));
}

TEST_F(NotificationUtilsTest, WithoutListenersANotificationIsOneLineOnStderr)
{
    // Destroying the recorder leaves no listener, so this must come before the capture.
    m_notifications.reset();
    const std::string output = CaptureStderr(TempPath() / "stderr.txt", [] {
        NotificationUtils::PostNotification(NotificationType::Error, L"保存失败\n重试", {L"磁盘已满"});
    });
    // The posted text holds a line break of its own, so a count of 1 shows that it was not written
    // out as it stands. The escaped bytes below are the UTF-8 of the text's first part and of the
    // detail.
    EXPECT_EQ(1, std::count(output.begin(), output.end(), '\n')) << output;
    EXPECT_NE(std::string::npos, output.find("error")) << output;
    EXPECT_NE(std::string::npos, output.find("\xe4\xbf\x9d\xe5\xad\x98\xe5\xa4\xb1\xe8\xb4\xa5")) << output;
    EXPECT_NE(std::string::npos, output.find("\xe7\xa3\x81\xe7\x9b\x98\xe5\xb7\xb2\xe6\xbb\xa1")) << output;
}
