#pragma once

#include "rask/IProgressReporterManager.h"
#include "rask/testing/TestingExport.h"

#include <string>
#include <vector>

namespace rask::testing {

// Records every event of every progress bar while it lives, in order. Each event also reads as one text:
// "created 0..10 TEXT", "started", "text TEXT", "value 3", "finished 3/10", "released 3/10 TEXT",
// "destroyed".
class RASK_TESTING_EXPORT ProgressRecorder
{
public:
    ProgressRecorder();
    ~ProgressRecorder();
    ProgressRecorder(const ProgressRecorder&) = delete;
    ProgressRecorder& operator=(const ProgressRecorder&) = delete;

    const std::vector<ProgressEvent>& Events() const { return m_events; }
    std::vector<std::wstring> Texts() const;
    // The values set, in order, of every bar.
    std::vector<int> Values() const;
    void Clear();

private:
    std::vector<ProgressEvent> m_events;
    int m_token;
};

} // namespace rask::testing
