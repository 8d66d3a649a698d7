#pragma once

#include "rask/host/HostExport.h"

#include <QApplication>

namespace rask::host {

// The application object of tolvhost and the test programs. Every event is delivered behind the host's
// exception barrier, as module code (a dialog's or a modeless widget's slot): an exception is reported
// as a debug warning naming the event, what the slot opened is abandoned, and the host keeps running.
// When a delivery that ran inside no other host call returns, the closes asked for meanwhile are carried
// out and the running actions are checked (a slot may have marked a finish status or started a child).
class RASK_HOST_EXPORT HostApplication : public QApplication
{
    Q_OBJECT
public:
    HostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

signals:
    // After such a delivery and its settle: what shows the running actions may refresh.
    void ActionsSettled();
};

} // namespace rask::host
