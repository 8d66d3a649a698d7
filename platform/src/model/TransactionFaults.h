#pragma once

#include "rask/host/HostExport.h"

#include <string>

namespace rask::host {

// Decides whether a document's next transaction start or commit fails, or whether the next unload of one
// of its link types is refused, so that tests can reach the failure paths. The document asks once per
// start, commit and unload; without faults installed nothing fails.
class RASK_HOST_EXPORT TransactionFaults
{
public:
    virtual ~TransactionFaults();
    virtual bool NextStartFails() = 0;
    virtual bool NextCommitFails() = 0;
    // True, with the refusal's text, when the next unload is refused.
    virtual bool NextUnloadRefused(std::wstring& text)
    {
        (void)text;
        return false;
    }
};

} // namespace rask::host
