#pragma once

#include "rask/IMainWindow.h"
#include "rask/IPropertyPanel.h"
#include "rask/ISelection.h"
#include "rask/host/HostExport.h"

#include <functional>
#include <string>

namespace rask {
class IPropertyPanelEventHandler;
}

namespace rask::host {

class UiView;

// The window registers itself; null when the host runs without one.
RASK_HOST_EXPORT void SetMainWindow(IMainWindow* window);
// The user's choices in the property panel: another instance type of the shown element's family, or a
// value for a parameter of its instance type. The innermost running action of the current view that
// listens to the panel (an IPropertyPanelEventHandler) is told, behind the barrier like a view event.
// False, with error, when the panel offers no such choice: it shows nothing, the document of its element
// was closed or is not the current one, or the type or parameter is not offered. False, with error, too
// when no action listened; a chosen type is then the panel's all the same.
RASK_HOST_EXPORT bool ChoosePanelInstanceType(const std::wstring& typeName, std::wstring& error);
RASK_HOST_EXPORT bool ChangePanelParameter(const std::wstring& key, const std::wstring& value,
                                           std::wstring& error);
RASK_HOST_EXPORT void ResetUiServices();

// Brings a choice made in the panel to the innermost running action of the view that listens to the
// panel, behind the barrier like a view event; false when no action listens. The command layer installs
// it; without one a choice reaches no action.
using PanelEventTell = std::function<void(IPropertyPanelEventHandler& handler)>;
using PanelEventDispatcher = bool (*)(UiView& view, const PanelEventTell& tell);
void SetPanelEventDispatcher(PanelEventDispatcher dispatcher);

} // namespace rask::host
