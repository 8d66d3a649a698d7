/*
 * Replaces all of a dialog's window flags with a fixed set, ignoring null; call it before showing
 * the dialog, because Qt hides a widget whose flags are set.
 */
#include "Dialog/DialogWindowFlags.h"

#include <QDialog>

namespace tolv {

void SetCloseOnlyTitleBar(QDialog* dialog)
{
    if (!dialog) {
        return;
    }
    Qt::WindowFlags flags = Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint;
    if (dialog->parentWidget()) {
        flags |= Qt::Dialog;
    }
    dialog->setWindowFlags(flags);
}

} // namespace tolv
