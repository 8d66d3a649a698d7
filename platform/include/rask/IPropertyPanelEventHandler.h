#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

// Told when the user changes what the property panel shows.
class RASK_EXPORT IPropertyPanelEventHandler
{
public:
    virtual ~IPropertyPanelEventHandler();
    // The user chose another instance type in the panel.
    virtual void OnPropertyPanelInstanceTypeChanged(const ElementId& typeId) = 0;
    virtual void OnPropertyPanelParameterChanged(const std::wstring& key, const std::wstring& value) = 0;
};

} // namespace rask
