/*
 * Implements a progress bar as plain state, with a range, value, text and running state, and
 * reports accepted calls to ProgressReporterManager, which tells its listeners. Calls from outside
 * the UI thread are logged and ignored, except that the destructor still takes the bar off the
 * manager's list.
 */
#include "pelk/PelkProgressBar.h"

#include "rask/DebugMessageMgr.h"
#include "ui/ProgressReporterManager.h"

#include <algorithm>
#include <utility>

namespace pelk {

namespace {

using rask::ProgressEvent;
using rask::host::ProgressReporterManager;

bool OnUiThreadOrWarn(const wchar_t* call)
{
    if (rask::host::OnUiThread()) {
        return true;
    }
    DBG_WARN(std::wstring(L"进度条只能在界面线程上使用，忽略了 ") + call, L"host", L"2026-12-27");
    return false;
}

} // namespace

// A maximum below the minimum is raised to it, because std::clamp in setValue needs an ordered
// range: 10 and 5 become 10 to 10.
PelkProgressBar::PelkProgressBar(bool modal, int minimum, int maximum, const std::wstring& text)
    : m_modal(modal), m_minimum(minimum), m_maximum(std::max(minimum, maximum)), m_value(minimum),
      m_text(text)
{
    if (OnUiThreadOrWarn(L"PelkProgressBar")) {
        ProgressReporterManager::Instance().Notify(ProgressEvent::Kind::Created, *this);
    }
}

PelkProgressBar::~PelkProgressBar()
{
    // Forgotten from any thread: the manager must never hold a bar that is gone.
    ProgressReporterManager::Instance().Forget(this);
    if (OnUiThreadOrWarn(L"~PelkProgressBar")) {
        ProgressReporterManager::Instance().Notify(ProgressEvent::Kind::Destroyed, *this);
    }
}

void PelkProgressBar::start(std::function<void()> task)
{
    if (!OnUiThreadOrWarn(L"start")) {
        return;
    }
    // Only a running bar is refused. A finished one may start again, and it keeps its last value.
    if (m_state == rask::ProgressState::Running) {
        DBG_WARN(L"进度条已经开始", L"host", L"2026-12-27");
        return;
    }
    m_state = rask::ProgressState::Running;
    ProgressReporterManager::Instance().Started(this);
    if (!task) {
        return;
    }
    // Finished also when the task throws.
    struct FinishOnExit
    {
        PelkProgressBar* bar;
        ~FinishOnExit() { bar->finish(); }
    } finishOnExit{this};
    task();
}

void PelkProgressBar::setProgressBarText(const std::wstring& text)
{
    if (!OnUiThreadOrWarn(L"setProgressBarText")) {
        return;
    }
    m_text = text;
    ProgressReporterManager::Instance().Notify(ProgressEvent::Kind::Text, *this);
}

void PelkProgressBar::setValue(int value)
{
    if (!OnUiThreadOrWarn(L"setValue")) {
        return;
    }
    m_value = std::clamp(value, m_minimum, m_maximum);
    ProgressReporterManager::Instance().Notify(ProgressEvent::Kind::Value, *this);
}

void PelkProgressBar::finish()
{
    // A repeated finish does nothing: if the task has called it already, the call from
    // FinishOnExit sends no second event.
    if (!OnUiThreadOrWarn(L"finish") || m_state != rask::ProgressState::Running) {
        return;
    }
    m_state = rask::ProgressState::Finished;
    ProgressReporterManager::Instance().Notify(ProgressEvent::Kind::Finished, *this);
}

} // namespace pelk
