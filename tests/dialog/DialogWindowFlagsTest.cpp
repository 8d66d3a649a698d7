/*
 * Shows a dialog modally, once with a parent and once without, and checks that
 * SetCloseOnlyTitleBar leaves it a modal window of its own with a close button and no minimize,
 * maximize or help button.
 */
#include "Dialog/DialogWindowFlags.h"
#include "DialogTestSupport.h"

#include <QDialog>

#include <memory>

using rask::testing::ModalDialogDriver;

using DialogWindowFlagsTest = HostTest;

TEST_F(DialogWindowFlagsTest, TheDialogIsAModalWindowWithOnlyTheCloseButtonWithOrWithoutAParent)
{
    for (const bool parented : {false, true}) {
        SCOPED_TRACE(parented ? "parented" : "parentless");
        QWidget parent;
        QDialog dialog(parented ? &parent : nullptr);
        dialog.setObjectName(QStringLiteral("FlagsDialog"));
        tolv::SetCloseOnlyTitleBar(&dialog);
        // A child widget's exec() shows nothing modal and would never return.
        ASSERT_TRUE(dialog.isWindow());

        // Filled in while the dialog is up, because activeModalWidget() no longer names it once
        // exec() has returned.
        bool window = false;
        bool modal = false;
        Qt::WindowFlags flags;
        ModalDialogDriver driver;
        // Queued before exec(), which blocks until the callback rejects the dialog.
        driver.WhenShown(QStringLiteral("FlagsDialog"), [&](QWidget* shown) {
            window = shown->isWindow();
            modal = QApplication::activeModalWidget() == shown;
            flags = shown->windowFlags();
            static_cast<QDialog*>(shown)->reject();
        });
        dialog.exec();
        EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
        EXPECT_TRUE(window);
        EXPECT_TRUE(modal);
        for (const Qt::WindowType hint :
             {Qt::WindowCloseButtonHint, Qt::CustomizeWindowHint, Qt::WindowSystemMenuHint}) {
            // testFlag compares the hint's own bits, so further flags on the window do not disturb
            // the check.
            EXPECT_TRUE(flags.testFlag(hint)) << hint;
        }
        for (const Qt::WindowType hint :
             {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint}) {
            EXPECT_FALSE(flags.testFlag(hint)) << hint;
        }
    }
}
