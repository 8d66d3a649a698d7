// The journal steps that drive the Qt dialogs commands show themselves: `dialog` with its actions and
// `answer folder`, through tolvhost's runner.
#include "JournalRunner.h"

#include "HostTest.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/NotificationUtils.h"
#include "rask/StringUtil.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = tolvhost::JournalRunner::Outcome;
using rask::NotificationType;
using rask::NotificationUtils;

// The test commands report only through these notifications. Each call adds one record, so the
// tests can check the number and order of posts as well as their text.
void Post(const QString& text)
{
    NotificationUtils::PostNotification(NotificationType::Information, text.toStdWString());
}

// "RichTestDlg": a name field, a count, a flag, a table of three rows and a label; "applyButton" posts
// what the fields hold and keeps the dialog open, "okButton" accepts. Posts "closed RESULT" at the end.
class RichDialogCommand final : public rask::CommandBase
{
public:
    // The name given here is the one that the `command` lines of the tests use.
    RichDialogCommand() : rask::CommandBase(L"journalTestRichDialog") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // The dialog lives on the stack and is the parent of its widgets, so they are destroyed
        // with it when the command returns.
        QDialog dialog;
        // The name by which a `dialog` step finds this dialog. The object names set below serve
        // the step's actions in the same way.
        dialog.setObjectName("RichTestDlg");
        dialog.setWindowTitle("富对话框");
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel("请确认以下设置", &dialog);
        auto* name = new QLineEdit(&dialog);
        name->setObjectName("nameEdit");
        // The spin box keeps Qt's default range of 0 to 99.99 with two decimals, so the 7.5 that a
        // test sets is held unchanged.
        auto* count = new QDoubleSpinBox(&dialog);
        count->setObjectName("countBox");
        auto* flag = new QCheckBox("标记", &dialog);
        flag->setObjectName("flagBox");
        auto* table = new QTableWidget(3, 1, &dialog);
        table->setObjectName("rowsTable");
        for (int row = 0; row < 3; ++row) {
            // The table owns its items. Rows count from 0, so the texts run from 行0 to 行2 and row
            // 3 does not exist.
            table->setItem(row, 0, new QTableWidgetItem(QString("行%1").arg(row)));
        }
        auto* apply = new QPushButton("应用", &dialog);
        apply->setObjectName("applyButton");
        auto* ok = new QPushButton("确定", &dialog);
        ok->setObjectName("okButton");
        for (QWidget* widget : std::vector<QWidget*>{label, name, count, flag, table, apply, ok}) {
            layout->addWidget(widget);
        }
        // Qt emits clicked for a click but not for setChecked, so this post shows that a step
        // really clicked the box instead of setting its state.
        QObject::connect(flag, &QCheckBox::clicked, [](bool on) { Post(QString("clicked %1").arg(on)); });
        // The pointers are copied into the handler, and they stay valid because it can run only
        // while the dialog exists. A flag prints as 1 or 0, and the row is -1 while no cell is
        // current.
        QObject::connect(apply, &QPushButton::clicked, [=]() {
            Post(QString("applied %1 %2 %3 %4")
                     .arg(name->text())
                     .arg(count->value())
                     .arg(flag->isChecked())
                     .arg(table->currentRow()));
        });
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        // exec() blocks until the dialog closes and gives 1 when accepted and 0 when rejected, so
        // this post follows those of the clicks made inside the dialog.
        Post(QString("closed %1").arg(dialog.exec()));
        return nullptr;
    }
};

// A question box of Qt's own, without an object name; posts "question BUTTON".
class QuestionCommand final : public rask::CommandBase
{
public:
    QuestionCommand() : rask::CommandBase(L"journalTestQuestion") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Any result but Yes counts as no, so a rejected box posts "question no" as well.
        const auto answer = QMessageBox::question(nullptr, "删除", "删除这些元素吗？");
        Post(QString("question %1").arg(answer == QMessageBox::Yes ? "yes" : "no"));
        return nullptr;
    }
};

// Qt's folder dialog; posts "folder PATH" (empty when cancelled).
class FolderCommand final : public rask::CommandBase
{
public:
    FolderCommand() : rask::CommandBase(L"journalTestFolder") {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // A cancelled dialog returns an empty string, which leaves just "folder " with its
        // trailing blank.
        Post("folder " + QFileDialog::getExistingDirectory(nullptr, "选择文件夹", QDir::tempPath()));
        return nullptr;
    }
};

void RegisterCommands()
{
    // SetUp runs for each test, but the initializer of a static local runs once per process, so
    // the commands are not registered a second time.
    static const bool registered = [] {
        rask::ICommandManager* manager = rask::ICommandManager::Get();
        manager->RegisterCommand(L"JournalDialogStepTest", rask::MakeOwner<RichDialogCommand>());
        manager->RegisterCommand(L"JournalDialogStepTest", rask::MakeOwner<QuestionCommand>());
        manager->RegisterCommand(L"JournalDialogStepTest", rask::MakeOwner<FolderCommand>());
        return true;
    }();
    (void)registered;
}

} // namespace

class JournalDialogStepTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        RegisterCommands();
    }

    Outcome Run(const std::vector<std::wstring>& lines)
    {
        // Each run gets a new runner, so Error() tells of the latest run only, while the
        // notifications of earlier runs in the same test remain. TempPath() is the folder in which
        // the lines' relative paths are looked up.
        m_runner = std::make_unique<tolvhost::JournalRunner>(m_out);
        return m_runner->RunLines(lines, TempPath());
    }
    // Needs a Run() before it, because there is no runner until then.
    std::string Error() const { return rask::StringUtil::ToString(m_runner->GetError()); }
    bool Posted(const QString& text) const
    {
        return m_notifications->Contains(NotificationType::Information, text.toStdWString());
    }

    // Declared before the runner that is constructed with it, so that it is destroyed after the
    // runner.
    std::ostringstream m_out;
    std::unique_ptr<tolvhost::JournalRunner> m_runner;
};

TEST_F(JournalDialogStepTest, ActionsRunInOrderBeforeTheDialogCloses)
{
    // The `dialog` line stands before its command because the command blocks inside exec(): the
    // step has to be waiting when the dialog opens.
    EXPECT_EQ(
        Run({L"dialog RichTestDlg contains 请确认 contains 行2 edit nameEdit \"新 名\" value countBox 7.5 "
             L"check flagBox on check flagBox on row rowsTable 2 click applyButton check flagBox off "
             L"click applyButton click okButton",
             L"command journalTestRichDialog", L"expect notification \"closed 1\""}),
        Outcome::Passed)
        << Error();
    // The two applies differ only in the flag, which is switched off between them. This shows that
    // each action takes effect before the next one runs.
    EXPECT_TRUE(Posted("applied 新 名 7.5 1 2"));
    EXPECT_TRUE(Posted("applied 新 名 7.5 0 2"));
    // Ticked by clicks, once each way: a box already on is left alone.
    EXPECT_TRUE(Posted("clicked 1"));
    EXPECT_TRUE(Posted("clicked 0"));
    // The five are clicked 1, applied with 1, clicked 0, applied with 0 and closed 1. A second
    // click from the repeated "check flagBox on" would add to them.
    EXPECT_EQ(m_notifications->Records().size(), 5u);

    // A dialog without an object name, by its class; its buttons by their text.
    EXPECT_EQ(
        Run({L"dialog class:QMessageBox contains 删除这些元素吗 click Yes", L"command journalTestQuestion",
             L"dialog class:QMessageBox reject", L"command journalTestQuestion"}),
        Outcome::Passed)
        << Error();
    // Each step serves one dialog: the first command's box gets the click on Yes, and the second's
    // is rejected.
    EXPECT_TRUE(Posted("question yes"));
    EXPECT_TRUE(Posted("question no"));
}

// A step that cannot be done, or leaves its dialog open, rejects it and fails the run at the command.
TEST_F(JournalDialogStepTest, ActionsThatCannotBeDoneFailTheRun)
{
    const struct
    {
        std::wstring step;
        std::string error;
    } cases[] = {
        {L"dialog RichTestDlg contains 没有的字 click okButton",
         "line 2: dialog RichTestDlg does not show \"没有的字\""},
        {L"dialog RichTestDlg click applyButton", "line 2: dialog RichTestDlg is still open after its step"},
        {L"dialog RichTestDlg click okButton click applyButton",
         "line 2: dialog RichTestDlg closed before the rest of its step"},
        {L"dialog RichTestDlg row rowsTable 3 click okButton",
         "line 2: dialog RichTestDlg has no table rowsTable with row 3"},
        {L"dialog RichTestDlg edit countBox x click okButton",
         "line 2: dialog RichTestDlg has no line edit countBox"},
        {L"dialog RichTestDlg value nameEdit 1 click okButton",
         "line 2: dialog RichTestDlg has no spin box nameEdit"},
        {L"dialog RichTestDlg check okButton on click okButton",
         "line 2: dialog RichTestDlg has no check box okButton"},
        {L"dialog RichTestDlg click 没有的按钮", "line 2: dialog RichTestDlg has no button 没有的按钮"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Records pile up over the cases, so only a count higher than this one shows that the
        // present case posted something, and that the last record is its own.
        const std::size_t before = m_notifications->Records().size();
        EXPECT_EQ(Run({c.step, L"command journalTestRichDialog"}), Outcome::Failed);
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(Error().rfind(c.error, 0), 0u) << Error();
        // Closed, so that the command went on: rejected, or accepted by the click before.
        ASSERT_GT(m_notifications->Records().size(), before);
        // Only the step that clicks okButton and then applyButton closes its dialog by accepting
        // it. The last record is compared, not the number of them, because the step that only
        // clicks applyButton posts "applied" before "closed 0".
        const bool accepted = c.error.find("closed before") != std::string::npos;
        EXPECT_EQ(m_notifications->Records().back().text, accepted ? L"closed 1" : L"closed 0");
    }
    // A box found by its class that does not show the text: rejected, so the question is answered no.
    EXPECT_EQ(Run({L"dialog class:QMessageBox contains 没有的字 reject", L"command journalTestQuestion"}),
              Outcome::Failed);
    EXPECT_EQ(Error().rfind("line 2: dialog class:QMessageBox does not show \"没有的字\"", 0), 0u) << Error();
    EXPECT_TRUE(Posted("question no"));
    // These are refused for their form, with no command in the run: no action at all, nothing that
    // could close the dialog, an action after reject, a state other than on or off, and a row that
    // is no number. A well-formed "row rowsTable 3" fails only when the dialog is there.
    const wchar_t* const badLines[] = {L"dialog RichTestDlg", L"dialog RichTestDlg contains x",
                                       L"dialog RichTestDlg reject click okButton",
                                       L"dialog RichTestDlg check flagBox maybe click okButton",
                                       L"dialog RichTestDlg row rowsTable x click okButton"};
    for (const wchar_t* line : badLines) {
        EXPECT_EQ(Run({line}), Outcome::BadJournal) << rask::StringUtil::ToString(line);
    }
}

TEST_F(JournalDialogStepTest, AnswerFolderTypesThePathOrCancels)
{
    std::filesystem::create_directories(TempPath() / "数据 夹");
    // Brought to Qt's form, with forward slashes and no redundant parts, to compare equal to the
    // path the dialog returns.
    const QString folder = QDir::cleanPath(QString::fromStdString((TempPath() / "数据 夹").string()));
    // The blank in the folder's name needs the quotes to stay one word. The relative name is
    // resolved against TempPath(), and each answer serves the next folder dialog.
    EXPECT_EQ(Run({L"answer folder \"数据 夹\"", L"command journalTestFolder", L"answer folder cancel",
                   L"command journalTestFolder"}),
              Outcome::Passed)
        << Error();
    EXPECT_TRUE(Posted("folder " + folder));
    EXPECT_TRUE(Posted("folder "));

    EXPECT_EQ(Run({L"answer folder 不存在", L"command journalTestFolder"}), Outcome::Failed);
    EXPECT_EQ(Error().rfind("line 2: answer folder: there is no folder ", 0), 0u) << Error();
    // Expected, never shown.
    EXPECT_EQ(Run({L"answer folder \"数据 夹\""}), Outcome::Failed);
    // An answer that no dialog used fails the run at its end, and the error names the awaited
    // dialog by its class.
    EXPECT_NE(Error().find("class:QFileDialog"), std::string::npos) << Error();
    // Without a path or "cancel" the line itself is malformed, so the outcome is BadJournal and
    // not Failed.
    EXPECT_EQ(Run({L"answer folder"}), Outcome::BadJournal);
}
