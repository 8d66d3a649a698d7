#pragma once

#include "file/FieldReader.h"

#include <json/json.h>

#include <cstdint>
#include <string>

namespace rask::host::file {

// The whole file, of at most maxBytes; throws FormatError ("no such file", "is not a file", "cannot be
// read", "is N bytes, more than the M MiB a <what> may have", "grew past ...").
std::string ReadBoundedFile(const std::wstring& path, std::uintmax_t maxBytes, const std::wstring& what);

// Strict JSON (no comments, one value, no trailing text; a UTF-8 byte-order mark is skipped) of at most
// maxDepth levels; throws FormatError ("is not valid JSON: ...", "nests deeper than N levels").
Json::Value ParseStrictJson(const std::string& bytes, int maxDepth);

} // namespace rask::host::file
