#pragma once

#include "rask/testing/TestingExport.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rask::testing {

// A request as a test server received it: the request line's parts and the header fields, bytes as they
// came (the target is not decoded).
struct RASK_TESTING_EXPORT RecordedHttpRequest
{
    // The raw head up to and including its blank line, where the server saw it.
    std::string head;
    std::string method;
    std::string target;
    std::string version;
    // In the order received, names as written.
    std::vector<std::pair<std::string, std::string>> headers;

    // The first field of that name, ignoring case; none when absent.
    std::optional<std::string> Header(const std::string& name) const;
    // Reads a raw head. False when it has no request line or a field without a colon. Blanks after the
    // colon and at the end of a value are not part of it.
    static bool Parse(const std::string& head, RecordedHttpRequest& request);
};

} // namespace rask::testing
