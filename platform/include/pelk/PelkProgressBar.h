#pragma once

#include "rask/IProgressReporter.h"
#include "rask/RaskExport.h"

#include <functional>
#include <string>

namespace pelk {

// The product's progress bar. The host shows it in the status bar of its window, modal or not: modal only
// tells the displays that the bar blocks the user (the window never processes events while a command runs,
// either way). A maximum below the minimum is raised to it; the value starts at the minimum. A bar
// destroyed without being released removes itself from the manager.
class RASK_EXPORT PelkProgressBar final : public rask::IProgressReporter
{
public:
    PelkProgressBar(bool modal, int minimum, int maximum, const std::wstring& text);
    ~PelkProgressBar() override;
    PelkProgressBar(const PelkProgressBar&) = delete;
    PelkProgressBar& operator=(const PelkProgressBar&) = delete;

    void start(std::function<void()> task) override;
    void setProgressBarText(const std::wstring& text) override;
    void setValue(int value) override;
    void finish() override;

    bool IsModal() const override { return m_modal; }
    int GetMinimum() const override { return m_minimum; }
    int GetMaximum() const override { return m_maximum; }
    int GetValue() const override { return m_value; }
    const std::wstring& GetText() const override { return m_text; }
    rask::ProgressState GetState() const override { return m_state; }

private:
    bool m_modal;
    int m_minimum;
    int m_maximum;
    int m_value;
    std::wstring m_text;
    rask::ProgressState m_state = rask::ProgressState::Created;
};

} // namespace pelk
