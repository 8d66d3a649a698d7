#pragma once

#include "rask/IConfigRecord.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

// Per-user behaviour settings, kept in a file under the user's configuration folder.
class RASK_EXPORT IBehaviorConfig
{
public:
    static constexpr int On = 1;
    static constexpr int Off = -8360517;

    virtual ~IBehaviorConfig();
    static IBehaviorConfig* Get();

    // 0 when the key is absent.
    virtual int GetConfigRecordValueAsInt(const std::wstring& key) const = 0;
    virtual bool HasConfigRecord(const std::wstring& key) const = 0;
    // False when the key exists already.
    virtual bool AddConfigRecord(OwnerPtr<IConfigRecord> record) = 0;
    // False when the key is absent.
    virtual bool UpdateConfigRecord(const std::wstring& key, int value) = 0;
};

} // namespace rask
