#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rask::host {

constexpr std::uint64_t Fnv1aOffsetBasis = 14695981039346656037ull;

// FNV-1a, 64 bits: a hash that is the same in every build and every process, for names and keys kept
// on disk.
inline std::uint64_t Fnv1a(const unsigned char* bytes, std::size_t size,
                           std::uint64_t seed = Fnv1aOffsetBasis)
{
    std::uint64_t h = seed;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint64_t Fnv1a(const std::string& bytes, std::uint64_t seed = Fnv1aOffsetBasis)
{
    return Fnv1a(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), seed);
}

} // namespace rask::host
