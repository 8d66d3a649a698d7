#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {

class RASK_EXPORT JournalUtils
{
public:
    // A validation point of the journal being recorded or replayed. Recording: the named validator
    // writes its output and the point is added to the journal. Replaying: the validator writes a result
    // and compares it with the recorded output. False when no journal is active, no validator has the
    // name, or the point fails.
    static bool LogOrCompareCustomValidator(const std::wstring& validatorName, const std::wstring& input);
};

} // namespace rask
