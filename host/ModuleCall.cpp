/*
 * Posts the call to a throwaway object and delivers it before returning.
 */
#include "ModuleCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

namespace tolvhost {

bool CallModuleAsEvent(const QString& what, const std::function<void()>& call)
{
    QObject receiver;
    receiver.setObjectName(what);
    // Stays false when the call throws, since the assignment after it is then skipped.
    bool returned = false;
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
            call();
            returned = true;
        },
        Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
    return returned;
}

} // namespace tolvhost
