#pragma once

#include "rask/FilePath.h"
#include "rask/NotificationUtils.h"
#include "rask/host/HostExport.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rask::host {

// Paths the test API redirects. An empty path removes the override.
RASK_HOST_EXPORT void SetExecutablePathOverride(const std::wstring& path);
std::wstring GetExecutablePathOverride();
RASK_HOST_EXPORT void SetTempDirOverride(const std::wstring& path);
std::wstring GetTempDirOverride();
RASK_HOST_EXPORT void SetConfigDirOverride(const std::wstring& path);
// The host's configuration folder, with a trailing '/': the override, else $TOLV_CONFIG_HOME, else
// $XDG_CONFIG_HOME/tolvhost, else ~/.config/tolvhost.
RASK_HOST_EXPORT std::wstring GetConfigDirPath();

// Paths are UTF-8 on disk whatever the process locale says (FilePath holds the conversion).
inline std::filesystem::path ToFsPath(const std::wstring& path)
{
    return FilePath::ToFsPath(path);
}
inline std::wstring FromFsPath(const std::filesystem::path& path)
{
    return FilePath::FromFsPath(path);
}
// The path with exactly one trailing '/' (empty stays empty).
RASK_HOST_EXPORT std::wstring WithTrailingSeparator(const std::wstring& path);

// The moments of a save that a test can act at: its temporary file made (before it is locked), a part of
// the bytes written with more to come, all written before the sync, synced before the rename, renamed over
// the target (before the file is closed).
enum class SaveStage
{
    TempFileMade,
    PartWritten,
    BeforeSync,
    BeforeRename,
    Renamed,
};
// Called by every save at each stage with its temporary file's path and the file it replaces, so that a
// test can let another process's save run or kill the process there. Empty: none.
using SaveHook =
    std::function<void(SaveStage stage, const std::wstring& tempPath, const std::wstring& target)>;
RASK_HOST_EXPORT void SetSaveHook(SaveHook hook);

using TranslationListener = std::function<void(const std::wstring& context, const std::wstring& text)>;
RASK_HOST_EXPORT int AddTranslationListener(TranslationListener listener);
RASK_HOST_EXPORT void RemoveTranslationListener(int token);
void NotifyTranslation(const std::wstring& context, const std::wstring& text);

using NotificationListener = std::function<void(NotificationType type, const std::wstring& text,
                                                const std::vector<std::wstring>& details)>;
RASK_HOST_EXPORT int AddNotificationListener(NotificationListener listener);
RASK_HOST_EXPORT void RemoveNotificationListener(int token);

} // namespace rask::host
