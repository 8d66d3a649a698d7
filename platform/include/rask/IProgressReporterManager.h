#pragma once

#include "rask/IProgressReporter.h"
#include "rask/RaskExport.h"

#include <functional>
#include <string>
#include <vector>

namespace rask {

// One event of a bar, as the displays see it: the bar's range, value, text and state after the event.
struct RASK_EXPORT ProgressEvent
{
    enum class Kind : int
    {
        Created,
        Started,
        Text,
        Value,
        Finished,
        Released,
        Destroyed
    };
    Kind kind = Kind::Created;
    // Only for telling bars apart: after Destroyed it names no object.
    const IProgressReporter* reporter = nullptr;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    std::wstring text;
    ProgressState state = ProgressState::Created;
};

// Knows the bars that were started and are neither released nor destroyed, and tells its listeners (the
// window's status bar, tolvhost's console, the test API's recorder) every event of every bar, on the UI
// thread, in order.
class RASK_EXPORT IProgressReporterManager
{
public:
    using Listener = std::function<void(const ProgressEvent&)>;

    virtual ~IProgressReporterManager();
    // Never null.
    static IProgressReporterManager* Get();

    // Removes a started bar from the manager without deleting it; the caller still owns it. A bar still
    // running is finished first (Finished, then Released), so that no display keeps showing a bar nobody
    // reports on. False, with nothing changed, for null, for a bar the manager does not know (never
    // started, already released) and from another thread.
    virtual bool ReleaseProgressReporter(IProgressReporter* reporter) = 0;
    // The known bars, in the order they were started.
    virtual std::vector<IProgressReporter*> GetProgressReporters() const = 0;
    // The listener gets every event until the token removes it.
    virtual int AddListener(Listener listener) = 0;
    virtual void RemoveListener(int token) = 0;
};

} // namespace rask
