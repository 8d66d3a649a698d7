#pragma once

#include "rask/IMainWindow.h"
#include "rask/IPropertyPanel.h"
#include "rask/ISelection.h"

namespace rask::host {

// The window registers itself; null when the host runs without one.
void SetMainWindow(IMainWindow* window);
void ResetUiServices();

} // namespace rask::host
