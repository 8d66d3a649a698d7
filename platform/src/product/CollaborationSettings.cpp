/*
 * Loads the working project id from collaboration.json in the host's config folder. Each call
 * reads the file again, checks it strictly, and on success fills one shared settings object and
 * returns its address. A missing file gives null without a word, while a file that fails a check
 * gives null and a logged warning.
 */
#include "tolv/CollaborationProjectSettingForQX.h"

#include "file/StrictJson.h"
#include "foundation/HostPaths.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <mutex>

namespace tolv {

namespace {

// Far above the three members the file holds.
constexpr std::uintmax_t kMaxSettingsBytes = 4096;

} // namespace

CollaborationProjectSettingForQX* CollaborationProjectSettingForQX::Instance()
{
    static std::mutex mutex;
    static CollaborationProjectSettingForQX settings;
    std::lock_guard<std::mutex> lock(mutex);
    const std::wstring path = rask::host::GetConfigDirPath() + L"collaboration.json";
    if (!rask::FileInfo(path).Exists()) {
        return nullptr;
    }
    try {
        const Json::Value root =
            rask::host::file::ParseStrictJson(rask::host::file::ReadBoundedFile(path, kMaxSettingsBytes), 4);
        // The member listing and lookups below need an object, so a top-level array or number is
        // refused first.
        if (!root.isObject()) {
            throw rask::host::file::FormatError{L"is not a JSON object"};
        }
        for (const std::string& name : root.getMemberNames()) {
            if (name != "format" && name != "version" && name != "workingProjectId") {
                throw rask::host::file::FormatError{L"unknown member \"" + rask::StringUtil::ToWString(name) +
                                                    L"\""};
            }
        }
        // Looking up an absent member in a const value yields null, so a missing "format" fails
        // the same test as a wrong one.
        if (!root["format"].isString() || root["format"].asString() != "tolv-collaboration") {
            throw rask::host::file::FormatError{L"\"format\" is not \"tolv-collaboration\""};
        }
        if (!root["version"].isInt() || root["version"].asInt() != 1) {
            throw rask::host::file::FormatError{L"\"version\" is not 1"};
        }
        if (root.isMember("workingProjectId") && !root["workingProjectId"].isString()) {
            throw rask::host::file::FormatError{L"\"workingProjectId\" must be a text"};
        }
        // Assigned after the last check, so a refused file leaves the earlier id untouched. An
        // absent member reads as null and becomes an empty text, which clears an id left by a
        // previous call.
        settings.m_workingProjectId = rask::StringUtil::ToWString(root["workingProjectId"].asString());
        return &settings;
    } catch (const rask::host::file::FormatError& error) {
        DBG_WARN(path + L": " + error.text, L"host", L"2026-12-27");
        return nullptr;
    }
}

} // namespace tolv
