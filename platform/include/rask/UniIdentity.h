#pragma once

#include "rask/RaskExport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace rask {

// Globally unique identity of a category or other definition: a GUID with a debug string.
class RASK_EXPORT UniIdentity
{
public:
    UniIdentity() = default;
    // guid in the form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (braces optional); an invalid text gives the
    // empty identity.
    static UniIdentity Create(const std::wstring& guid, const std::wstring& debugString = std::wstring());
    static UniIdentity InvalidUid;

    bool IsValid() const noexcept;
    std::wstring GetGuidString() const;
    // The 16 bytes of the GUID (all zero for the empty identity).
    const std::array<std::uint8_t, 16>& GetGuid() const noexcept { return m_bytes; }
    const std::wstring& GetDebugString() const noexcept { return m_debug; }

    bool operator==(const UniIdentity& o) const noexcept { return m_bytes == o.m_bytes; }
    bool operator!=(const UniIdentity& o) const noexcept { return m_bytes != o.m_bytes; }
    bool operator<(const UniIdentity& o) const noexcept { return m_bytes < o.m_bytes; }
    std::size_t Hash() const noexcept;

private:
    std::array<std::uint8_t, 16> m_bytes{};
    std::wstring m_debug;
};

} // namespace rask

template <>
struct std::hash<rask::UniIdentity>
{
    std::size_t operator()(const rask::UniIdentity& u) const noexcept { return u.Hash(); }
};
