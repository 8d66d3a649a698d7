/*
 * Drives the host's real main window with Qt mouse, key and menu events and checks what reaches
 * the canvas, the commands and the journal. Each test registers small commands under its own ids,
 * rebuilds the menu and triggers the items; the commands and their actions write what they saw
 * into variables of the test. Modal dialogs are answered by handlers that must be in place before
 * the trigger, which does not return while a dialog is open. The recording tests write a journal
 * by hand, then replay it in a fresh session and compare the effects.
 */
#include "HostTest.h"
#include "JournalRunner.h"
#include "MainWindow.h"

#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICanvas.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IJournalValidator.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IMainWindow.h"
#include "rask/JournalUtils.h"
#include "rask/IUiView.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "rask/Vector3d.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/host/JournalRecorder.h"
#include "rask/testing/AddinLoader.h"
#include "rask/testing/ModalDialogDriver.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/TolvCommandBase.h"

#include <QAction>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QImage>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using rask::Vector3d;

namespace {

// Colours are written without alpha, to match what PixelAt returns.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBoxEdge = 0x404040;

// Drops the alpha byte, so an opaque white of 0xFFFFFFFF compares equal to kWhite. The point must
// lie inside the image.
QRgb PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// What the test action saw.
struct Seen
{
    // World positions, as the action received them.
    std::vector<Vector3d> clicks;
    std::vector<int> keys;
    int moves = 0;
    // Values the tool dialog's button confirmed.
    std::vector<double> values;
    // Owned here so that the modeless dialog outlives the command call that made it.
    std::unique_ptr<QDialog> toolDialog;
};

// Asks for a point; after a click asks for the second one; ends on Enter.
class TwoPointAction final : public rask::ActionBase
{
public:
    // Keeps a reference, so the Seen must outlive the action.
    explicit TwoPointAction(Seen& seen) : m_seen(seen) {}
    // The prompt is what the main window shows in its status bar while the action runs.
    void InitAction(rask::IUiView*) override { SetPromptMessage(L"请点击第一点"); }
    bool OnMovePoint(rask::IUiView*, const Vector3d&) override
    {
        ++m_seen.moves;
        return true;
    }
    bool OnLButtonDown(rask::IUiView*, const Vector3d& pos) override
    {
        m_seen.clicks.push_back(pos);
        SetPromptMessage(L"请点击第二点");
        return true;
    }
    bool OnKeyDown(rask::IUiView*, int key) override
    {
        m_seen.keys.push_back(key);
        // 13 is how Enter arrives. Any other key, 27 for Escape included, is recorded and the
        // action goes on.
        if (key == 13) {
            MarkFinishStatus(rask::ActionFinishStatus::Finished);
        }
        return true;
    }

private:
    Seen& m_seen;
};

// The command stays registered after its test, while the Seen it refers to does not. That works
// because no other test runs this id.
class TwoPointCommand final : public rask::CommandBase
{
public:
    TwoPointCommand(const std::wstring& id, Seen& seen) : rask::CommandBase(id), m_seen(seen) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<TwoPointAction>(m_seen));
    }

private:
    Seen& m_seen;
};

// Shows a modeless tool window with a value box and a button that confirms the value.
class ToolDialogCommand final : public rask::CommandBase
{
public:
    ToolDialogCommand(const std::wstring& id, Seen& seen) : rask::CommandBase(id), m_seen(seen) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Assigning a new dialog destroys the one from an earlier run.
        m_seen.toolDialog = std::make_unique<QDialog>();
        QDialog* dialog = m_seen.toolDialog.get();
        // The object names matter: the journal addresses widgets by them, as in
        // "WindowTestToolDlg/valueBox", and a replay has to find the same ones.
        dialog->setObjectName(QStringLiteral("WindowTestToolDlg"));
        auto* box = new QDoubleSpinBox(dialog);
        box->setObjectName(QStringLiteral("valueBox"));
        box->setGeometry(10, 10, 120, 24);
        auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
        ok->setObjectName(QStringLiteral("okButton"));
        ok->setGeometry(10, 50, 80, 24);
        Seen* seen = &m_seen;
        // With the dialog as context the connection ends when the dialog is destroyed, and box is
        // its child, so neither pointer is used too late.
        QObject::connect(ok, &QPushButton::clicked, dialog,
                         [seen, box]() { seen->values.push_back(box->value()); });
        dialog->show();
        // No action is returned, so nothing stays on the action stack while the tool window is
        // open.
        return {};
    }

private:
    Seen& m_seen;
};

// A read error is reported by EXPECT and the function still returns what it has, so callers check
// the line count before they index.
std::vector<std::string> ReadJournalLines(const std::filesystem::path& journal)
{
    std::vector<std::wstring> lines;
    std::wstring error;
    EXPECT_TRUE(rask::host::JournalRecorder::ReadLines(journal, lines, error))
        << rask::StringUtil::ToString(error);
    std::vector<std::string> result;
    for (const std::wstring& line : lines) {
        result.push_back(rask::StringUtil::ToString(line));
    }
    return result;
}

// Asks the host for a message box or a file dialog, as the add-in does, and keeps the answer.
class AskCommand final : public rask::CommandBase
{
public:
    // Chooses which of the three host dialogs ExecuteCommand asks for.
    enum class What
    {
        Box,
        Open,
        Save
    };
    // buttons matters only for What::Box; the file dialog cases pass 0. The answer is kept by
    // reference and must still exist whenever the command runs, the replay included.
    AskCommand(const std::wstring& id, What what, int buttons, std::wstring& answer)
        : rask::CommandBase(id), m_what(what), m_buttons(buttons), m_answer(answer)
    {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        using rask::UiCommonDialog;
        if (m_what == What::Box) {
            // A box answer is stored as its number in text, so that one string can hold any of the
            // three kinds of answer.
            m_answer = std::to_wstring(UiCommonDialog::ShowMessageBox(L"窗口提问", L"继续吗？", m_buttons));
        } else if (m_what == What::Open) {
            m_answer = UiCommonDialog::ShowOpenFileDialog(L"打开", L"", L"文本 (*.txt)");
        } else {
            m_answer = UiCommonDialog::ShowSaveFileDialog(L"保存", L"", L"文本 (*.txt)");
        }
        return {};
    }

private:
    What m_what;
    int m_buttons;
    std::wstring& m_answer;
};

// A validator that says it made its output and writes nothing, and a command that makes its point.
class NoOutputValidator final : public rask::IJournalValidator
{
public:
    // PointCommand asks for its validator by this same name, so the two strings must stay equal.
    std::wstring GetName() const override { return L"窗口测试验证器"; }
    std::wstring GetDescription() const override { return L""; }
    void SetValidatorInput(const std::wstring&) override {}
    std::wstring GetValidatorInput() const override { return L""; }
    // Claims success without creating the file. This is the contradiction that makes the point
    // impossible to record.
    bool GenerateOutputResult(const std::wstring&) override { return true; }
    bool Compare(const std::wstring&, const std::wstring&, std::wstring&) override { return true; }
};

class PointCommand final : public rask::CommandBase
{
public:
    explicit PointCommand(const std::wstring& id) : rask::CommandBase(id) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // Makes one validation point each time the command runs.
        rask::JournalUtils::LogOrCompareCustomValidator(L"窗口测试验证器", L"输入");
        return {};
    }
};

class DisabledCommand final : public rask::CommandBase
{
public:
    explicit DisabledCommand(const std::wstring& id) : rask::CommandBase(id) {}
    // Lets the menu test see a greyed item whatever the state of the session.
    bool IsEnabled() const override { return false; }
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return {}; }
};

// Enabled while a document is active; counts its runs.
class DocumentCommand final : public tolv::TolvCommandBase
{
public:
    DocumentCommand(const std::wstring& id, int& runs) : tolv::TolvCommandBase(id, false), m_runs(runs) {}
    // True while the fixture's document is open and false after ResetSession, which lets a test
    // change the answer after the menu was built.
    bool IsEnabledImpl() const override { return rask::CmdStatusUtils::IsInDocumentEnvironment(); }
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        // The count shows whether a trigger really reached the command.
        ++m_runs;
        return {};
    }

private:
    int& m_runs;
};

// Asking whether it is enabled throws while the flag it was given is set.
class QuestionThrowingCommand final : public rask::CommandBase
{
public:
    // The flag is held by reference, so the test can switch the throwing off after registration.
    QuestionThrowingCommand(const std::wstring& id, const bool& throws)
        : rask::CommandBase(id), m_throws(throws)
    {}
    bool IsEnabled() const override
    {
        // Read on each question, not once, so building a menu later finds the current value.
        if (m_throws) {
            throw std::runtime_error("问启用坏了");
        }
        return true;
    }
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return {}; }

private:
    const bool& m_throws;
};

// The manager keeps commands for the process: each test registers ids of its own.
std::wstring TestCommandId(const std::wstring& stem)
{
    // Works only while a test is running, as there is no current test info outside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Gives, for example, "windowTest.EscapeReachesTheActionAsKey27.twoPoints". Tests that loop
    // over cases pass a different stem for each one.
    return L"windowTest." + rask::StringUtil::ToWString(std::string(info->name())) + L"." + stem;
}

// Finds an item by its text, which is the command's id, and returns null when there is none. Look
// the item up again after RebuildCommandMenu.
QAction* MenuAction(QMenu* menu, const std::wstring& id)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromStdWString(id)) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// A box from (-1000, -500) to (1000, 500) in a plan view, shown in the host's main window.
class MainWindowTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"窗口测试");
        m_scene->AddBoxElement(L"盒子", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               Vector3d(-1000, -500, 0), Vector3d(1000, 500, 100));
        // Made after the scene, so that there is already a view for the window to show.
        m_window = std::make_unique<tolvhost::MainWindow>();
        m_window->resize(640, 520);
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes before the session it displays. A test may have reset it already, and
        // then this does nothing.
        m_window.reset();
        HostTest::TearDown();
        m_scene.reset();
    }
    tolvhost::CanvasWidget* Canvas() const { return m_window->GetCanvasWidget(); }
    QString Status() const { return m_window->statusBar()->currentMessage(); }
    // Uses the view's present size and camera, so a result is out of date once the window is
    // resized. Tests use the pixels directly as canvas widget coordinates.
    QPoint ScreenOf(const Vector3d& world) const
    {
        int x = 0;
        int y = 0;
        rask::testing::EventDriver(m_scene->GetView()).WorldToScreen(world, x, y);
        return QPoint(x, y);
    }

    // The window closed, every document too, then the journal replayed by tolvhost's runner.
    void ReplayInAFreshSession(const std::filesystem::path& journal)
    {
        // From here on Canvas() and Status() must not be used, as m_window is null. The commands
        // stay registered, and that is how the journal can run them again.
        m_window.reset();
        rask::testing::HostTestApi::ResetSession();
        std::ostringstream out;
        tolvhost::JournalRunner runner(out);
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EQ(runner.RunFile(journal), tolvhost::JournalRunner::Outcome::Passed)
            << rask::StringUtil::ToString(runner.GetError()) << "\n"
            << out.str();
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<tolvhost::MainWindow> m_window;
};

TEST_F(MainWindowTest, IsTheHostsMainWindow)
{
    ASSERT_NE(rask::IMainWindow::GetMainWindow(), nullptr);
    EXPECT_EQ(rask::IMainWindow::GetMainWindow()->GetQWidget(), m_window.get());
    // Destroying the window also withdraws it as the host's main window.
    m_window.reset();
    EXPECT_EQ(rask::IMainWindow::GetMainWindow(), nullptr);
}

TEST_F(MainWindowTest, CanvasFollowsTheWidgetAndPaintsTheBoxWhereTheCameraPutsIt)
{
    // The size is first compared before any resize, so the canvas must have taken the widget's
    // size when the window was shown.
    rask::ICanvas* canvas = m_scene->GetView()->GetCanvas();
    EXPECT_EQ(canvas->GetWidth(), Canvas()->width());
    EXPECT_EQ(canvas->GetHeight(), Canvas()->height());

    const QImage image = Canvas()->grab().toImage();
    const std::wstring file = TempFile(L"window.png");
    // The image goes through a PNG file and back. The format is lossless, so the exact colour
    // checks below still hold.
    ASSERT_TRUE(image.save(QString::fromStdWString(file), "PNG"));
    const QImage saved(QString::fromStdWString(file));
    // Equal sizes let widget coordinates serve as pixel coordinates in the image.
    ASSERT_EQ(saved.size(), Canvas()->size());

    // A picture of the same size filled with the corner pixel; the saved one differs from it as
    // soon as something is drawn elsewhere.
    QImage uniform(saved.size(), saved.format());
    uniform.fill(saved.pixel(0, 0));
    EXPECT_NE(saved, uniform) << "the canvas shows something";

    // The box spans x from -1000 to 1000 and y from -500 to 500. So x = -1000 is on its left edge,
    // x = -1300 is 300 units outside it, and y = -800 is 300 units below it.
    const QPoint centre = ScreenOf(Vector3d(0, 0, 0));
    const QPoint left = ScreenOf(Vector3d(-1000, 0, 0));
    const QPoint outside = ScreenOf(Vector3d(-1300, 0, 0));
    const QPoint below = ScreenOf(Vector3d(0, -800, 0));
    EXPECT_NE(PixelAt(saved, centre.x(), centre.y()), kWhite) << "inside the box";
    EXPECT_EQ(PixelAt(saved, left.x(), left.y()), kBoxEdge) << "the box's left edge";
    EXPECT_EQ(PixelAt(saved, outside.x(), outside.y()), kWhite) << "left of the box";
    EXPECT_EQ(PixelAt(saved, below.x(), below.y()), kWhite) << "below the box";
    EXPECT_EQ(PixelAt(saved, 5, 5), kWhite) << "background";

    // A larger window gives a larger canvas, the box still where the camera puts it.
    m_window->resize(900, 700);
    // Delivers events still waiting in Qt's queue, so that the layout has settled before the sizes
    // are compared.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(canvas->GetWidth(), Canvas()->width());
    EXPECT_EQ(canvas->GetHeight(), Canvas()->height());
    const QImage larger = Canvas()->grab().toImage();
    ASSERT_EQ(larger.size(), Canvas()->size());
    // Computed again, because the resize moved the box to other pixels.
    const QPoint movedLeft = ScreenOf(Vector3d(-1000, 0, 0));
    EXPECT_EQ(PixelAt(larger, movedLeft.x(), movedLeft.y()), kBoxEdge);
}

TEST_F(MainWindowTest, CommandMenuListsTheRegisteredCommands)
{
    Seen seen;
    const std::wstring enabledId = TestCommandId(L"twoPoints");
    const std::wstring disabledId = TestCommandId(L"disabled");
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    ASSERT_TRUE(manager->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<TwoPointCommand>(enabledId, seen))));
    ASSERT_TRUE(manager->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<DisabledCommand>(disabledId))));
    // The commands were registered after the window built its menu, so they appear only after a
    // rebuild.
    m_window->RebuildCommandMenu();

    QMenu* menu = m_window->GetCommandMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("命令"));
    // The list also holds commands left by tests that ran earlier in the process, so the menu is
    // compared with the manager's list and not with a fixed count.
    const std::vector<std::wstring> ids = manager->GetCommandIds();
    // Checked before the loop, which indexes the menu by the position of each id.
    ASSERT_EQ(menu->actions().size(), static_cast<int>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(menu->actions()[static_cast<int>(i)]->text(), QString::fromStdWString(ids[i]));
    }
    ASSERT_NE(MenuAction(menu, enabledId), nullptr);
    ASSERT_NE(MenuAction(menu, disabledId), nullptr);
    EXPECT_TRUE(MenuAction(menu, enabledId)->isEnabled());
    EXPECT_FALSE(MenuAction(menu, disabledId)->isEnabled());
}

TEST_F(MainWindowTest, MenuItemOfACommandDisabledSinceTheMenuWasBuiltRunsNothing)
{
    int runs = 0;
    const std::wstring id = TestCommandId(L"document");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<DocumentCommand>(id, runs))));
    m_window->RebuildCommandMenu();
    QAction* item = MenuAction(m_window->GetCommandMenu(), id);
    ASSERT_NE(item, nullptr);
    // Enabled, because the fixture's document is active when the menu is built.
    ASSERT_TRUE(item->isEnabled());

    // Takes the document away without rebuilding the menu, so the item still looks enabled.
    rask::testing::HostTestApi::ResetSession();
    // Qt lets the trigger through because the item itself is enabled; the command's state has to
    // be asked again at this point.
    item->trigger();

    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(m_notifications->Contains(rask::NotificationType::Warning, L"命令未启用，没有运行：" + id));
    // Only a rebuild brings the item's look up to date.
    m_window->RebuildCommandMenu();
    EXPECT_FALSE(MenuAction(m_window->GetCommandMenu(), id)->isEnabled());
}

TEST_F(MainWindowTest, ACommandThatCannotSayWhetherItIsEnabledIsGreyedAndTheOthersAreOffered)
{
    // Registered for the process: it throws only while this test runs.
    static bool s_throws = false;
    // The flag is static because the command keeps a reference to it and later tests build menus
    // that ask this command too. A local variable would be gone by then.
    s_throws = true;
    const std::wstring throwing = TestCommandId(L"throwing");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest",
        rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<QuestionThrowingCommand>(throwing, s_throws))));
    int runs = 0;
    // Registered after the throwing command, to show that building the menu goes on past it.
    const std::wstring after = TestCommandId(L"after");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<DocumentCommand>(after, runs))));

    // The window builds its menu as it is made.
    std::unique_ptr<tolvhost::MainWindow> window;
    // The exception has to be caught while the menu is being built, not leave the constructor.
    // This second window exists beside m_window.
    EXPECT_NO_THROW(window = std::make_unique<tolvhost::MainWindow>());
    // Switched off as soon as the menu is built, so that nothing later in the process meets the
    // exception.
    s_throws = false;
    ASSERT_NE(window, nullptr);
    QAction* greyed = MenuAction(window->GetCommandMenu(), throwing);
    QAction* offered = MenuAction(window->GetCommandMenu(), after);
    ASSERT_NE(greyed, nullptr);
    ASSERT_NE(offered, nullptr);
    EXPECT_FALSE(greyed->isEnabled());
    EXPECT_TRUE(offered->isEnabled());
    // The warning names the command by its id and carries the exception's text.
    EXPECT_TRUE(
        m_warnings->Contains(L"Qt事件 MetaCall（QObject \"" + throwing + L"\"）抛出异常：问启用坏了"));
    // The item is not just listed: it still runs its command.
    offered->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, MouseAndKeysDriveTheChosenCommandsActionAndTheStatusBarShowsItsPrompt)
{
    Seen seen;
    const std::wstring id = TestCommandId(L"twoPoints");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<TwoPointCommand>(id, seen))));
    m_window->RebuildCommandMenu();
    // No action is running yet, so there is no prompt.
    EXPECT_EQ(Status(), QString());

    QAction* item = MenuAction(m_window->GetCommandMenu(), id);
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Used only to read the action depth; the events themselves go through the Qt widget.
    rask::testing::EventDriver driver(m_scene->GetView());
    ASSERT_EQ(driver.GetActionDepth(), 1);
    EXPECT_EQ(Status(), QStringLiteral("请点击第一点"));

    const QPoint target = ScreenOf(Vector3d(500, 200, 0));
    QTest::mouseMove(Canvas(), target);
    // Only that a move arrived is checked, because the number of move events is not fixed.
    EXPECT_GT(seen.moves, 0);
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, target);
    ASSERT_EQ(seen.clicks.size(), 1u);
    // The target was rounded to a whole pixel, so the point comes back near (500, 200) and not
    // exactly on it.
    EXPECT_NEAR(seen.clicks[0].X(), 500.0, 10.0);
    EXPECT_NEAR(seen.clicks[0].Y(), 200.0, 10.0);
    EXPECT_EQ(Status(), QStringLiteral("请点击第二点"));

    QTest::keyClick(Canvas(), Qt::Key_A);
    QTest::keyClick(Canvas(), Qt::Key_Return);
    // A letter keeps Qt's key code, while Return is turned into 13, the value TwoPointAction ends
    // on.
    EXPECT_EQ(seen.keys, (std::vector<int>{Qt::Key_A, 13}));
    EXPECT_EQ(driver.GetActionDepth(), 0);
    // The prompt goes away with the action.
    EXPECT_EQ(Status(), QString());
}

TEST_F(MainWindowTest, EscapeReachesTheActionAsKey27)
{
    Seen seen;
    const std::wstring id = TestCommandId(L"twoPoints");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<TwoPointCommand>(id, seen))));
    // Runs the command through the manager, as the menu plays no part in this test.
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
    QTest::keyClick(Canvas(), Qt::Key_Escape);
    // The action gets 27, not Qt's own code for the key. TwoPointAction only records it.
    EXPECT_EQ(seen.keys, (std::vector<int>{27}));
}

// The host's message boxes are real boxes over the window with the buttons asked for; one closed without
// a button gives the stopping answer.
TEST_F(MainWindowTest, MessageBoxesAreRealBoxesOverTheWindow)
{
    using rask::UiCommonDialog;
    // The three ways a person can get rid of a box.
    enum class Close
    {
        Click,
        Escape,
        CloseButton
    };
    const struct
    {
        const char* name;
        int buttons;
        Close close;
        // Used only by the rows that click; the others put NoButton here.
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {"yes clicked", UiCommonDialog::Yes | UiCommonDialog::No, Close::Click, QMessageBox::Yes,
         UiCommonDialog::Yes},
        {"cancel clicked", UiCommonDialog::Ok | UiCommonDialog::Cancel, Close::Click, QMessageBox::Cancel,
         UiCommonDialog::Cancel},
        {"yes/no escaped", UiCommonDialog::Yes | UiCommonDialog::No, Close::Escape, QMessageBox::NoButton,
         UiCommonDialog::No},
        {"yes/no/cancel closed", UiCommonDialog::Yes | UiCommonDialog::No | UiCommonDialog::Cancel,
         Close::CloseButton, QMessageBox::NoButton, UiCommonDialog::Cancel},
        {"ok escaped", UiCommonDialog::Ok, Close::Escape, QMessageBox::NoButton, UiCommonDialog::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring answer;
        // The case name is part of the id, so each round registers a command of its own, tied to
        // its own answer variable.
        const std::wstring id = TestCommandId(rask::StringUtil::ToWString(c.name));
        ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
            L"WindowTest", rask::OwnerPtr<rask::ICommand>(
                               rask::MakeOwner<AskCommand>(id, AskCommand::What::Box, c.buttons, answer))));
        m_window->RebuildCommandMenu();
        // Collects the title, the text and then one entry for each button.
        QStringList shown;
        bool overTheWindow = false;
        rask::testing::ModalDialogDriver driver;
        // Set up before the trigger: the box is modal, so trigger() returns only after this
        // handler has closed it.
        driver.WhenShown(QStringLiteral("tolvhostMessageBox"), [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // An ASSERT in the handler leaves only the handler; the checks after the trigger still
            // run.
            ASSERT_NE(box, nullptr);
            overTheWindow = box->parentWidget() == m_window.get();
            shown << box->windowTitle() << box->text();
            for (QAbstractButton* button : box->buttons()) {
                shown << QString::number(box->standardButton(button));
            }
            if (c.close == Close::Click) {
                box->button(c.click)->click();
            } else if (c.close == Close::Escape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                // Closes the box as its window button would, without choosing an answer.
                box->close();
            }
        });
        MenuAction(m_window->GetCommandMenu(), id)->trigger();
        EXPECT_TRUE(driver.Succeeded()) << rask::StringUtil::ToString(driver.GetFailure());
        // In the cases without a click the stopping answer is Cancel if offered, else No, else Ok.
        EXPECT_EQ(answer, std::to_wstring(c.answer));
        EXPECT_TRUE(overTheWindow);
        // At least title, text and one button, so the two indexes below are valid.
        ASSERT_GE(shown.size(), 3);
        EXPECT_EQ(shown[0], QStringLiteral("窗口提问"));
        EXPECT_EQ(shown[1], QStringLiteral("继续吗？"));
        // One bit is set per button asked for: Yes, No and Cancel give 3, and shown then has 5
        // entries, of which 2 are not buttons.
        EXPECT_EQ(shown.size() - 2, __builtin_popcount(static_cast<unsigned>(c.buttons)));
    }
    // Nothing went to the scripted answers of the test.
    EXPECT_TRUE(m_responder->Records().empty());
}

// The host's open and save dialogs are Qt's file dialogs over the window.
TEST_F(MainWindowTest, FileDialogsAreRealDialogsOverTheWindow)
{
    const std::filesystem::path existing = TempPath() / "已有 文件.txt";
    // Creates the file and closes it at the end of the statement, so that the open dialog has
    // something to accept.
    std::ofstream(existing) << "x";
    // Not created, since a save dialog must also take a name that does not exist.
    const std::filesystem::path fresh = TempPath() / "新 文件.txt";
    const struct
    {
        const char* name;
        AskCommand::What what;
        QString dialogName;
        // An empty path means that this case cancels the dialog.
        std::filesystem::path typed;
    } cases[] = {
        {"open", AskCommand::What::Open, QStringLiteral("tolvhostOpenFileDialog"), existing},
        {"open cancelled", AskCommand::What::Open, QStringLiteral("tolvhostOpenFileDialog"), {}},
        {"save", AskCommand::What::Save, QStringLiteral("tolvhostSaveFileDialog"), fresh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A starting value no case expects, so that the empty answer of the cancelled dialog must
        // have been written by the command.
        std::wstring answer = L"untouched";
        const std::wstring id = TestCommandId(rask::StringUtil::ToWString(c.name));
        ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
            L"WindowTest",
            rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<AskCommand>(id, c.what, 0, answer))));
        m_window->RebuildCommandMenu();
        rask::testing::ModalDialogDriver driver;
        driver.WhenShown(c.dialogName, [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->parentWidget(), m_window.get());
            if (c.typed.empty()) {
                dialog->reject();
                return;
            }
            // The name Qt gives the line edit in its own file dialog. A native system dialog would
            // not have this child.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromStdString(c.typed.string()));
            // Return in the name field accepts the dialog, as a person typing a path would.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        MenuAction(m_window->GetCommandMenu(), id)->trigger();
        EXPECT_TRUE(driver.Succeeded()) << rask::StringUtil::ToString(driver.GetFailure());
        // The empty path of the cancelled case turns into an empty answer here.
        EXPECT_EQ(answer, rask::StringUtil::ToWString(c.typed.string()));
    }
    EXPECT_TRUE(m_responder->Records().empty());
}

// What is done in the window lands in a journal that replays to the same effects: the document as it
// was, the view's size, the commands, the view's events and a modeless window's value and button.
TEST_F(MainWindowTest, RecordsAJournalThatReplaysToTheSameEffects)
{
    Seen seen;
    const std::wstring pointsId = TestCommandId(L"twoPoints");
    const std::wstring toolId = TestCommandId(L"tool");
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    ASSERT_TRUE(manager->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<TwoPointCommand>(pointsId, seen))));
    ASSERT_TRUE(manager->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<ToolDialogCommand>(toolId, seen))));
    m_window->RebuildCommandMenu();

    // The folder has a space and a dollar sign in its name and is not created by the test, so
    // StartRecording has to cope with both.
    const std::filesystem::path journal = TempPath() / "by hand $1" / "session.journal";
    std::wstring error;
    ASSERT_TRUE(m_window->StartRecording(journal, error)) << rask::StringUtil::ToString(error);
    EXPECT_TRUE(m_window->IsRecording());

    MenuAction(m_window->GetCommandMenu(), pointsId)->trigger();
    const QPoint target = ScreenOf(Vector3d(500, 200, 0));
    QTest::mouseMove(Canvas(), target);
    QTest::mouseClick(Canvas(), Qt::LeftButton, Qt::NoModifier, target);
    // Ends the action, so that the tool command starts with none running.
    QTest::keyClick(Canvas(), Qt::Key_Return);
    ASSERT_EQ(seen.clicks.size(), 1u);

    MenuAction(m_window->GetCommandMenu(), toolId)->trigger();
    // The pointers below come from this dialog, so it has to exist before they are looked up.
    ASSERT_TRUE(seen.toolDialog);
    auto* box = seen.toolDialog->findChild<QDoubleSpinBox*>(QStringLiteral("valueBox"));
    // Selects the old value, so that the typed digits replace it and are not added to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0.25"));
    QTest::mouseClick(seen.toolDialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    ASSERT_EQ(seen.values, (std::vector<double>{0.25}));
    // Kept now, because the replay destroys the window.
    const int width = Canvas()->width();
    const int height = Canvas()->height();
    // The journal is read only after the recording has stopped.
    m_window->StopRecording();
    EXPECT_FALSE(m_window->IsRecording());

    const std::vector<std::string> lines = ReadJournalLines(journal);
    // Three lines at the start and six at the end are checked. The number of moves in between may
    // vary, so only the total's lower bound is fixed.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "document open session-start.tolv");
    EXPECT_EQ(lines[1], "view size " + std::to_string(width) + " " + std::to_string(height));
    EXPECT_EQ(lines[2], "command " + rask::StringUtil::ToString(pointsId));
    // The click is recorded in canvas pixels, not in world units.
    const std::string at = std::to_string(target.x()) + " " + std::to_string(target.y());
    // Counted from the end, to skip however many move lines there are.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"down " + at, "up " + at, "key enter",
                                              "command " + rask::StringUtil::ToString(toolId),
                                              "widget WindowTestToolDlg/valueBox value 0.25",
                                              "widget WindowTestToolDlg/okButton click"}));

    // Replayed in a fresh session: the same world point, key and value.
    const std::vector<Vector3d> recordedClicks = seen.clicks;
    // Clears the results in place. The registered commands refer to this same variable, so the
    // replay fills it again; the recorded tool dialog is destroyed as well.
    seen = Seen();
    ASSERT_NO_FATAL_FAILURE(ReplayInAFreshSession(journal));
    ASSERT_EQ(seen.clicks.size(), 1u);
    // Exact equality is meant: the same pixel, view size and document must give the same world
    // point.
    EXPECT_EQ(seen.clicks[0].X(), recordedClicks[0].X());
    EXPECT_EQ(seen.clicks[0].Y(), recordedClicks[0].Y());
    EXPECT_EQ(seen.keys, (std::vector<int>{13}));
    EXPECT_EQ(seen.values, (std::vector<double>{0.25}));
    // Made without a view, as the one in m_scene was closed with the old session; the driver has
    // to find the replayed one.
    rask::testing::EventDriver driver;
    ASSERT_NE(driver.GetView(), nullptr);
    // The replay restored the recorded view size, without which the pixel would mean another world
    // point.
    EXPECT_EQ(driver.GetView()->GetCanvas()->GetWidth(), width);
    seen.toolDialog.reset();
}

// A person's answers to the host's dialogs are recorded before the step that asked, and the replay gives
// the commands the same answers.
TEST_F(MainWindowTest, RecordsTheAnswersToItsDialogsBeforeTheStepsThatAsked)
{
    using rask::UiCommonDialog;
    std::wstring boxAnswer;
    std::wstring openAnswer;
    const std::wstring boxId = TestCommandId(L"box");
    const std::wstring openId = TestCommandId(L"open");
    rask::ICommandManager* manager = rask::ICommandManager::Get();
    ASSERT_TRUE(manager->RegisterCommand(
        L"WindowTest",
        rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<AskCommand>(
            boxId, AskCommand::What::Box, UiCommonDialog::Yes | UiCommonDialog::No, boxAnswer))));
    ASSERT_TRUE(
        manager->RegisterCommand(L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<AskCommand>(
                                                    openId, AskCommand::What::Open, 0, openAnswer))));
    m_window->RebuildCommandMenu();
    const std::filesystem::path folder = TempPath() / "answers";
    // Placed below the journal's folder, so that the path can be recorded relative to it.
    const std::filesystem::path data = folder / "data" / "输入 1.txt";
    std::filesystem::create_directories(data.parent_path());
    std::ofstream(data) << "x";
    const std::filesystem::path journal = folder / "answers.journal";
    std::wstring error;
    ASSERT_TRUE(m_window->StartRecording(journal, error)) << rask::StringUtil::ToString(error);

    rask::testing::ModalDialogDriver driver;
    // Both handlers are set before the first trigger; each one waits for the dialog with its own
    // name.
    driver.WhenShown(QStringLiteral("tolvhostMessageBox"), [](QWidget* widget) {
        qobject_cast<QMessageBox*>(widget)->button(QMessageBox::Yes)->click();
    });
    driver.WhenShown(QStringLiteral("tolvhostOpenFileDialog"), [&](QWidget* widget) {
        auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QString::fromStdString(data.string()));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    MenuAction(m_window->GetCommandMenu(), boxId)->trigger();
    MenuAction(m_window->GetCommandMenu(), openId)->trigger();
    ASSERT_TRUE(driver.Succeeded()) << rask::StringUtil::ToString(driver.GetFailure());
    m_window->StopRecording();
    // The number of the Yes button, as AskCommand stores it.
    EXPECT_EQ(boxAnswer, L"2");
    EXPECT_EQ(openAnswer, rask::StringUtil::ToWString(data.string()));

    const std::vector<std::string> lines = ReadJournalLines(journal);
    // Two opening lines, then an answer and a command for each of the two dialogs.
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<std::string> steps(lines.begin() + 2, lines.end());
    // Each answer stands before its command, because a replay needs it ready when the command
    // asks. The file path is relative to the journal, with forward slashes and in quotes.
    EXPECT_EQ(steps, (std::vector<std::string>{"answer box yes 窗口提问",
                                               "command " + rask::StringUtil::ToString(boxId),
                                               "answer open \"data/输入 1.txt\"",
                                               "command " + rask::StringUtil::ToString(openId)}));

    // Emptied, so that the values checked next can only come from the replay. It adds no handlers,
    // since the journal supplies the answers.
    boxAnswer.clear();
    openAnswer.clear();
    ASSERT_NO_FATAL_FAILURE(ReplayInAFreshSession(journal));
    EXPECT_EQ(boxAnswer, L"2");
    EXPECT_EQ(openAnswer, rask::StringUtil::ToWString(data.string()));
}

// A validation point that cannot be recorded stops the recording, and the window says why.
TEST_F(MainWindowTest, APointThatCannotBeRecordedStopsTheRecording)
{
    // Has to exist while the command runs, because PointCommand refers to it only by name.
    const NoOutputValidator validator;
    const std::wstring id = TestCommandId(L"point");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"WindowTest", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<PointCommand>(id))));
    m_window->RebuildCommandMenu();
    std::wstring error;
    ASSERT_TRUE(m_window->StartRecording(TempPath() / "stopped.journal", error))
        << rask::StringUtil::ToString(error);

    QString shown;
    rask::testing::ModalDialogDriver driver;
    // Expects the window's own message about the stopped recording, which appears while the
    // command is being triggered.
    driver.WhenShown(QStringLiteral("tolvhostMessageBox"), [&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    MenuAction(m_window->GetCommandMenu(), id)->trigger();
    EXPECT_TRUE(driver.Succeeded()) << rask::StringUtil::ToString(driver.GetFailure());
    // Recording ended by itself; StopRecording was not called.
    EXPECT_FALSE(m_window->IsRecording());
    // The expected file name is built from the journal's name and the number of the point:
    // stopped.journal and point 1 give stopped_1.xml.
    EXPECT_EQ(
        shown,
        QStringLiteral("日志记录已停止，因为有一个验证点无法记录：\nvalidation point 1 \"窗口测试验证器\" "
                       "\"输入\" was not recorded: the validator wrote no file for validator/stopped_1.xml"));
    const std::vector<std::string> lines = ReadJournalLines(TempPath() / "stopped.journal");
    ASSERT_FALSE(lines.empty());
    // The command itself was written, but no line follows it for the point that failed.
    EXPECT_EQ(lines.back(), "command " + rask::StringUtil::ToString(id));
}

// The add-in's "VemClearLinkModel" from the menu: its confirmation is a real box over the window, Escape
// keeps the link, OK deletes it.
TEST_F(MainWindowTest, ClearingTheLinksIsConfirmedInARealBox)
{
    // An empty result means success; otherwise it is the error text. Joining the macro to a wide
    // literal makes the whole path wide.
    ASSERT_EQ(rask::testing::AddinLoader::LoadAndInitialize(L"" TOLV_ADDIN_PATH), L"");
    const std::wstring linkedPath = TempFile(L"linked.vem");
    {
        rask::testing::SceneBuilder source(L"链接源");
        source.AddBoxElement(L"源墙", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                             Vector3d(0, 0, 0), Vector3d(100, 100, 100));
        std::wstring error;
        ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(source.GetDocument(), linkedPath, error));
        // The source is saved and closed before it is linked, so the link is made from the file
        // and not from an open document.
        ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(source.GetDocument()));
    }
    ASSERT_NE(m_scene->AddLinkType(linkedPath), nullptr);
    // Needed because the add-in's commands arrived after the window had built its menu.
    m_window->RebuildCommandMenu();
    QAction* clear = MenuAction(m_window->GetCommandMenu(), L"VemClearLinkModel");
    ASSERT_NE(clear, nullptr);
    // Counted afresh at each call, so the same lambda serves both rounds.
    const auto linkCount = [this] {
        return m_scene->GetDocument()
            ->GetElementsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)
            .size();
    };

    // Escape has to come first: it leaves the link in place for the second round, which deletes
    // it.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Escape");
        QStringList shown;
        rask::testing::ModalDialogDriver driver;
        driver.WhenShown(QStringLiteral("tolvhostMessageBox"), [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            shown << box->windowTitle() << box->text();
            if (confirm) {
                box->button(QMessageBox::Ok)->click();
            } else {
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        // The same item serves both rounds, as the menu is not rebuilt in between.
        clear->trigger();
        EXPECT_TRUE(driver.Succeeded()) << rask::StringUtil::ToString(driver.GetFailure());
        EXPECT_EQ(shown, (QStringList{QStringLiteral("删除链接"),
                                      QStringLiteral("删除的链接将无法使用撤销/重做恢复")}));
        EXPECT_EQ(linkCount(), confirm ? 0u : 1u);
        // Notifications add up over the rounds, so this is another reason for the refusing round
        // to come first.
        EXPECT_EQ(m_notifications->Contains(rask::NotificationType::Information, L"删除链接模型成功"),
                  confirm);
    }
    // The add-in's question went to the real box and not to the scripted responder.
    EXPECT_TRUE(m_responder->Records().empty());
}
