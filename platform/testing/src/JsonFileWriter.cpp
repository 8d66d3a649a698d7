/*
 * Turns JSON values into indented text and writes finished bytes to disk, creating the parent
 * folder first.
 */
#include "JsonFileWriter.h"

#include "foundation/HostPaths.h"
#include "rask/FileSystem.h"

#include <filesystem>

namespace rask::testing {

std::string IndentedJson(const Json::Value& root)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root) + "\n";
}

bool WriteBuiltFile(const std::wstring& path, const std::string& bytes)
{
    std::error_code ec;
    const std::filesystem::path file = host::ToFsPath(path);
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    return FileUtility::WriteAllAtomically(path, bytes);
}

} // namespace rask::testing
