#pragma once

#include "rask/RaskExport.h"

class QWidget;

namespace rask {

class RASK_EXPORT IMainWindow
{
public:
    virtual ~IMainWindow();
    // Null when the host runs without a main window.
    static IMainWindow* GetMainWindow();
    virtual QWidget* GetQWidget() const = 0;
};

} // namespace rask
