/*
 * Drives the placement dialog with synthetic key and mouse events while it is shown modally, and
 * compares the type it returns with the type it was given. All tests but one go through Exec(),
 * which builds the dialog, lets a ModalDialogDriver run the test's step inside exec(), and copies
 * the outcome before the dialog is destroyed. A step therefore reads widgets while they exist and
 * must end by closing the dialog. Rows map to types by index: 0 is AutoOriginToOrigin, 1
 * ManualCenterAtPoint, 2 AutoCenterToCenter and 3 ManualOriginAtPoint.
 */
#include "LinkTestSupport.h"

#include "Link/VemLinkSorvaneModelDlg.h"
#include "Link/VemLinkTypes.h"
#include "ka/KaStyleSheetHelper.h"
#include "ka/KaTitleBar.h"
#include "rask/testing/Recorders.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

using rask::testing::MarkingTranslator;
using rask::testing::ModalDialogDriver;
using vem::SvLinkSorvaneModelDlg;

namespace {

const QString DIALOG_NAME = QStringLiteral("LinkModelDlg");
// Indexed by row, so the order here is the order the combo box must show.
const QString ROW_TEXTS[] = {
    QStringLiteral("自动-原点到原点"),
    QStringLiteral("手动-中心"),
    QStringLiteral("自动-中心到中心(默认选项)"),
    QStringLiteral("手动-原点"),
};

// findChild searches the whole subtree and gives null when no child has both the name and the type
// T; callers that use the result directly rely on the widget being there.
template <typename T>
T* Part(QWidget* dialog, const char* objectName)
{
    return dialog->findChild<T*>(QString::fromLatin1(objectName));
}

QComboBox* Combo(QWidget* dialog)
{
    return Part<QComboBox>(dialog, "comboBox");
}

// Picks a row with the keyboard the way a user does on the closed list: Home, then Down.
void PickRow(QWidget* dialog, int row)
{
    QComboBox* combo = Combo(dialog);
    // Home makes the start independent of the current row: row 2 is Home, Down, Down, and row 0 is
    // Home alone. The rows passed on the way become current for a moment, so the dialog sees those
    // changes too.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < row; ++i) {
        QTest::keyClick(combo, Qt::Key_Down);
    }
}

void ClickOk(QWidget* dialog)
{
    QTest::mouseClick(Part<QPushButton>(dialog, "okButton"), Qt::LeftButton);
}

struct Outcome
{
    int result = -1;
    int placementType = -1;
    int stepCount = 0;
};

} // namespace

class SvLinkSorvaneModelDlgTest : public HostTest
{
protected:
    // Shows a dialog for the type modally and runs the step on it while exec() runs.
    Outcome Exec(int placementType, const std::function<void(QWidget* dialog)>& step)
    {
        SvLinkSorvaneModelDlg dialog(placementType, nullptr);
        ModalDialogDriver driver;
        // Registered before exec() blocks. The driver was created after the dialog, so it is
        // destroyed first and does not outlive it.
        driver.WhenShown(DIALOG_NAME, step);
        Outcome outcome;
        outcome.result = dialog.exec();
        // Read whatever the result was, so after a rejection too.
        outcome.placementType = dialog.GetPlacementType();
        outcome.stepCount = driver.GetStepCount();
        // Fails the calling test when the dialog did not appear or the step left it open.
        EXPECT_TRUE(driver.Succeeded()) << FailureOf(driver);
        return outcome;
    }
};

TEST_F(SvLinkSorvaneModelDlgTest, GivenTypeSelectsItsRowAndOkReturnsIt)
{
    struct Case
    {
        int placementType;
        int shownRow;
    };
    // The second value is the row shown on opening. AutoBySharedCoordinates, 99 and -1 have no row
    // of their own and fall back to row 2, yet an untouched OK must hand back the given value: 99
    // shows row 2 and returns 99, not AutoCenterToCenter.
    const Case cases[] = {
        {vem::AutoOriginToOrigin, 0},
        {vem::AutoCenterToCenter, 2},
        {vem::AutoBySharedCoordinates, 2},
        {vem::ManualOriginAtPoint, 3},
        {vem::ManualCenterAtPoint, 1},
        {99, 2},
        {-1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placementType);
        int shownRow = -1;
        const Outcome outcome = Exec(c.placementType, [&shownRow](QWidget* dialog) {
            // Taken before OK, since Exec() destroys the dialog before it returns.
            shownRow = Combo(dialog)->currentIndex();
            ClickOk(dialog);
        });
        EXPECT_EQ(outcome.stepCount, 1);
        EXPECT_EQ(shownRow, c.shownRow);
        EXPECT_EQ(outcome.result, QDialog::Accepted);
        // A type without a row of its own comes back unchanged when the user does not choose.
        EXPECT_EQ(outcome.placementType, c.placementType);
    }
}

TEST_F(SvLinkSorvaneModelDlgTest, PickedRowGivesItsType)
{
    struct Case
    {
        int givenType;
        // Picked in order; must not be empty, because back() is taken below.
        std::vector<int> pickedRows;
        int expectedType;
    };
    // The last row picked decides. For 99 with {0, 2} the dialog opens on row 2, Home takes it to
    // row 0, then Home, Down, Down brings it back to row 2; the result is AutoCenterToCenter,
    // where an untouched dialog would have returned 99.
    const Case cases[] = {
        {vem::AutoCenterToCenter, {0}, vem::AutoOriginToOrigin},
        {vem::AutoCenterToCenter, {1}, vem::ManualCenterAtPoint},
        {vem::AutoCenterToCenter, {3}, vem::ManualOriginAtPoint},
        {vem::AutoOriginToOrigin, {2}, vem::AutoCenterToCenter},
        {vem::AutoBySharedCoordinates, {1}, vem::ManualCenterAtPoint},
        // Shown on row 2 already: choosing another row and coming back is a choice of row 2.
        {99, {0, 2}, vem::AutoCenterToCenter},
        {vem::ManualCenterAtPoint, {3, 0}, vem::AutoOriginToOrigin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.givenType);
        int finalRow = -1;
        const Outcome outcome = Exec(c.givenType, [&](QWidget* dialog) {
            for (int row : c.pickedRows) {
                PickRow(dialog, row);
            }
            finalRow = Combo(dialog)->currentIndex();
            ClickOk(dialog);
        });
        EXPECT_EQ(finalRow, c.pickedRows.back());
        EXPECT_EQ(outcome.result, QDialog::Accepted);
        EXPECT_EQ(outcome.placementType, c.expectedType);
    }
}

TEST_F(SvLinkSorvaneModelDlgTest, EnterPressesTheDefaultOkButton)
{
    const Outcome outcome = Exec(vem::AutoCenterToCenter, [](QWidget* dialog) {
        EXPECT_TRUE(Part<QPushButton>(dialog, "okButton")->isDefault());
        // The key goes to the dialog, not the button: QDialog itself turns Return into a click on
        // its default button, hence the isDefault() check first.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(outcome.placementType, vem::AutoCenterToCenter);
}

TEST_F(SvLinkSorvaneModelDlgTest, TitleBarCloseAndCancelReject)
{
    struct Case
    {
        const char* name;
        // Used as the step of Exec(), so it has to close the dialog.
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"title bar close button",
         [](QWidget* dialog) {
             auto* titleBar = Part<KaTitleBar>(dialog, "dron_title");
             QTest::mouseClick(titleBar->findChild<QToolButton*>(QStringLiteral("closeButton")),
                               Qt::LeftButton);
         }},
        {"cancel button",
         [](QWidget* dialog) {
             QTest::mouseClick(Part<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Exec(vem::AutoCenterToCenter, c.close);
        EXPECT_EQ(outcome.result, QDialog::Rejected);
    }
}

TEST_F(SvLinkSorvaneModelDlgTest, DraggingTheTitleBarMovesTheDialog)
{
    QPoint start;
    QPoint afterFirst;
    QPoint afterSecond;
    const Outcome outcome = Exec(vem::AutoCenterToCenter, [&](QWidget* dialog) {
        auto* titleBar = Part<KaTitleBar>(dialog, "dron_title");
        start = dialog->pos();
        // Each later point is this press point plus an offset, in global coordinates, because
        // local ones shift as soon as the dialog moves.
        const QPoint press = titleBar->mapToGlobal(QPoint(60, 15));
        SendMouse(titleBar, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // A move event changes no button, so the button is NoButton while the held left button
        // stays in the buttons mask.
        SendMouse(titleBar, QEvent::MouseMove, press + QPoint(30, 12), Qt::NoButton, Qt::LeftButton);
        afterFirst = dialog->pos();
        SendMouse(titleBar, QEvent::MouseMove, press + QPoint(20, 40), Qt::NoButton, Qt::LeftButton);
        afterSecond = dialog->pos();
        SendMouse(titleBar, QEvent::MouseButtonRelease, press + QPoint(20, 40), Qt::LeftButton, Qt::NoButton);
        ClickOk(dialog);
    });
    EXPECT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(afterFirst, start + QPoint(30, 12));
    // Offsets count from the press, not from the previous move: (30, 12) followed by (20, 40) ends
    // at start + (20, 40), not start + (50, 52).
    EXPECT_EQ(afterSecond, start + QPoint(20, 40));
}

TEST_F(SvLinkSorvaneModelDlgTest, FormHasItsNamesSizesAndTexts)
{
    // Checked while the dialog is shown, when the layouts have placed their widgets and
    // isVisible() can be true.
    const Outcome outcome = Exec(vem::AutoCenterToCenter, [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), DIALOG_NAME);
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Equal size, minimum and maximum pin the dialog at 285 by 146; the title bar below spans
        // the same 285.
        EXPECT_EQ(dialog->size(), QSize(285, 146));
        EXPECT_EQ(dialog->minimumSize(), QSize(285, 146));
        EXPECT_EQ(dialog->maximumSize(), QSize(285, 146));
        EXPECT_EQ(dialog->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(dialog->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_FALSE(static_cast<QDialog*>(dialog)->isSizeGripEnabled());
        EXPECT_EQ(dialog->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(dialog->palette().color(QPalette::Active, QPalette::Window), QColor(240, 240, 240));
        EXPECT_EQ(dialog->palette().color(QPalette::Disabled, QPalette::Base), QColor(240, 240, 240));
        EXPECT_EQ(dialog->font().family(), QStringLiteral("微软雅黑"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dialog"));
        EXPECT_EQ(dialog->property("use_dron_title"), QVariant(true));
        EXPECT_EQ(dialog->styleSheet(), KaStyleSheetHelper::Instance()->GetCurrentStyleData());

        auto* titleBar = Part<KaTitleBar>(dialog, "dron_title");
        // A failed ASSERT leaves just this lambda, so the closing reject() is skipped and ending
        // exec() is left to the driver's time-out.
        ASSERT_NE(titleBar, nullptr);
        EXPECT_EQ(titleBar->parentWidget(), dialog);
        EXPECT_EQ(titleBar->geometry(), QRect(0, 0, 285, 35));
        EXPECT_EQ(titleBar->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        EXPECT_EQ(titleBar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(titleBar->text(), QStringLiteral("链接NYR文件"));
        EXPECT_FALSE(titleBar->isIconVisible());
        EXPECT_FALSE(titleBar->isMinButtonVisible());
        EXPECT_FALSE(titleBar->isMaxButtonVisible());
        EXPECT_TRUE(titleBar->findChild<QToolButton*>(QStringLiteral("closeButton"))->isVisible());

        struct Area
        {
            const char* widget;
            const char* layout;
            QRect geometry;
        };
        for (const Area& area : {Area{"layoutWidget", "horizontalLayout", QRect(20, 50, 241, 32)},
                                 Area{"layoutWidget1", "horizontalLayout_2", QRect(20, 100, 251, 27)}}) {
            SCOPED_TRACE(area.widget);
            auto* widget = Part<QWidget>(dialog, area.widget);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), area.geometry);
            auto* layout = qobject_cast<QHBoxLayout*>(widget->layout());
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(layout->objectName(), QString::fromLatin1(area.layout));
            EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        }

        auto* label = Part<QLabel>(dialog, "label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget(), Part<QWidget>(dialog, "layoutWidget"));
        EXPECT_EQ(label->text(), QStringLiteral("定位"));
        EXPECT_EQ(label->font().family(), QStringLiteral("微软雅黑"));
        EXPECT_EQ(label->font().pointSize(), 10);

        QComboBox* combo = Combo(dialog);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->size(), QSize(170, 30));
        // Fatal, because the loop would read past the end of ROW_TEXTS if the combo box had more
        // rows.
        ASSERT_EQ(combo->count(), static_cast<int>(std::size(ROW_TEXTS)));
        for (int row = 0; row < combo->count(); ++row) {
            EXPECT_EQ(combo->itemText(row), ROW_TEXTS[row]) << row;
        }
        EXPECT_EQ(combo->currentIndex(), 2);

        struct Button
        {
            const char* name;
            QString text;
            bool isDefault;
        };
        for (const Button& expected : {Button{"okButton", QStringLiteral("确定"), true},
                                       Button{"cancelButton", QStringLiteral("取消"), false}}) {
            SCOPED_TRACE(expected.name);
            auto* button = Part<QPushButton>(dialog, expected.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->parentWidget(), Part<QWidget>(dialog, "layoutWidget1"));
            EXPECT_EQ(button->size(), QSize(75, 25));
            EXPECT_EQ(button->text(), expected.text);
            EXPECT_EQ(button->isDefault(), expected.isDefault);
        }

        // Expanding space, OK, Cancel, then a fixed gap at the right.
        QLayout* buttons = Part<QWidget>(dialog, "layoutWidget1")->layout();
        // Spacers count as layout items, so two buttons and two spacers make four; spacerItem()
        // gives null for an item that holds a widget.
        ASSERT_EQ(buttons->count(), 4);
        QSpacerItem* left = buttons->itemAt(0)->spacerItem();
        QSpacerItem* right = buttons->itemAt(3)->spacerItem();
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(left->sizeHint(), QSize(40, 20));
        EXPECT_EQ(left->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        EXPECT_EQ(right->sizeHint(), QSize(5, 20));
        EXPECT_EQ(right->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(buttons->itemAt(1)->widget(), Part<QPushButton>(dialog, "okButton"));
        EXPECT_EQ(buttons->itemAt(2)->widget(), Part<QPushButton>(dialog, "cancelButton"));

        static_cast<QDialog*>(dialog)->reject();
    });
    EXPECT_EQ(outcome.stepCount, 1);
}

TEST_F(SvLinkSorvaneModelDlgTest, NotModalUntilExecAndTakesTheCurrentTheme)
{
    const QString saved = KaStyleSheetHelper::Instance()->GetCurrentStyleData();
    const QString theme = QStringLiteral("QDialog { background-color: #fafafa; }");
    KaStyleSheetHelper::Instance()->SetCurrentStyleData(theme);
    SvLinkSorvaneModelDlg dialog(vem::AutoCenterToCenter, nullptr);
    // Put back before the first check, so a failure cannot leave the theme to other tests. It also
    // proves that the dialog took the style at construction: the current style is the saved one
    // again, yet the dialog still holds theme.
    KaStyleSheetHelper::Instance()->SetCurrentStyleData(saved);
    // exec() is what makes a QDialog modal; this one is never shown, so no driver is needed.
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.styleSheet(), theme);
}

TEST_F(SvLinkSorvaneModelDlgTest, ShowsEveryTextThroughTheModuleTranslator)
{
    // Created before Exec() builds the dialog and kept until the test ends, so it is in place
    // whenever a text is looked up.
    const MarkingTranslator translator(L"TolvTestInteraction");
    const auto marked = [](const QString& text) {
        return QString::fromStdWString(MarkingTranslator::Mark(text.toStdWString()));
    };
    const Outcome outcome = Exec(vem::AutoCenterToCenter, [&marked](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), marked(QStringLiteral("Dialog")));
        EXPECT_EQ(Part<KaTitleBar>(dialog, "dron_title")->text(), marked(QStringLiteral("链接NYR文件")));
        EXPECT_EQ(Part<QLabel>(dialog, "label")->text(), marked(QStringLiteral("定位")));
        QComboBox* combo = Combo(dialog);
        ASSERT_EQ(combo->count(), static_cast<int>(std::size(ROW_TEXTS)));
        for (int row = 0; row < combo->count(); ++row) {
            EXPECT_EQ(combo->itemText(row), marked(ROW_TEXTS[row])) << row;
        }
        EXPECT_EQ(Part<QPushButton>(dialog, "okButton")->text(), marked(QStringLiteral("确定")));
        EXPECT_EQ(Part<QPushButton>(dialog, "cancelButton")->text(), marked(QStringLiteral("取消")));
        // Translated texts do not change what the rows mean.
        PickRow(dialog, 1);
        ClickOk(dialog);
    });
    EXPECT_EQ(outcome.result, QDialog::Accepted);
    EXPECT_EQ(outcome.placementType, vem::ManualCenterAtPoint);
}
