/*
 * Wraps a signed 64-bit number as a distinct type that can be compared, ordered and hashed, so it
 * serves as a key in both ordered and unordered containers.
 */
#pragma once

#include "rask/RaskExport.h"

#include <cstdint>
#include <functional>
#include <string>

namespace rask {

// 64-bit identifier of an element of a document; negative means none.
class RASK_EXPORT ElementId
{
public:
    static const ElementId InvalidID;

    constexpr ElementId() noexcept = default;
    // Explicit, so a plain integer never turns into an id silently.
    constexpr explicit ElementId(std::int64_t id) noexcept : m_id(id) {}

    static constexpr ElementId Create(std::int64_t id) noexcept { return ElementId(id); }
    constexpr std::int64_t AsInt64() const noexcept { return m_id; }
    // Zero counts as valid: 0 gives true, -1 gives false.
    constexpr bool IsValidId() const noexcept { return m_id >= 0; }
    constexpr bool IsValid() const noexcept { return m_id >= 0; }
    std::wstring AsWString() const { return std::to_wstring(m_id); }

    constexpr bool operator==(const ElementId& o) const noexcept { return m_id == o.m_id; }
    constexpr bool operator!=(const ElementId& o) const noexcept { return m_id != o.m_id; }
    constexpr bool operator<(const ElementId& o) const noexcept { return m_id < o.m_id; }

private:
    std::int64_t m_id = -1;
};

} // namespace rask

template <>
struct std::hash<rask::ElementId>
{
    std::size_t operator()(const rask::ElementId& id) const noexcept
    {
        // Hashes just the number that operator== compares, so equal ids get equal hashes.
        return std::hash<std::int64_t>()(id.AsInt64());
    }
};
