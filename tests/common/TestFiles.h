#pragma once

#include "rask/FilePath.h"
#include "rask/StringUtil.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Files as tests read and write them: paths in UTF-8 whatever the locale, bytes as they are.
namespace testfiles {

inline std::string Utf8(const std::wstring& text)
{
    return rask::StringUtil::ToString(text);
}

inline std::filesystem::path FsPath(const std::wstring& path)
{
    return rask::FilePath::ToFsPath(path);
}

// Creates the file's folder when it is missing.
inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(FsPath(path).parent_path(), ec);
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadBytes(const std::wstring& path)
{
    return ReadBytes(FsPath(path));
}

} // namespace testfiles
