#pragma once

#include "TolvTestInteractionExport.h"

class QDialog;

namespace tolv {

// A title bar with the system menu and the close button only: no minimise, maximise or help button. A
// dialog with a Qt parent also keeps its dialog window type, without which Qt would make it a child
// widget with no title bar and no modality.
TOLVTESTINTERACTION_EXPORT void SetCloseOnlyTitleBar(QDialog* dialog);

} // namespace tolv
