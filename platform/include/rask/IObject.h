#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {

// An object that names its kind and answers queries for the interfaces it offers.
class RASK_EXPORT IObject
{
public:
    virtual ~IObject();
    virtual std::wstring ObjectKind() const = 0;
    // The object as the interface of that kind; null for a kind it is not.
    virtual const void* QueryObject(const std::wstring& kind) const = 0;
};

} // namespace rask
