#pragma once

#include <cstdint>
#include <string>

namespace rask::services {

// The user's service settings, from services.json in the host's configuration folder:
//   { "format": "tolv-service-settings", "version": 1,
//     "environment": "prod",
//     "componentService": { "baseAddress": "https://host[:port]", "timeoutMs": 30000,
//                           "maxReplyBytes": 16777216, "caFile": "" },
//     "user": { "id": "...", "token": "..." },
//     "qaToken": "..." }
// Every member but "format" and "version" may be left out. The host never writes the file. The host's
// reader and the test API, which writes such files, share this shape.
struct ServiceSettings
{
    std::wstring environment;
    // Scheme, host and an optional port; no user info, path (but "/"), query or fragment.
    std::wstring baseAddress;
    std::int64_t timeoutMs = 30000;
    std::uint64_t maxReplyBytes = 16u * 1024 * 1024;
    // Certificates to trust beside the system's; an absolute path, or empty for none.
    std::wstring caFile;
    // Printable ASCII (0x20 to 0x7E), so that none can break a header line.
    std::wstring userId;
    std::wstring userToken;
    std::wstring qaToken;
};

constexpr std::uintmax_t kMaxServiceSettingsFileBytes = 64 * 1024;
constexpr std::int64_t kMinServiceTimeoutMs = 100;
constexpr std::int64_t kMaxServiceTimeoutMs = 10 * 60 * 1000;
constexpr std::uint64_t kMinServiceReplyBytes = 1024;
constexpr std::uint64_t kMaxServiceReplyBytes = 256u * 1024 * 1024;

} // namespace rask::services
