/*
 * Lets tests write, read and remove the service settings file and override the product version.
 * WriteSettings turns the structure into JSON and passes the text to WriteRawSettings, which tests
 * can also call directly with arbitrary bytes and file mode. Reading goes through the services
 * code, so a test sees what that reader makes of the file.
 */
#include "rask/testing/ServiceTestApi.h"

#include "JsonFileWriter.h"

#include "foundation/HostPaths.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"
#include "services/ProductVersion.h"
#include "services/ServiceSettings.h"

#include <json/json.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rask::testing {

std::wstring ServiceTestApi::SettingsPath()
{
    return services::ServiceSettingsPath();
}

bool ServiceTestApi::WriteSettings(const ServiceSettings& settings)
{
    Json::Value root(Json::objectValue);
    root["format"] = "tolv-service-settings";
    root["version"] = 1;
    root["environment"] = StringUtil::ToString(settings.environment);
    Json::Value& service = root["componentService"];
    service["baseAddress"] = StringUtil::ToString(settings.baseAddress);
    // The casts pick a definite Json::Value constructor, whatever integer types the settings use.
    service["timeoutMs"] = static_cast<Json::Int64>(settings.timeoutMs);
    service["maxReplyBytes"] = static_cast<Json::UInt64>(settings.maxReplyBytes);
    service["caFile"] = StringUtil::ToString(settings.caFile);
    root["user"]["id"] = StringUtil::ToString(settings.userId);
    root["user"]["token"] = StringUtil::ToString(settings.userToken);
    root["qaToken"] = StringUtil::ToString(settings.qaToken);
    return WriteRawSettings(IndentedJson(root), 0600);
}

bool ServiceTestApi::WriteRawSettings(const std::string& bytes, mode_t mode)
{
    FileUtility::CreateDirectories(host::GetConfigDirPath());
    const std::string path = host::ToFsPath(SettingsPath()).string();
    ::unlink(path.c_str());
    // The old file was unlinked just before, and O_EXCL makes the open fail if something exists at
    // the path again, so the bytes always go into a new file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // The mode given to open is narrowed by the umask; fchmod applies the requested one exactly.
    bool written = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // write may accept less than asked: of 100 bytes it can take 60, and the next pass sends
        // the other 40. Empty input skips the loop and leaves an empty file.
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    // close stands first so that the descriptor is released even after a failed write.
    return ::close(fd) == 0 && written;
}

void ServiceTestApi::RemoveSettings()
{
    ::unlink(host::ToFsPath(SettingsPath()).string().c_str());
}

std::optional<ServiceSettings> ServiceTestApi::ReadSettings()
{
    return services::ReadServiceSettings();
}

void ServiceTestApi::SetProductVersion(const std::wstring& version)
{
    services::SetProductVersionOverride(version);
}

} // namespace rask::testing
