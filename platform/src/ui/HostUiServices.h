#pragma once

#include "rask/IMainWindow.h"
#include "rask/IPropertyPanel.h"
#include "rask/ISelection.h"

#include <string>

namespace rask::host {

// The window registers itself; null when the host runs without one.
void SetMainWindow(IMainWindow* window);
// The user's choices in the property panel: another instance type of the shown element's family, or a
// value for a parameter of its instance type. The innermost running action of the current view that
// listens to the panel (an IPropertyPanelEventHandler) is told, behind the barrier like a view event.
// False, with error, when the panel offers no such choice.
bool ChoosePanelInstanceType(const std::wstring& typeName, std::wstring& error);
bool ChangePanelParameter(const std::wstring& key, const std::wstring& value, std::wstring& error);
void ResetUiServices();

} // namespace rask::host
