/*
 * Tests numbers, vectors and matrices for NaN and infinity, as the overloads AcceptFinite calls
 * for each of its values, and writes the warning when one is refused.
 */
#include "model/FiniteNumbers.h"

#include "rask/DebugMessageMgr.h"

#include <cmath>

namespace rask::host {

bool IsFinite(double value)
{
    return std::isfinite(value);
}

bool IsFinite(const Vector3d& vector)
{
    return vector.IsValid();
}

bool IsFinite(const Matrix4d& matrix)
{
    // All 16 entries count, the last row included.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (!std::isfinite(matrix.Get(row, col))) {
                return false;
            }
        }
    }
    return true;
}

void WarnNonFinite(const std::wstring& what)
{
    DBG_WARN(L"数值不是有限数，被拒绝：" + what, L"host", L"2026-12-26");
}

} // namespace rask::host
