/*
 * Keeps integer settings by name in memory and in a text file of the configuration folder. The
 * public operations of BehaviorConfig lock one mutex, let SyncFolder load the file if the folder
 * has changed, and then work on the map. A change to the map is followed by Save, which writes the
 * whole file again. IBehaviorConfig::Get hands out the one shared instance.
 */
#include "rask/IBehaviorConfig.h"

#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/StringUtil.h"

#include <map>
#include <mutex>

namespace rask {

namespace {

// The key is fixed once the record is made, while the value can change. The record has no lock of
// its own; BehaviorConfig reads and sets it under its mutex.
class ConfigRecord final : public IConfigRecord
{
public:
    ConfigRecord(const std::wstring& key, int value) : m_key(key), m_value(value) {}
    const std::wstring& GetKey() const override { return m_key; }
    int GetValueAsInt() const override { return m_value; }
    void SetValue(int value) override { m_value = value; }

private:
    std::wstring m_key;
    int m_value;
};

const wchar_t* const ConfigFileName = L"behavior.cfg";
// The file holds one "key=number" line a switch.
constexpr std::uintmax_t MaxConfigFileBytes = 1024 * 1024;

// The records of the configuration folder in use; read again whenever that folder changes (a test or
// the environment pointing somewhere else).
class BehaviorConfig final : public IBehaviorConfig
{
public:
    // A missing key gives 0, just as a stored 0 does; HasConfigRecord tells the two apart.
    int GetConfigRecordValueAsInt(const std::wstring& key) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SyncFolder();
        const auto it = m_records.find(key);
        return it == m_records.end() ? 0 : it->second->GetValueAsInt();
    }

    bool HasConfigRecord(const std::wstring& key) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SyncFolder();
        return m_records.count(key) > 0;
    }

    // Adds but does not overwrite: a key that is present keeps its value and the result is false.
    // The result speaks of the map, not of the file, since Save returns nothing.
    bool AddConfigRecord(OwnerPtr<IConfigRecord> record) override
    {
        DBG_WARN_AND_RETURN_UNLESS(record, false, L"Empty configuration record", L"", L"");
        // Copied because the record itself is moved into the map below.
        const std::wstring key = record->GetKey();
        DBG_WARN_AND_RETURN_UNLESS(IsValidKey(key), false, L"Invalid configuration key: " + key, L"", L"");
        std::lock_guard<std::mutex> lock(m_mutex);
        SyncFolder();
        if (m_records.count(key) > 0) {
            return false;
        }
        m_records.emplace(key, std::move(record));
        Save();
        return true;
    }

    bool UpdateConfigRecord(const std::wstring& key, int value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        SyncFolder();
        const auto it = m_records.find(key);
        if (it == m_records.end()) {
            return false;
        }
        it->second->SetValue(value);
        Save();
        return true;
    }

private:
    // Keys are single-line texts; '=' would be read back at the wrong place.
    static bool IsValidKey(const std::wstring& key)
    {
        // With the key a=b and the value 1 the saved line would be a=b=1, which reads back as key
        // a with the text b=1. A line break would split the entry in two.
        return !key.empty() && key.find_first_of(L"=\r\n") == std::wstring::npos;
    }

    // The caller must hold m_mutex. While the folder stays the same the file is not read again, so
    // edits made to it from outside go unnoticed.
    void SyncFolder() const
    {
        const std::wstring folder = host::GetConfigDirPath();
        if (m_loaded && folder == m_folder) {
            return;
        }
        m_folder = folder;
        // Set before the read, so a missing or unreadable file counts as an empty set of records
        // and is not tried again until the folder changes.
        m_loaded = true;
        m_records.clear();
        if (folder.empty()) {
            return;
        }
        std::string bytes;
        // No separator is put in between, so the folder path has to end with one.
        if (!FileUtility::ReadAll(folder + ConfigFileName, bytes, MaxConfigFileBytes)) {
            return;
        }
        for (const std::wstring& rawLine : StringUtil::SplitString(StringUtil::ToWString(bytes), L'\n')) {
            std::wstring line = rawLine;
            if (!line.empty() && line.back() == L'\r') {
                line.pop_back();
            }
            const std::size_t eq = line.find(L'=');
            int value = 0;
            // Lines without '=', without a key or without a number are skipped. They are also gone
            // from the file after the next Save, which writes from the records alone.
            if (eq == std::wstring::npos || eq == 0 || !StringUtil::ToInt(line.substr(eq + 1), value)) {
                continue;
            }
            const std::wstring key = line.substr(0, eq);
            // When a key occurs twice, the later line wins.
            m_records[key] = IConfigRecord::Create(key, value);
        }
    }

    // The caller must hold m_mutex and have called SyncFolder, which sets m_folder. Without a
    // folder the change stays in memory. The map is sorted, so the lines are written in key order.
    void Save() const
    {
        DBG_WARN_AND_RETURN_VOID_UNLESS(!m_folder.empty(), L"No configuration folder", L"", L"");
        std::string bytes;
        for (const auto& entry : m_records) {
            bytes += StringUtil::ToString(entry.first) + "=" + std::to_string(entry.second->GetValueAsInt()) +
                     "\n";
        }
        const bool saved = FileUtility::CreateDirectories(m_folder) &&
                           FileUtility::WriteAllAtomically(m_folder + ConfigFileName, bytes);
        DBG_WARN_AND_RETURN_VOID_UNLESS(saved, L"Cannot save " + m_folder + ConfigFileName, L"", L"");
    }

    // This and the fields below are mutable because the const getters also lock and may reload.
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable std::wstring m_folder;
    mutable std::map<std::wstring, OwnerPtr<IConfigRecord>> m_records;
};

} // namespace

IConfigRecord::~IConfigRecord() = default;

OwnerPtr<IConfigRecord> IConfigRecord::Create(const std::wstring& key, int value)
{
    return OwnerPtr<IConfigRecord>(MakeOwner<ConfigRecord>(key, value));
}

IBehaviorConfig::~IBehaviorConfig() = default;

// Built on the first call; the caller does not own the pointer.
IBehaviorConfig* IBehaviorConfig::Get()
{
    static host::NeverDestroyed<BehaviorConfig> config;
    return &config.get();
}

} // namespace rask
