#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {
class IDocument;
}

namespace rask::testing {

// Settings of the host that tests redirect into their own temporary folder.
class RASK_EXPORT HostTestApi
{
public:
    // The path GetExecutablePath reports; empty: the real one again.
    static void SetExecutablePath(const std::wstring& path);
    static void SetTempDir(const std::wstring& path);
    static void SetConfigDir(const std::wstring& path);
    // The next count commits of the document fail (the transaction stays open).
    static void FailNextCommits(IDocument* document, int count);
    // Every open document is closed, the selection, property panel and action stacks are cleared.
    static void ResetSession();
};

} // namespace rask::testing
