#pragma once

#include "rask/testing/TestingExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::testing {

// While it lives, QDesktopServices::openUrl hands every "file" URL to it instead of the desktop: it
// records the local path and opens nothing. Needs a QGuiApplication.
class RASK_TESTING_EXPORT OpenedUrlRecorder
{
public:
    OpenedUrlRecorder();
    ~OpenedUrlRecorder();
    OpenedUrlRecorder(const OpenedUrlRecorder&) = delete;
    OpenedUrlRecorder& operator=(const OpenedUrlRecorder&) = delete;

    // Local paths in the order they were opened.
    const std::vector<std::wstring>& OpenedFiles() const;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace rask::testing
