#pragma once

#include "rask/RaskExport.h"

#include <functional>
#include <string>

namespace rask {

// The life of a progress bar: made, shown by start(), hidden by finish(). A finished bar may be started
// again.
enum class ProgressState : int
{
    Created = 0,
    Running = 1,
    Finished = 2
};

// A progress bar that a command drives. Bars are used on the UI thread only (the thread of the Qt
// application, else the process's main thread): a call from another thread is
// ignored with a debug warning. Nothing here processes events, so no user input reaches the window while a
// command drives a bar.
class RASK_EXPORT IProgressReporter
{
public:
    virtual ~IProgressReporter();

    // Shows the bar and registers it with the manager. A non-empty task runs at once on the calling thread
    // and the bar finishes when it returns (also when it throws). Ignored, with a debug warning, on a
    // running bar.
    virtual void start(std::function<void()> task) = 0;
    virtual void setProgressBarText(const std::wstring& text) = 0;
    // Clamped to the bar's range.
    virtual void setValue(int value) = 0;
    // Hides the bar; the value stays the one last set (it may be below the maximum).
    virtual void finish() = 0;

    virtual bool IsModal() const = 0;
    virtual int GetMinimum() const = 0;
    virtual int GetMaximum() const = 0;
    virtual int GetValue() const = 0;
    virtual const std::wstring& GetText() const = 0;
    virtual ProgressState GetState() const = 0;
};

} // namespace rask
