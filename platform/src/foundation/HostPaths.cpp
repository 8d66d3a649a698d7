/*
 * Keeps three process-wide path overrides and works out the configuration folder from the
 * override, the environment and the home directory. Store and Load pick a string by member pointer
 * and do the locking for the setters and getters. The folder is worked out anew at each call, so a
 * changed override takes effect at the next one.
 */
#include "foundation/HostPaths.h"

#include "foundation/HostSingleton.h"
#include "rask/StringUtil.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace rask::host {

namespace {

struct Overrides
{
    std::mutex mutex;
    std::wstring executablePath;
    std::wstring tempDir;
    std::wstring configDir;
};

Overrides& GetOverrides()
{
    static NeverDestroyed<Overrides> overrides;
    return overrides.get();
}

void Store(std::wstring Overrides::*member, const std::wstring& value)
{
    Overrides& o = GetOverrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.*member = value;
}

std::wstring Load(std::wstring Overrides::*member)
{
    Overrides& o = GetOverrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    // The copy is made before the lock is released, so no caller holds a reference to a string
    // another thread may be replacing.
    return o.*member;
}

std::wstring Environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to callers, which then try the next source.
    return value ? StringUtil::ToWString(value) : std::wstring();
}

std::wstring HomeDir()
{
    std::wstring home = Environment("HOME");
    if (!home.empty()) {
        return home;
    }
    // Without $HOME (a service, a stripped environment) the password database still knows it.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found still null. The strings in entry point into
    // buffer, so the conversion must happen before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return StringUtil::ToWString(found->pw_dir);
    }
    return std::wstring();
}

} // namespace

void SetExecutablePathOverride(const std::wstring& path)
{
    Store(&Overrides::executablePath, path);
}

std::wstring GetExecutablePathOverride()
{
    return Load(&Overrides::executablePath);
}

void SetTempDirOverride(const std::wstring& path)
{
    Store(&Overrides::tempDir, path);
}

std::wstring GetTempDirOverride()
{
    return Load(&Overrides::tempDir);
}

void SetConfigDirOverride(const std::wstring& path)
{
    Store(&Overrides::configDir, path);
}

std::wstring GetConfigDirPath()
{
    std::wstring dir = Load(&Overrides::configDir);
    if (dir.empty()) {
        dir = Environment("TOLV_CONFIG_HOME");
    }
    if (dir.empty()) {
        const std::wstring xdg = Environment("XDG_CONFIG_HOME");
        // Relative values are invalid for XDG and ignored.
        if (!xdg.empty() && xdg[0] == L'/') {
            dir = WithTrailingSeparator(xdg) + L"tolvhost";
        }
    }
    if (dir.empty()) {
        const std::wstring home = HomeDir();
        // With no home directory either, the result stays empty.
        dir = home.empty() ? std::wstring() : WithTrailingSeparator(home) + L".config/tolvhost";
    }
    return WithTrailingSeparator(dir);
}

std::wstring WithTrailingSeparator(const std::wstring& path)
{
    if (path.empty()) {
        return path;
    }
    std::wstring out = path;
    // The loop leaves the last character, so "/" stays "/", while "a/b//" is cut to "a/b" and ends
    // as "a/b/".
    while (out.size() > 1 && (out.back() == L'/' || out.back() == L'\\')) {
        out.pop_back();
    }
    if (out.back() != L'/') {
        out += L'/';
    }
    return out;
}

} // namespace rask::host
