#pragma once

#include "foundation/ListenerRegistry.h"
#include "rask/IProgressReporterManager.h"

#include <mutex>
#include <vector>

namespace rask::host {

// Whether the caller runs on the UI thread: the Qt application's thread, else the process's main thread.
bool OnUiThread();

class ProgressReporterManager final : public IProgressReporterManager
{
public:
    static ProgressReporterManager& Instance();

    bool ReleaseProgressReporter(IProgressReporter* reporter) override;
    std::vector<IProgressReporter*> GetProgressReporters() const override;
    int AddListener(Listener listener) override;
    void RemoveListener(int token) override;

    // What a bar tells the manager.
    void Started(IProgressReporter* reporter);
    void Forget(const IProgressReporter* reporter);
    void Notify(ProgressEvent::Kind kind, const IProgressReporter& reporter) const;

private:
    bool Knows(const IProgressReporter* reporter) const;

    mutable std::mutex m_mutex;
    std::vector<IProgressReporter*> m_reporters;
    ListenerRegistry<const ProgressEvent&> m_listeners;
};

} // namespace rask::host
