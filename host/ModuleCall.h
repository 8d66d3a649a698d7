#pragma once

#include <QString>

#include <functional>

namespace tolvhost {

// Runs host code that calls into module code from outside any Qt event (a journal step, the window
// being built) as a delivered event, so that it runs behind the application's barrier like every slot:
// an exception is reported as a debug warning naming what, what the call opened is abandoned, and the
// host goes on. False when the call threw.
bool CallModuleAsEvent(const QString& what, const std::function<void()>& call);

} // namespace tolvhost
