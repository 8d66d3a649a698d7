#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

// One integer behaviour setting of the user.
class RASK_EXPORT IConfigRecord
{
public:
    virtual ~IConfigRecord();
    static OwnerPtr<IConfigRecord> Create(const std::wstring& key, int value);
    virtual const std::wstring& GetKey() const = 0;
    virtual int GetValueAsInt() const = 0;
    virtual void SetValue(int value) = 0;
};

} // namespace rask
