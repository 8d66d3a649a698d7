#pragma once

#include "rask/RaskExport.h"

#include <filesystem>
#include <string>

namespace rask {

// Path texts. Both '/' and '\\' separate; results use '/'.
class RASK_EXPORT FilePath
{
public:
    // Joins with exactly one separator between the parts (a leading separator of right does not restart
    // the path).
    static std::wstring Combine(const std::wstring& left, const std::wstring& right);
    static std::wstring Combine(const std::wstring& first, const std::wstring& second,
                                const std::wstring& third);
    // A relative path that stays below where it is joined: after '\\' becomes '/', non-empty, not starting
    // with '/', no drive ("C:"), no NUL and no empty, "." or ".." segment.
    static bool IsPlainRelativePath(const std::wstring& path);
    // One name inside its folder: non-empty, not "." or "..", and without '/', '\\' or NUL.
    static bool IsPlainFileName(const std::wstring& name);
    static std::wstring GetFileName(const std::wstring& path);
    static std::wstring GetFileNameWithoutExtension(const std::wstring& path);
    // With the dot: ".kef"; empty when none.
    static std::wstring GetExtension(const std::wstring& path);
    // Without the trailing separator.
    static std::wstring GetDirectoryName(const std::wstring& path);
    static bool IsRelativePath(const std::wstring& path);
    static std::wstring Normalize(const std::wstring& path);
    // The one conversion between the host's path texts and std::filesystem: UTF-8 on disk, whatever the
    // process locale says.
    static std::filesystem::path ToFsPath(const std::wstring& path);
    static std::wstring FromFsPath(const std::filesystem::path& path);
};

} // namespace rask
