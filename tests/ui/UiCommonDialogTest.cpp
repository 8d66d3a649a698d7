/*
 * Checks the message boxes, file dialogs and notifications of the host without showing a window. A
 * ScriptedResponder queues answers, a call through UiCommonDialog takes the next fitting one, and
 * both the call and its answer are kept as a record. A dialog nobody scripted gets a stopping
 * answer and counts as a failure. Tests that provoke failures install a responder of their own, so
 * that the fixture's stays empty.
 */
#include "UiTestSupport.h"

#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

using rask::UiCommonDialog;
using rask::testing::DialogKind;

namespace {

struct BoxCase
{
    // One or more button flags joined with a bitwise or.
    int buttons;
    // The answer expected back; in the unscripted test it is the stopping answer, and nothing is
    // queued.
    int scripted;
};

} // namespace

class UiCommonDialogTest : public HostTest
{};
class NotificationUtilsTest : public HostTest
{};

TEST_F(UiCommonDialogTest, ScriptedMessageBoxesReturnTheirAnswerAndAreRecorded)
{
    const BoxCase cases[] = {
        {UiCommonDialog::Yes | UiCommonDialog::No, UiCommonDialog::No},
        {UiCommonDialog::Yes | UiCommonDialog::No | UiCommonDialog::Cancel, UiCommonDialog::Yes},
        {UiCommonDialog::Ok | UiCommonDialog::Cancel, UiCommonDialog::Cancel},
        {UiCommonDialog::Ok, UiCommonDialog::Ok},
    };
    for (const BoxCase& c : cases) {
        // The second argument is text the box must contain: "删除" is part of "确定删除吗？". All four
        // answers are queued first and then used up in order.
        m_responder->AnswerMessageBox(c.scripted, L"删除");
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(
            UiCommonDialog::ShowMessageBox(L"提示" + std::to_wstring(i), L"确定删除吗？", cases[i].buttons),
            cases[i].scripted);
    }

    const auto boxes = m_responder->MessageBoxes();
    // An ASSERT, because the loop below indexes boxes by the case count.
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].title, L"提示" + std::to_wstring(i));
        EXPECT_EQ(boxes[i].text, L"确定删除吗？");
        EXPECT_EQ(boxes[i].buttons, cases[i].buttons);
        EXPECT_EQ(boxes[i].answer, cases[i].scripted);
        EXPECT_TRUE(boxes[i].scripted);
        EXPECT_FALSE(boxes[i].hostBox);
    }
    EXPECT_EQ(m_responder->PendingCount(), 0);
    EXPECT_EQ(m_responder->UnscriptedCount(), 0);
}

TEST_F(UiCommonDialogTest, UnscriptedMessageBoxGivesItsStoppingAnswerAndFails)
{
    const BoxCase cases[] = {
        // Cancel when offered, else No, else OK.
        {UiCommonDialog::Yes | UiCommonDialog::No | UiCommonDialog::Cancel, UiCommonDialog::Cancel},
        {UiCommonDialog::Ok | UiCommonDialog::Cancel, UiCommonDialog::Cancel},
        {UiCommonDialog::Cancel, UiCommonDialog::Cancel},
        {UiCommonDialog::Yes | UiCommonDialog::No, UiCommonDialog::No},
        {UiCommonDialog::No, UiCommonDialog::No},
        {UiCommonDialog::Ok, UiCommonDialog::Ok},
        {UiCommonDialog::Yes, UiCommonDialog::Ok},
        {UiCommonDialog::Ok | UiCommonDialog::Yes, UiCommonDialog::Ok},
    };
    // The latest installed responder answers; the fixture's one sees nothing.
    rask::testing::ScriptedResponder own;
    // The last fallback does not look at what was offered: a box with only Yes is answered Ok.
    for (const BoxCase& c : cases) {
        EXPECT_EQ(UiCommonDialog::ShowMessageBox(L"未安排", L"没有答案", c.buttons), c.scripted)
            << "buttons " << c.buttons;
    }
    // A failure is added for each box, and the calls still return, so the caller can go on.
    EXPECT_EQ(own.Failures().size(), std::size(cases));
    EXPECT_EQ(own.UnscriptedCount(), static_cast<int>(std::size(cases)));
    ASSERT_EQ(own.MessageBoxes().size(), std::size(cases));
    EXPECT_FALSE(own.MessageBoxes()[0].scripted);
    EXPECT_TRUE(m_responder->Records().empty());
}

TEST_F(UiCommonDialogTest, AnswerWithTheWrongTextIsAFailure)
{
    rask::testing::ScriptedResponder own;
    // "保存" does not occur in the text of the box shown below.
    own.AnswerMessageBox(UiCommonDialog::Yes, L"保存");
    // The scripted Yes is still returned; an unscripted Yes/No box would have given No. The
    // mismatch shows up only in Failures().
    EXPECT_EQ(
        UiCommonDialog::ShowMessageBox(L"提示", L"确定删除吗？", UiCommonDialog::Yes | UiCommonDialog::No),
        UiCommonDialog::Yes);
    EXPECT_EQ(own.Failures().size(), 1u);
    EXPECT_TRUE(m_responder->Records().empty());
}

TEST_F(UiCommonDialogTest, FileDialogsReturnTheScriptedPathOrEmptyWhenCancelled)
{
    const std::wstring chosen = TempFile(L"模型 一.tolv");
    const std::wstring filter = L"模型文件 (*.vem *.tolv)";
    m_responder->AnswerOpenFile(chosen);
    // An empty path scripts a cancelled dialog.
    m_responder->AnswerOpenFile(L"");
    m_responder->AnswerSaveFile(TempFile(L"另存.tolv"));

    EXPECT_EQ(UiCommonDialog::ShowOpenFileDialog(L"打开", TempFile(L""), filter), chosen);
    EXPECT_EQ(UiCommonDialog::ShowOpenFileDialog(L"再打开", TempFile(L""), filter), L"");
    EXPECT_EQ(UiCommonDialog::ShowSaveFileDialog(L"另存为", TempFile(L""), filter), TempFile(L"另存.tolv"));

    const auto& records = m_responder->Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(records[0].title, L"打开");
    // For a file dialog the record's text holds the filter and its path holds the answer.
    EXPECT_EQ(records[0].text, filter);
    EXPECT_EQ(records[0].path, chosen);
    EXPECT_EQ(records[1].path, L"");
    // A scripted cancel still counts as scripted, unlike a dialog nobody prepared an answer for.
    EXPECT_TRUE(records[1].scripted);
    EXPECT_EQ(records[2].kind, DialogKind::SaveFile);
    EXPECT_EQ(m_responder->PendingCount(), 0);
}

TEST_F(UiCommonDialogTest, UnscriptedFileDialogIsCancelledAndFails)
{
    rask::testing::ScriptedResponder own;
    // A scripted save answer does not answer an open dialog.
    own.AnswerSaveFile(TempFile(L"x.tolv"));
    EXPECT_EQ(UiCommonDialog::ShowOpenFileDialog(L"打开", L"", L"*.tolv"), L"");
    EXPECT_EQ(own.Failures().size(), 1u);
    // The save answer was not used up by the open dialog and is still waiting.
    EXPECT_EQ(own.PendingCount(), 1);
}

TEST_F(NotificationUtilsTest, NotificationsOfEveryTypeAreRecorded)
{
    // The plain numbers 0 and 1 are accepted as types and are recorded as Information and Warning.
    rask::NotificationUtils::PostNotification(0, L"已完成");
    rask::NotificationUtils::PostNotification(1, L"注意", {L"第一行", L"第二行"});
    rask::NotificationUtils::PostNotification(rask::NotificationType::Error, L"失败了");

    const auto& records = m_notifications->Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].type, rask::NotificationType::Information);
    EXPECT_EQ(records[0].text, L"已完成");
    EXPECT_TRUE(records[0].details.empty());
    EXPECT_EQ(records[1].type, rask::NotificationType::Warning);
    EXPECT_EQ(records[1].details, (std::vector<std::wstring>{L"第一行", L"第二行"}));
    EXPECT_EQ(records[2].type, rask::NotificationType::Error);
    EXPECT_TRUE(m_notifications->Contains(rask::NotificationType::Error, L"失败了"));
    // Type and text must both match: the text was posted, but as an Error.
    EXPECT_FALSE(m_notifications->Contains(rask::NotificationType::Warning, L"失败了"));
}
