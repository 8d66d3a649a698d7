#pragma once

#include "rask/RaskExport.h"

namespace rask {

class IGraphicsNodeReference;

// What a pick found: the accepted candidates, nearest along the pick ray first.
class RASK_EXPORT IPickResult
{
public:
    virtual ~IPickResult();
    virtual bool IsEmpty() const = 0;
    virtual int GetCount() const = 0;
    // The nearest hit; null when the result is empty.
    virtual const IGraphicsNodeReference* GetFront() const = 0;
    // Null outside [0, GetCount()).
    virtual const IGraphicsNodeReference* GetAt(int index) const = 0;
};

} // namespace rask
