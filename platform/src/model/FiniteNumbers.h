#pragma once

#include "rask/Matrix4d.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask::host {

// The model holds finite numbers only: a NaN or an infinity could not be written to a file and read back.
bool IsFinite(double value);
bool IsFinite(const Vector3d& vector);
bool IsFinite(const Matrix4d& matrix);

// Debug warning for a refused non-finite value; what names the value ("标高", "管道端点" ...).
void WarnNonFinite(const std::wstring& what);

// True when every value is finite; otherwise false with the debug warning.
template <typename... Values>
bool AcceptFinite(const std::wstring& what, const Values&... values)
{
    if ((IsFinite(values) && ...)) {
        return true;
    }
    WarnNonFinite(what);
    return false;
}

} // namespace rask::host
