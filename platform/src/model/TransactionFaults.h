#pragma once

#include "rask/host/HostExport.h"

namespace rask::host {

// Decides whether a document's next transaction start or commit fails, so that tests can reach the failure
// paths. The document asks once per start and once per commit; without faults installed nothing fails.
class RASK_HOST_EXPORT TransactionFaults
{
public:
    virtual ~TransactionFaults();
    virtual bool NextStartFails() = 0;
    virtual bool NextCommitFails() = 0;
};

} // namespace rask::host
