/*
 * Tracks the progress reporters that were started and passes their events to listeners. A reporter
 * is listed from Started until it is released or forgets itself on destruction; finishing alone
 * does not remove it. The list holds bare pointers and is guarded by m_mutex, which is not held
 * while listeners are notified.
 */
#include "ui/ProgressReporterManager.h"

#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include <sys/syscall.h>
#include <unistd.h>

namespace rask {

IProgressReporter::~IProgressReporter() = default;
IProgressReporterManager::~IProgressReporterManager() = default;

IProgressReporterManager* IProgressReporterManager::Get()
{
    return &host::ProgressReporterManager::Instance();
}

} // namespace rask

namespace rask::host {

bool OnUiThread()
{
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        return QThread::currentThread() == app->thread();
    }
    // Without a Qt application the main thread counts as the UI thread; on Linux its thread id
    // equals the process id.
    return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

ProgressReporterManager& ProgressReporterManager::Instance()
{
    static NeverDestroyed<ProgressReporterManager> manager;
    return manager.get();
}

bool ProgressReporterManager::Knows(const IProgressReporter* reporter) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_reporters.begin(), m_reporters.end(), reporter) != m_reporters.end();
}

bool ProgressReporterManager::ReleaseProgressReporter(IProgressReporter* reporter)
{
    if (!reporter) {
        return false;
    }
    if (!OnUiThread()) {
        DBG_WARN(L"进度条只能在界面线程上释放", L"host", L"2026-12-27");
        return false;
    }
    // Compares addresses only, so an unlisted pointer is refused without being dereferenced. A
    // reporter that was never started is refused too.
    if (!Knows(reporter)) {
        return false;
    }
    if (reporter->GetState() == ProgressState::Running) {
        reporter->finish();
    }
    // Finished is sent while the reporter is still listed, Released after it has left the list.
    // The object itself is not deleted.
    Forget(reporter);
    Notify(ProgressEvent::Kind::Released, *reporter);
    return true;
}

std::vector<IProgressReporter*> ProgressReporterManager::GetProgressReporters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reporters;
}

int ProgressReporterManager::AddListener(Listener listener)
{
    return m_listeners.Add(std::move(listener));
}

void ProgressReporterManager::RemoveListener(int token)
{
    m_listeners.Remove(token);
}

void ProgressReporterManager::Started(IProgressReporter* reporter)
{
    {
        // The inner block releases the lock before Notify, because a listener that calls
        // GetProgressReporters would otherwise block on the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_reporters.begin(), m_reporters.end(), reporter) == m_reporters.end()) {
            m_reporters.push_back(reporter);
        }
    }
    Notify(ProgressEvent::Kind::Started, *reporter);
}

void ProgressReporterManager::Forget(const IProgressReporter* reporter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reporters.erase(std::remove(m_reporters.begin(), m_reporters.end(), reporter), m_reporters.end());
}

void ProgressReporterManager::Notify(ProgressEvent::Kind kind, const IProgressReporter& reporter) const
{
    // The event copies the values as they are now, next to a bare pointer to the reporter.
    ProgressEvent event;
    event.kind = kind;
    event.reporter = &reporter;
    event.minimum = reporter.GetMinimum();
    event.maximum = reporter.GetMaximum();
    event.value = reporter.GetValue();
    event.text = reporter.GetText();
    event.state = reporter.GetState();
    m_listeners.Notify(event);
}

} // namespace rask::host
