#pragma once

#include "rask/testing/DialogResponder.h"

#include <QPointer>
#include <QString>

#include <string>

class QWidget;

namespace tolvhost {

// The host's message boxes and file dialogs while tolvhost's window is open: real Qt dialogs over the
// window. A message box has the buttons asked for, and closing it (its close button, Escape) gives the
// stopping answer; the open and save dialogs are Qt's file dialogs.
class WindowDialogs
{
public:
    static const QString MessageBoxName;
    static const QString OpenDialogName;
    static const QString SaveDialogName;

    explicit WindowDialogs(QWidget* window);

    // One of these dialogs: what is done in it is recorded as its answer, not as widget steps.
    static bool IsHostDialog(const QWidget* window);

    static int ShowMessageBox(QWidget* parent, const std::wstring& title, const std::wstring& text,
                              int buttons, bool hostBox);
    static std::wstring ShowFileDialog(QWidget* parent, bool save, const std::wstring& title,
                                       const std::wstring& directory, const std::wstring& filter);

private:
    QPointer<QWidget> m_window;
    rask::testing::DialogResponderRegistration m_registration;
};

} // namespace tolvhost
