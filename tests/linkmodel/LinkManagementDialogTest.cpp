// VemLinkModelManagement: the link management dialog driven through its widgets, its buttons running the
// real link commands.
#include "LinkModelTestSupport.h"
#include "ka/KaTitleBar.h"
#include "rask/FilePath.h"
#include "rask/IDocument.h"
#include "rask/ILinkDocumentType.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::testing::HostTestApi;

namespace {

constexpr const wchar_t* kManagementCmd = L"VemLinkModelManagement";
// RunDialog waits for the dialog under this object name, so the form must keep it for the tests
// here to run.
const QString kManagementDialog = QStringLiteral("LinkModelManagementDlg");

// Finds the table by object name at each call. The helpers below dereference the result without a
// check, so the dialog passed in must hold a table of this name.
QTableWidget* Table(QWidget* dialog)
{
    return dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget_sorvane"));
}

QPushButton* Button(QWidget* dialog, const char* name)
{
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

QString Cell(QWidget* dialog, int row, int column)
{
    const QTableWidgetItem* item = Table(dialog)->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// Column 3 holds a widget set on the cell rather than an item, so Cell cannot read it. The cast
// gives null when the cell has no widget or one of another class.
QComboBox* PathTypeCombo(QWidget* dialog, int row)
{
    return qobject_cast<QComboBox*>(Table(dialog)->cellWidget(row, 3));
}

// Selects the row as a user would. An item view takes mouse events on its viewport, and
// visualItemRect answers in viewport coordinates, so both the target and the point come from
// there. The row needs an item in column 0.
void ClickRow(QWidget* dialog, int row)
{
    QTableWidget* table = Table(dialog);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 0)).center());
}

// Sends a real mouse click, so a disabled button does nothing. For reload, unload and delete a row
// must therefore be selected first.
void Click(QWidget* dialog, const char* button)
{
    QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
}

// Which of reload, unload and delete are enabled, in that order.
std::vector<bool> EnabledButtons(QWidget* dialog)
{
    return {Button(dialog, "btn_reload_sv")->isEnabled(), Button(dialog, "btn_unload_sv")->isEnabled(),
            Button(dialog, "btn_delete_sv")->isEnabled()};
}

// The state while no row is selected: right after opening, and again after a command has refilled
// the table.
const std::vector<bool> kNoButtons = {false, false, false};

// The working folder is the process's: put back whatever happens.
class WorkingFolderGuard
{
public:
    // Takes the folder at construction. The destructor also runs when an ASSERT leaves the test
    // early, so the folder does not stay changed for the tests that follow.
    WorkingFolderGuard() : m_previous(QDir::currentPath()) {}
    ~WorkingFolderGuard() { QDir::setCurrent(m_previous); }
    // A copy would set the folder a second time when it is destroyed, so copying is ruled out.
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

private:
    QString m_previous;
};

// Gives column 0 from top to bottom, so comparing the result checks the order of the rows as well
// as their names.
std::vector<QString> FileNames(QWidget* dialog)
{
    std::vector<QString> names;
    for (int row = 0; row < Table(dialog)->rowCount(); ++row) {
        names.push_back(Cell(dialog, row, 0));
    }
    return names;
}

} // namespace

// Starts each test with a host document already built and runs the management command on it. The
// command is modal, so the checks on the widgets run inside a step while Run is still in progress;
// what the step did to the document can be checked afterwards too.
class LinkManagementDialogTest : public LinkModelTest
{
protected:
    // The base goes first because it loads the add-in and writes the source model; BuildHost then
    // makes the document that the links are added to.
    void SetUp() override
    {
        LinkModelTest::SetUp();
        BuildHost();
    }

    // Runs the command; the step gets the dialog and must close it. The dialog's result is returned.
    int RunDialog(const std::function<void(QWidget*)>& step)
    {
        // QDialog::Rejected is 0 and Accepted is 1, so -1 remains recognisable as a dialog that
        // never reported finished.
        int result = -1;
        rask::testing::ModalDialogDriver driver;
        // The step has to be registered before Run, which does not return until the modal dialog
        // has closed.
        driver.WhenShown(kManagementDialog, [&](QWidget* dialog) {
            // Connected before the step runs, since the step's own closing click is what emits
            // finished.
            QObject::connect(qobject_cast<QDialog*>(dialog), &QDialog::finished,
                             [&result](int finished) { result = finished; });
            step(dialog);
        });
        EXPECT_TRUE(Run(kManagementCmd));
        // Checks what Run cannot tell: that the dialog really appeared and the step was carried
        // out.
        EXPECT_TRUE(driver.Succeeded()) << Utf8(driver.GetFailure());
        return result;
    }
    // Fills the step's checks in, then closes with OK.
    void Inspect(const std::function<void(QWidget*)>& checks)
    {
        // An ASSERT that fails inside the checks returns from the checks alone. The click on OK
        // still follows, so the modal dialog closes and the test does not hang.
        RunDialog([&](QWidget* dialog) {
            checks(dialog);
            Click(dialog, "pushButton_Ok");
        });
    }
};

TEST_F(LinkManagementDialogTest, ListsTheLinksWithAProjectSuffix)
{
    const std::wstring root = TempFile(L"links/");
    // No file is written for these names; the links are added without loading, and the list goes
    // by the name alone. "a.oxt.bak" ends in another suffix, "noext" has none, and the dot in
    // "dir.d/plain" belongs to the folder, so these three are left out. "A.VEM" shows that case
    // does not matter, "a.b.oxt" that the last suffix decides.
    for (const wchar_t* name :
         {L"a.vem", L"a.oxt.bak", L"A.VEM", L"noext", L"a.b.oxt", L"dir.d/plain", L"x.tolv"}) {
        ASSERT_NE(m_host->AddLinkType(root + name, true, false), nullptr) << Utf8(name);
    }
    Inspect([](QWidget* dialog) {
        // The four names that remain, in the order in which their links were added.
        EXPECT_EQ(FileNames(dialog),
                  (std::vector<QString>{QStringLiteral("a.vem"), QStringLiteral("A.VEM"),
                                        QStringLiteral("a.b.oxt"), QStringLiteral("x.tolv")}));
        EXPECT_EQ(Table(dialog)->columnCount(), 4);
    });
}

TEST_F(LinkManagementDialogTest, WithoutLinksTheTableIsEmptyWithItsHeaders)
{
    Inspect([](QWidget* dialog) {
        QTableWidget* table = Table(dialog);
        EXPECT_EQ(table->rowCount(), 0);
        const QStringList headers = {QStringLiteral("文件名称"), QStringLiteral("状态"),
                                     QStringLiteral("文件路径"), QStringLiteral("路径类型")};
        // Stops here on a different column count, because the loop dereferences a header item for
        // each expected column.
        ASSERT_EQ(table->columnCount(), headers.size());
        for (int column = 0; column < headers.size(); ++column) {
            EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers[column]);
            // The accessible description must carry the same text as the visible header.
            EXPECT_EQ(
                table->model()->headerData(column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
                headers[column]);
        }
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);
    });
}

TEST_F(LinkManagementDialogTest, StatesComeFromTheFileAndTheLoadAndSetTheButtons)
{
    const std::wstring goneLoadedPath = TempFile(L"models/gone.vem");
    // The file must exist while its link is being added and loaded; it is removed further down to
    // give a loaded link without a file.
    WriteModelFile(goneLoadedPath, kSourceMin, kSourceMax);
    ASSERT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
    const std::wstring unloadedPath = TempFile(L"models/unloaded.vem");
    WriteModelFile(unloadedPath, kSourceMin, kSourceMax);
    ASSERT_NE(m_host->AddLinkType(unloadedPath, true, false), nullptr);
    ASSERT_NE(m_host->AddLinkType(goneLoadedPath), nullptr);
    // Removed only after the load. The link keeps its loaded content, yet row 2 is expected as
    // missing: the absent file outweighs the load.
    std::filesystem::remove(rask::FilePath::ToFsPath(goneLoadedPath));
    // This file never existed and the link was never loaded, the second way to reach the missing
    // state.
    ASSERT_NE(m_host->AddLinkType(TempFile(L"models/never.vem"), true, false), nullptr);
    struct Row
    {
        QString state;
        std::vector<bool> buttons;
    };
    // Same order as the links were added: source, unloaded, gone, never. The flags stand for
    // reload, unload and delete, so a loaded link offers unload and delete, an unloaded one reload
    // and delete, and a missing one delete alone.
    const Row rows[] = {
        {QStringLiteral("已载入"), {false, true, true}},
        {QStringLiteral("已卸载"), {true, false, true}},
        {QStringLiteral("丢失"), {false, false, true}},
        {QStringLiteral("丢失"), {false, false, true}},
    };
    Inspect([&](QWidget* dialog) {
        // The expected rows are indexed with the table's row number, so the count has to match
        // before the loop.
        ASSERT_EQ(Table(dialog)->rowCount(), 4);
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);
        // Loaded, then unloaded, then the missing ones: unload and reload swap on the way.
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            ClickRow(dialog, row);
            EXPECT_EQ(Cell(dialog, row, 1), rows[row].state);
            EXPECT_EQ(EnabledButtons(dialog), rows[row].buttons);
        }
    });
}

TEST_F(LinkManagementDialogTest, ButtonsRunTheCommandsForTheRowAndRefillTheTable)
{
    rask::ILinkDocumentType* link = m_host->AddLinkType(m_sourcePath);
    const std::wstring otherPath = TempFile(L"models/other.vem");
    WriteModelFile(otherPath, kSourceMin, kSourceMax);
    rask::ILinkDocumentType* other = m_host->AddLinkType(otherPath);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(other, nullptr);
    // Kept as a value because the element is deleted below. Afterwards the pointer must not be
    // used, and only a lookup by id can show that the element is gone.
    const rask::ElementId otherId = other->GetElementId();
    Inspect([&](QWidget* dialog) {
        // Cancel at the confirmation: the table is filled again with nothing changed.
        m_responder->AnswerMessageBox(4, L"卸载链接");
        ClickRow(dialog, 0);
        Click(dialog, "btn_unload_sv");
        EXPECT_TRUE(link->IsLoaded());
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("已载入"));
        // Refilling the table drops the selection even after a cancel, which is why each button
        // click in this test has its own ClickRow before it.
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);

        // The same click with answer 1 instead of 4 confirms the box, and now the link is
        // unloaded.
        m_responder->AnswerMessageBox(1, L"卸载链接");
        ClickRow(dialog, 0);
        Click(dialog, "btn_unload_sv");
        EXPECT_FALSE(link->IsLoaded());
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("已卸载"));
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);

        // No answer is queued for the reload: it runs without a confirmation.
        ClickRow(dialog, 0);
        Click(dialog, "btn_reload_sv");
        EXPECT_TRUE(link->IsLoaded());
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("已载入"));
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);

        // Row 1 is the second link. Deleting it leaves the source link in row 0, which the file
        // names below confirm.
        m_responder->AnswerMessageBox(1, L"删除链接");
        ClickRow(dialog, 1);
        Click(dialog, "btn_delete_sv");
        EXPECT_EQ(Doc()->GetElement(otherId), nullptr);
        EXPECT_EQ(FileNames(dialog), std::vector<QString>{QStringLiteral("source.vem")});
        EXPECT_EQ(EnabledButtons(dialog), kNoButtons);
    });
    // The reload was the one undoable step.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    // Answers were queued for the cancelled unload, the confirmed unload and the delete. None left
    // over means that each of the three showed its box.
    EXPECT_EQ(m_responder->PendingCount(), 0);
}

// The path-type map lives for the whole process and is keyed by id alone: every check of it is here.
TEST_F(LinkManagementDialogTest, PathTypeFollowsThePathUntilChosenAndIsRemembered)
{
    // Relative link paths are shown as absolute against the working folder, so the test moves it
    // to its own temporary folder and needs it restored at the end.
    const WorkingFolderGuard guard;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdWString(TempFile(L""))));
    // Read back from Qt after the change, so that the expected paths are built on the same
    // spelling of the folder that Qt reports.
    const QString cwd = QDir::currentPath();
    // The detour through ".." must vanish in the table: "/models/../models/abs.vem" is expected
    // there as "/models/abs.vem".
    const std::wstring absolutePath = (cwd + QStringLiteral("/models/../models/abs.vem")).toStdWString();
    rask::ILinkDocumentType* relative = m_host->AddLinkType(L"models/rel.vem", true, false);
    rask::ILinkDocumentType* absolute = m_host->AddLinkType(absolutePath, true, false);
    ASSERT_NE(relative, nullptr);
    ASSERT_NE(absolute, nullptr);
    // The ids are copied out because they are compared again after ResetSession, when the elements
    // of this document can no longer be used.
    const rask::ElementId relativeId = relative->GetElementId();
    const rask::ElementId absoluteId = absolute->GetElementId();
    const QString relativeAsAbsolute = cwd + QStringLiteral("/models/rel.vem");
    Inspect([&](QWidget* dialog) {
        // Index 0 is relative and index 1 absolute. With nothing chosen yet, the form of the
        // link's path decides: "models/rel.vem" gives 0, the path under the working folder gives
        // 1.
        EXPECT_EQ(PathTypeCombo(dialog, 0)->currentIndex(), 0);
        EXPECT_EQ(Cell(dialog, 0, 2), QStringLiteral("models/rel.vem"));
        EXPECT_EQ(PathTypeCombo(dialog, 1)->currentIndex(), 1);
        EXPECT_EQ(Cell(dialog, 1, 2), cwd + QStringLiteral("/models/abs.vem"));
        EXPECT_EQ(Table(dialog)->item(1, 2)->toolTip(), Cell(dialog, 1, 2));

        QComboBox* combo = PathTypeCombo(dialog, 0);
        // One key press moves the combo from relative to absolute, and the path cell and its
        // tooltip must follow at once, before the dialog is closed.
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), QStringLiteral("绝对"));
        EXPECT_EQ(Cell(dialog, 0, 2), relativeAsAbsolute);
        EXPECT_EQ(Table(dialog)->item(0, 2)->toolTip(), relativeAsAbsolute);
    });
    // A second run of the command builds a new dialog, so the absolute type seen here was
    // remembered outside the first one.
    Inspect([&](QWidget* dialog) {
        EXPECT_EQ(PathTypeCombo(dialog, 0)->currentIndex(), 1);
        EXPECT_EQ(Cell(dialog, 0, 2), relativeAsAbsolute);
    });

    // Another document whose links get the same ids: the chosen type goes by id, and the types only shown
    // were never written (an absolute path under the id shown as relative stays absolute).
    HostTestApi::ResetSession();
    BuildHost();
    rask::ILinkDocumentType* sameIdAsRelative = nullptr;
    rask::ILinkDocumentType* sameIdAsAbsolute = nullptr;
    // Adds links until one gets the second remembered id. If the ids were 11 and 12, a link with
    // id 10 would be passed over, 11 kept as the first match, and 12 would end the loop.
    while (!sameIdAsAbsolute) {
        rask::ILinkDocumentType* link = m_host->AddLinkType(L"models/next.vem", true, false);
        ASSERT_NE(link, nullptr);
        // Ends the test if the ids run past the wanted one; without this the loop would go on
        // adding links forever.
        ASSERT_LE(link->GetElementId().AsInt64(), absoluteId.AsInt64());
        if (link->GetElementId() == relativeId) {
            sameIdAsRelative = link;
        } else if (link->GetElementId() == absoluteId) {
            sameIdAsAbsolute = link;
        }
    }
    ASSERT_NE(sameIdAsRelative, nullptr);
    Inspect([&](QWidget* dialog) {
        const int rows = Table(dialog)->rowCount();
        // Both rows - 1 and rows - 2 are used as row numbers, so at least two rows are needed.
        ASSERT_GE(rows, 2);
        // The last two rows are the links under the ids of the first document.
        EXPECT_EQ(PathTypeCombo(dialog, rows - 1)->currentIndex(), 0);
        // This path is relative as well, but its id carries the absolute type chosen in the first
        // document, so index 1 wins over the path's own form.
        EXPECT_EQ(PathTypeCombo(dialog, rows - 2)->currentIndex(), 1);
        EXPECT_EQ(Cell(dialog, rows - 2, 2), cwd + QStringLiteral("/models/next.vem"));
    });
}

TEST_F(LinkManagementDialogTest, FormTitleHeadersAndTabCaption)
{
    // Installed before the dialog is built. Texts that pass through the translator come back
    // marked, so an expectation with mark() proves a translated text and one without it a text
    // shown as it is.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    // Becomes the caption of the first tab, checked below without a mark.
    HostTestApi::SetApplicationType(L"试验类型");
    ASSERT_NE(m_host->AddLinkType(m_sourcePath), nullptr);
    ASSERT_NE(m_host->AddLinkType(TempFile(L"models/b.vem"), true, false), nullptr);
    Inspect([](QWidget* dialog) {
        // Object names paired with the class each must have. inherits also accepts a subclass, so
        // a widget may be specialised without breaking the test.
        const std::vector<std::pair<const char*, const char*>> parts = {
            {"LinkModelManagementDlg", "QDialog"}, {"verticalLayout_3", "QVBoxLayout"},
            {"dron_title", "KaTitleBar"},          {"verticalLayout_2", "QVBoxLayout"},
            {"tabWidget", "QTabWidget"},           {"tab_sorvane", "QWidget"},
            {"verticalLayout", "QVBoxLayout"},     {"tableWidget_sorvane", "QTableWidget"},
            {"horizontalLayout", "QHBoxLayout"},   {"btn_reload_sv", "QPushButton"},
            {"btn_unload_sv", "QPushButton"},      {"btn_delete_sv", "QPushButton"},
            {"horizontalLayout_2", "QHBoxLayout"}, {"pushButton_Ok", "QPushButton"},
            {"pushButton_Cancel", "QPushButton"},
        };
        for (const auto& part : parts) {
            SCOPED_TRACE(part.first);
            // findChild searches below the dialog and never returns the dialog itself, so its own
            // name is compared first.
            const QObject* object = dialog->objectName() == QLatin1String(part.first)
                                        ? dialog
                                        : dialog->findChild<QObject*>(QString::fromLatin1(part.first));
            ASSERT_NE(object, nullptr);
            EXPECT_TRUE(object->inherits(part.second));
        }
        const auto mark = [](const wchar_t* text) {
            return QString::fromStdWString(rask::testing::MarkingTranslator::Mark(text));
        };
        EXPECT_EQ(dialog->findChild<KaTitleBar*>(QStringLiteral("dron_title"))->text(), mark(L"链接管理"));
        EXPECT_EQ(dialog->windowTitle(), mark(L"Dialog"));
        EXPECT_EQ(Button(dialog, "btn_reload_sv")->text(), mark(L"重载"));
        EXPECT_EQ(Button(dialog, "pushButton_Cancel")->text(), mark(L"取消"));
        QTabWidget* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("试验类型"));

        QTableWidget* table = Table(dialog);
        EXPECT_TRUE(table->horizontalHeader()->font().bold());
        // 75 is QFont::Bold on the weight scale of Qt 5.
        EXPECT_EQ(table->horizontalHeader()->font().weight(), 75);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("文件名称"));
        // Row headers count from 0, so the first link is headed "0", both in the text and in the
        // accessible description.
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(table->verticalHeaderItem(row)->text(), QString::number(row));
            EXPECT_EQ(table->model()->headerData(row, Qt::Vertical, Qt::AccessibleDescriptionRole).toString(),
                      QString::number(row));
        }
        EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("已载入"));
        EXPECT_EQ(PathTypeCombo(dialog, 0)->itemText(0), QStringLiteral("相对"));
    });
    // The type was set through a static call and not on this test's document, so it is set back
    // before the test ends.
    HostTestApi::SetApplicationType(L"");
}

TEST_F(LinkManagementDialogTest, TitleBarCloseRejectsAndOkAndCancelClose)
{
    struct Case
    {
        const char* name;
        // The step handed to RunDialog; it has nothing to do but close the dialog in its own way.
        std::function<void(QWidget*)> close;
        int result;
    };
    const Case cases[] = {
        {"title bar",
         [](QWidget* dialog) {
             // The close button is a child of the title bar, so it is looked up from there.
             QTest::mouseClick(dialog->findChild<KaTitleBar*>(QStringLiteral("dron_title"))
                                   ->findChild<QToolButton*>(QStringLiteral("closeButton")),
                               Qt::LeftButton);
         },
         QDialog::Rejected},
        {"OK", [](QWidget* dialog) { Click(dialog, "pushButton_Ok"); }, QDialog::Accepted},
        {"Cancel", [](QWidget* dialog) { Click(dialog, "pushButton_Cancel"); }, QDialog::Rejected},
    };
    // The three cases share one host, so the command must also open again after each way of
    // closing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunDialog(c.close), c.result);
    }
}
