/*
 * Registers steps on a ModalDialogDriver, then enters exec(), whose event loop is where the driver
 * finds the dialog and runs the step. The order matters: exec() blocks, so a step must be
 * registered before it, and the outcome is read after it returns. The tests cover nested dialogs,
 * lookup by object name and by class, and the ways a wait can fail, seen through the step count,
 * Succeeded() and the failure text.
 */
#include "LinkTestSupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using rask::testing::ModalDialogDriver;

namespace {

constexpr int SHORT_TIMEOUT_MS = 150;

} // namespace

class ModalDialogDriverTest : public HostTest
{};

TEST_F(ModalDialogDriverTest, RunsTheStepOnTheNamedDialog)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("LinkModelDlg"));
    QWidget* seen = nullptr;
    ModalDialogDriver driver;
    // The step has to close the dialog itself; accept() here is what lets exec() below return
    // Accepted.
    driver.WhenShown(QStringLiteral("LinkModelDlg"), [&seen](QWidget* shown) {
        seen = shown;
        static_cast<QDialog*>(shown)->accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(driver.GetStepCount(), 1);
    EXPECT_TRUE(driver.Succeeded()) << FailureOf(driver);
}

TEST_F(ModalDialogDriverTest, ReachesADialogOpenedFromAStep)
{
    QDialog outer;
    outer.setObjectName(QStringLiteral("Outer"));
    auto* openInner = new QPushButton(QStringLiteral("打开"), &outer);
    // Declared after outer, so it is destroyed first and leaves outer's child list before outer
    // deletes its remaining children; the other order would delete a stack object.
    QDialog inner(&outer);
    inner.setObjectName(QStringLiteral("Inner"));
    // Neither Rejected (0) nor Accepted (1), so a leftover -1 would show that the inner exec() had
    // not returned.
    int innerResult = -1;
    QObject::connect(openInner, &QPushButton::clicked, [&]() { innerResult = inner.exec(); });

    std::vector<std::string> order;
    ModalDialogDriver driver;
    // This step is still on the stack while the Inner step runs, so the driver has to work inside
    // the nested event loop as well.
    driver.WhenShown(QStringLiteral("Outer"), [&](QWidget* dialog) {
        order.push_back("outer");
        // Returns once the inner dialog's own step has closed it.
        QTest::mouseClick(openInner, Qt::LeftButton);
        order.push_back("outer after inner");
        static_cast<QDialog*>(dialog)->reject();
    });
    driver.WhenShown(QStringLiteral("Inner"), [&](QWidget* dialog) {
        order.push_back("inner");
        static_cast<QDialog*>(dialog)->accept();
    });

    EXPECT_EQ(outer.exec(), QDialog::Rejected);
    EXPECT_EQ(innerResult, QDialog::Accepted);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer after inner"}));
    EXPECT_TRUE(driver.Succeeded()) << FailureOf(driver);
}

TEST_F(ModalDialogDriverTest, AClassExpectationTakesAnUnnamedBoxAndNoOtherUnnamedDialog)
{
    // An information box opened from inside a named dialog's step is reached as a nested step by its class.
    QDialog outer;
    outer.setObjectName(QStringLiteral("Outer"));
    auto* openBox = new QPushButton(QStringLiteral("确定"), &outer);
    QObject::connect(openBox, &QPushButton::clicked, [&outer]() {
        QMessageBox::information(&outer, QStringLiteral("tolv"), QStringLiteral("信息"), QMessageBox::Ok,
                                 QMessageBox::NoButton);
    });
    QString boxText;
    ModalDialogDriver driver;
    driver.WhenShown(QStringLiteral("Outer"), [&](QWidget* dialog) {
        QTest::mouseClick(openBox, Qt::LeftButton);
        static_cast<QDialog*>(dialog)->accept();
    });
    // The static information() call sets no object name on its box, which leaves the class as the
    // way to find it.
    driver.WhenShownOfClass(QStringLiteral("QMessageBox"), [&boxText](QWidget* box) {
        // Read now, because the box is gone once information() returns.
        boxText = static_cast<QMessageBox*>(box)->text();
        static_cast<QDialog*>(box)->accept();
    });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_EQ(boxText, QStringLiteral("信息"));
    EXPECT_TRUE(driver.Succeeded()) << FailureOf(driver);

    // An unnamed dialog of another class is not taken for the box.
    QDialog unnamed;
    bool stepRan = false;
    ModalDialogDriver other;
    other.WhenShownOfClass(
        QStringLiteral("QMessageBox"), [&stepRan](QWidget*) { stepRan = true; }, SHORT_TIMEOUT_MS);
    // Nothing in the test closes this dialog, so the return of exec() is the driver's time-out at
    // work.
    EXPECT_EQ(unnamed.exec(), QDialog::Rejected);
    EXPECT_FALSE(stepRan);
    EXPECT_NE(other.GetFailure().find(L"QMessageBox"), std::wstring::npos) << FailureOf(other);
}

TEST_F(ModalDialogDriverTest, TimeOutRejectsTheOpenDialogAndFails)
{
    QDialog other;
    other.setObjectName(QStringLiteral("OtherDlg"));
    bool stepRan = false;
    ModalDialogDriver driver;
    driver.WhenShown(
        QStringLiteral("LinkModelDlg"), [&stepRan](QWidget*) { stepRan = true; }, SHORT_TIMEOUT_MS);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(other.exec(), QDialog::Rejected);
    // Shows that the dialog with the wrong name was given the full wait rather than rejected on
    // sight.
    EXPECT_GE(clock.elapsed(), SHORT_TIMEOUT_MS);
    EXPECT_FALSE(stepRan);
    EXPECT_FALSE(driver.Succeeded());
    const std::wstring failure = driver.GetFailure();
    EXPECT_NE(failure.find(L"LinkModelDlg"), std::wstring::npos) << FailureOf(driver);
    EXPECT_NE(failure.find(L"OtherDlg"), std::wstring::npos) << FailureOf(driver);

    // Once failed, every modal dialog is closed, so that nothing after the failure waits either.
    QDialog next;
    next.setObjectName(QStringLiteral("LinkModelDlg"));
    EXPECT_EQ(next.exec(), QDialog::Rejected);
    EXPECT_FALSE(stepRan);
}

TEST_F(ModalDialogDriverTest, DialogLeftOpenByTheLastStepIsRejected)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("LinkModelDlg"));
    ModalDialogDriver driver;
    // The step runs and is counted, yet leaves the dialog open; after the time-out the driver
    // rejects it and reports a failure, with the step count still 1.
    driver.WhenShown(
        QStringLiteral("LinkModelDlg"), [](QWidget*) {}, SHORT_TIMEOUT_MS);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(driver.GetStepCount(), 1);
    EXPECT_FALSE(driver.Succeeded());
    EXPECT_NE(driver.GetFailure().find(L"still open"), std::wstring::npos) << FailureOf(driver);
}

TEST_F(ModalDialogDriverTest, ExpectedDialogNeverShownIsAFailure)
{
    ModalDialogDriver driver;
    // With nothing expected the driver counts as succeeded; one expectation still waiting turns
    // that to false at once, so ask after exec().
    EXPECT_TRUE(driver.Succeeded());
    driver.WhenShown(QStringLiteral("LinkModelDlg"), [](QWidget*) {});
    EXPECT_FALSE(driver.Succeeded());
    EXPECT_NE(driver.GetFailure().find(L"LinkModelDlg"), std::wstring::npos) << FailureOf(driver);
    EXPECT_EQ(driver.GetStepCount(), 0);
}
