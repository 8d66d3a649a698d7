#include "rask/testing/ModalDialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <utility>

namespace rask::testing {

namespace {

constexpr int POLL_INTERVAL_MS = 10;

struct Expectation
{
    QString objectName;
    ModalDialogDriver::Step step;
    int timeoutMs;
};

std::wstring Describe(const QWidget* widget)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return L"\"" + name.toStdWString() + L"\"";
}

// "class:NAME" names a dialog by its class (or a base class), anything else by its object name.
bool Matches(const QWidget* widget, const QString& name)
{
    static const QString classPrefix = QStringLiteral("class:");
    if (name.startsWith(classPrefix)) {
        return widget->inherits(name.mid(classPrefix.size()).toLatin1().constData());
    }
    return widget->objectName() == name;
}

void CloseModal(QWidget* widget)
{
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->reject();
    } else {
        widget->close();
    }
}

} // namespace

struct ModalDialogDriver::Impl
{
    QTimer timer;
    QElapsedTimer clock;
    std::deque<Expectation> pending;
    std::wstring failure;
    int stepCount = 0;
    // Set between taking an expectation and its step starting, so that one dialog is not taken twice.
    bool stepQueued = false;
    QString queuedName;
    int lastStepTimeoutMs = DEFAULT_TIMEOUT_MS;

    void Tick();
    void RunStep(Expectation expectation, QPointer<QWidget> dialog);
    void Fail(const std::wstring& text, QWidget* openModal);
};

void ModalDialogDriver::Impl::Tick()
{
    if (stepQueued) {
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!failure.empty()) {
        if (modal) {
            CloseModal(modal);
        }
        return;
    }
    if (pending.empty()) {
        // Nothing left to drive it: exec() would wait for ever.
        if (modal && clock.elapsed() >= lastStepTimeoutMs) {
            Fail(L"modal dialog " + Describe(modal) + L" still open " + std::to_wstring(lastStepTimeoutMs) +
                     L" ms after the last step",
                 modal);
        }
        return;
    }
    const Expectation& next = pending.front();
    if (modal && Matches(modal, next.objectName)) {
        Expectation taken = std::move(pending.front());
        pending.pop_front();
        stepQueued = true;
        queuedName = taken.objectName;
        // Run the step from a posted event, not from inside the timer's slot: a timer does not fire again
        // while its slot runs, and a step may open a further modal dialog that this driver must reach.
        QTimer::singleShot(0, &timer, [this, taken = std::move(taken), dialog = QPointer<QWidget>(modal)]() {
            RunStep(taken, dialog);
        });
        return;
    }
    if (clock.elapsed() >= next.timeoutMs) {
        std::wstring text = L"modal dialog \"" + next.objectName.toStdWString() + L"\" not shown within " +
                            std::to_wstring(next.timeoutMs) + L" ms";
        if (modal) {
            text += L"; " + Describe(modal) + L" was open";
        }
        Fail(text, modal);
    }
}

void ModalDialogDriver::Impl::RunStep(Expectation expectation, QPointer<QWidget> dialog)
{
    stepQueued = false;
    lastStepTimeoutMs = expectation.timeoutMs;
    clock.restart();
    if (!dialog) {
        Fail(L"modal dialog \"" + expectation.objectName.toStdWString() + L"\" closed before its step ran",
             nullptr);
        return;
    }
    ++stepCount;
    expectation.step(dialog.data());
    // The next dialog's time-out, and the check for a dialog left open, count from the step's end.
    clock.restart();
}

void ModalDialogDriver::Impl::Fail(const std::wstring& text, QWidget* openModal)
{
    if (failure.empty()) {
        failure = text;
    }
    pending.clear();
    if (openModal) {
        CloseModal(openModal);
    }
}

ModalDialogDriver::ModalDialogDriver() : m_impl(std::make_unique<Impl>())
{
    m_impl->timer.setInterval(POLL_INTERVAL_MS);
    QObject::connect(&m_impl->timer, &QTimer::timeout, [impl = m_impl.get()]() { impl->Tick(); });
}

ModalDialogDriver::~ModalDialogDriver() = default;

void ModalDialogDriver::WhenShown(const QString& objectName, Step step, int timeoutMs)
{
    if (m_impl->pending.empty() && !m_impl->stepQueued) {
        m_impl->clock.restart();
    }
    m_impl->pending.push_back(Expectation{objectName, std::move(step), timeoutMs});
    if (!m_impl->timer.isActive()) {
        m_impl->timer.start();
    }
}

void ModalDialogDriver::WhenShownOfClass(const QString& className, Step step, int timeoutMs)
{
    WhenShown(QStringLiteral("class:") + className, std::move(step), timeoutMs);
}

bool ModalDialogDriver::Succeeded() const
{
    return GetFailure().empty();
}

std::wstring ModalDialogDriver::GetFailure() const
{
    if (!m_impl->failure.empty()) {
        return m_impl->failure;
    }
    if (m_impl->stepQueued) {
        return L"the step of modal dialog \"" + m_impl->queuedName.toStdWString() + L"\" has not run";
    }
    if (m_impl->pending.empty()) {
        return std::wstring();
    }
    std::wstring text = L"modal dialogs never shown:";
    for (const Expectation& expectation : m_impl->pending) {
        text += L" \"" + expectation.objectName.toStdWString() + L"\"";
    }
    return text;
}

int ModalDialogDriver::GetStepCount() const
{
    return m_impl->stepCount;
}

} // namespace rask::testing
