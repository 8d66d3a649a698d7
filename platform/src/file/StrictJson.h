#pragma once

#include "file/FieldReader.h"
#include "rask/host/HostExport.h"

#include <json/json.h>

#include <cstdint>
#include <string>

namespace rask::host::file {

// The whole file, of at most maxBytes; throws FormatError with FileUtility::ReadAll's reason.
RASK_HOST_EXPORT std::string ReadBoundedFile(const std::wstring& path, std::uintmax_t maxBytes);

// Strict JSON (the grammar alone: no comments, no raw control characters in strings, numbers as the
// grammar writes them and within the range of a double, one value and nothing after it; a leading UTF-8
// byte-order mark is skipped) of at most maxDepth levels; throws FormatError ("is not valid JSON: Line L,
// Column C: what", "nests deeper than N levels"). No locale takes part.
Json::Value ParseStrictJson(const std::string& bytes, int maxDepth);

// Compact UTF-8 JSON text, numbers in their shortest exact form whatever the locale. A NaN or infinity
// throws FormatError naming its place below place ("\"start[1]\" is NaN, ...").
std::string WriteCompactJson(const Json::Value& value, const std::string& place = std::string());

} // namespace rask::host::file
