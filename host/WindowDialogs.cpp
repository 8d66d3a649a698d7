/*
 * Shows message boxes and file dialogs as modal Qt dialogs and turns the result into the host's
 * button flags or a path. The registration made in the constructor routes requests to the two
 * static show functions, and its callbacks hand the answer to the journal recorder before
 * returning it. The object names set on the dialogs tie them to IsHostDialog, by which the window
 * recorder leaves them alone.
 */
#include "WindowDialogs.h"

#include "rask/UiCommonDialog.h"
#include "rask/host/JournalRecorder.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace tolvhost {

namespace {

using rask::UiCommonDialog;

// The host's button flags and Qt's buttons, in the order the box shows them.
const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {UiCommonDialog::Ok, QMessageBox::Ok},
    {UiCommonDialog::Yes, QMessageBox::Yes},
    {UiCommonDialog::No, QMessageBox::No},
    {UiCommonDialog::Cancel, QMessageBox::Cancel},
};

// A host box is a warning whatever its buttons; otherwise Yes with No gives a question, and Ok
// with Cancel gives plain information.
QMessageBox::Icon IconOf(int buttons, bool hostBox)
{
    if (hostBox) {
        return QMessageBox::Warning;
    }
    return (buttons & UiCommonDialog::Yes) ? QMessageBox::Question : QMessageBox::Information;
}

} // namespace

const QString WindowDialogs::MessageBoxName = QStringLiteral("tolvhostMessageBox");
const QString WindowDialogs::OpenDialogName = QStringLiteral("tolvhostOpenFileDialog");
const QString WindowDialogs::SaveDialogName = QStringLiteral("tolvhostSaveFileDialog");

// While a journal is recorded, a person's answers are recorded before the step that asked, so that its
// replay answers the same; the host's own boxes are answered by the replay itself.
WindowDialogs::WindowDialogs(QWidget* window)
    : m_window(window),
      m_registration(
          [this](const std::wstring& title, const std::wstring& text, int buttons, bool hostBox) {
              const int answer = ShowMessageBox(m_window, title, text, buttons, hostBox);
              if (!hostBox) {
                  rask::host::JournalRecorder::AppendMessageBoxAnswer(answer, title);
              }
              return answer;
          },
          [this](bool save, const std::wstring& title, const std::wstring& directory,
                 const std::wstring& filter) {
              const std::wstring path = ShowFileDialog(m_window, save, title, directory, filter);
              // A cancelled dialog comes through here as well, so its empty path is recorded as
              // the answer.
              rask::host::JournalRecorder::AppendFileDialogAnswer(save, path);
              return path;
          })
{}

bool WindowDialogs::IsHostDialog(const QWidget* window)
{
    // A null window gives an empty name, which matches none of the three.
    const QString name = window ? window->objectName() : QString();
    return name == MessageBoxName || name == OpenDialogName || name == SaveDialogName;
}

int WindowDialogs::ShowMessageBox(QWidget* parent, const std::wstring& title, const std::wstring& text,
                                  int buttons, bool hostBox)
{
    QMessageBox box(IconOf(buttons, hostBox), QString::fromStdWString(title), QString::fromStdWString(text),
                    QMessageBox::NoButton, parent);
    // Set before exec, because the recorder's event filter tells the box by this name as soon as
    // events arrive.
    box.setObjectName(MessageBoxName);
    for (const auto& [flag, button] : kButtons) {
        if (buttons & flag) {
            box.addButton(button);
        }
    }
    // A box must have a button to be answered: OK, the answer it gives closed, too.
    if (box.buttons().isEmpty()) {
        box.addButton(QMessageBox::Ok);
    }
    // The flag that closing without a choice stands for; its button becomes the escape button only
    // if the box has it.
    const int stopping = rask::testing::DialogResponderRegistration::StoppingAnswer(buttons);
    for (const auto& [flag, button] : kButtons) {
        if (flag == stopping && box.button(button)) {
            box.setEscapeButton(box.button(button));
        }
    }
    box.exec();
    // Qt reports the escape button as clicked when the box was closed, so the loop below covers
    // that case; a result that matches no flag falls through to the stopping answer.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const auto& [flag, button] : kButtons) {
        if (button == clicked) {
            return flag;
        }
    }
    return stopping;
}

std::wstring WindowDialogs::ShowFileDialog(QWidget* parent, bool save, const std::wstring& title,
                                           const std::wstring& directory, const std::wstring& filter)
{
    QFileDialog dialog(parent, QString::fromStdWString(title), QString::fromStdWString(directory),
                       QString::fromStdWString(filter));
    dialog.setObjectName(save ? SaveDialogName : OpenDialogName);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet, opening may not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) {
        return std::wstring();
    }
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? std::wstring() : files.front().toStdWString();
}

} // namespace tolvhost
