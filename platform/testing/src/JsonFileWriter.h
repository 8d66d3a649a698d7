#pragma once

#include <json/json.h>

#include <string>

namespace rask::testing {

// The builders' files: indented UTF-8 JSON with a final line end.
std::string IndentedJson(const Json::Value& root);
// Creates the file's folder when it is missing; false when the file cannot be written.
bool WriteBuiltFile(const std::wstring& path, const std::string& bytes);

} // namespace rask::testing
