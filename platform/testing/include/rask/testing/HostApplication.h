#pragma once

#include "rask/RaskExport.h"

#include <QApplication>

namespace rask::testing {

// The application object of tolvhost and the test programs. After every event it delivers, the host
// checks the running actions: a modeless dialog's slot may have marked a finish status or started a child.
class RASK_EXPORT HostApplication : public QApplication
{
public:
    HostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace rask::testing
