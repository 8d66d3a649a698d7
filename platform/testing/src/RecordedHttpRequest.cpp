/*
 * Parses the head of an HTTP request, the request line and header fields, into a
 * RecordedHttpRequest and looks fields up by name. Parse walks the text line by line and fills a
 * local object, which replaces the caller's request after the whole head has been accepted. Header
 * then searches the stored fields in arrival order, ignoring letter case.
 */
#include "rask/testing/RecordedHttpRequest.h"

#include <algorithm>
#include <cctype>

namespace rask::testing {

namespace {

// The size check comes first because this form of std::equal reads as many characters from b as a
// has.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 0x7F can
               // be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string TrimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::optional<std::string> RecordedHttpRequest::Header(const std::string& name) const
{
    // With repeated fields the first one received wins.
    for (const auto& field : headers) {
        if (EqualsIgnoringCase(field.first, name)) {
            return field.second;
        }
    }
    return std::nullopt;
}

bool RecordedHttpRequest::Parse(const std::string& head, RecordedHttpRequest& request)
{
    RecordedHttpRequest parsed;
    parsed.head = head;
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < head.size()) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) {
            return false;
        }
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        // The empty line ends the head. Text after it is not parsed, though parsed.head still
        // holds it.
        if (line.empty()) {
            break;
        }
        if (first) {
            first = false;
            const std::size_t space1 = line.find(' ');
            // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2
            // characters from index 4, "/a".
            const std::size_t space2 = space1 == std::string::npos ? space1 : line.find(' ', space1 + 1);
            if (space2 == std::string::npos) {
                return false;
            }
            parsed.method = line.substr(0, space1);
            parsed.target = line.substr(space1 + 1, space2 - space1 - 1);
            parsed.version = line.substr(space2 + 1);
            continue;
        }
        const std::size_t colon = line.find(':');
        // A colon at index 0 would mean an empty field name.
        if (colon == std::string::npos || colon == 0) {
            return false;
        }
        parsed.headers.emplace_back(line.substr(0, colon), TrimBlanks(line.substr(colon + 1)));
    }
    // Still true when the input was empty or began with a blank line, so there was no request
    // line.
    if (first) {
        return false;
    }
    request = std::move(parsed);
    return true;
}

} // namespace rask::testing
