#pragma once

#include "rask/testing/TestingExport.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace rask::testing {

// Drives the modal dialogs that the code under test opens with exec(). Each expected dialog is watched for
// by polling QApplication::activeModalWidget() from a timer while the dialog's own event loop runs; its
// step runs on the first modal widget with the expected object name. Expected dialogs are taken in the
// order given. If one does not appear within its time-out, or a dialog is still open a time-out after the
// last step ran, the driver records a failure and rejects every modal dialog it sees from then on, so that
// exec() returns and the test never hangs.
//
//     ModalDialogDriver driver;
//     driver.WhenShown("LinkModelDlg", [](QWidget* dialog) { ... }, 2000);
//     dialog.exec();
//     EXPECT_TRUE(driver.Succeeded()) << ToString(driver.GetFailure());
class RASK_TESTING_EXPORT ModalDialogDriver
{
public:
    using Step = std::function<void(QWidget* dialog)>;
    static constexpr int DEFAULT_TIMEOUT_MS = 5000;

    ModalDialogDriver();
    ~ModalDialogDriver();
    ModalDialogDriver(const ModalDialogDriver&) = delete;
    ModalDialogDriver& operator=(const ModalDialogDriver&) = delete;

    // objectName may be "class:NAME" for a dialog without an object name, such as a QMessageBox: the
    // first modal widget of that class or of one derived from it.
    void WhenShown(const QString& objectName, Step step, int timeoutMs = DEFAULT_TIMEOUT_MS);
    // The first modal widget of the class or of one derived from it ("QMessageBox"), whatever its object
    // name.
    void WhenShownOfClass(const QString& className, Step step, int timeoutMs = DEFAULT_TIMEOUT_MS);

    // Every expected dialog was shown and no failure was recorded.
    bool Succeeded() const;
    // Empty when succeeded; otherwise the first failure, or the dialogs that were never shown.
    std::wstring GetFailure() const;
    // Steps run so far.
    int GetStepCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace rask::testing
