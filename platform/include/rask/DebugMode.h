#pragma once

#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask::host {
template <typename T>
class NeverDestroyed;
} // namespace rask::host

namespace rask {

// A named debug switch. Define it as a file-static object; its on state is read directly.
class RASK_EXPORT DebugMode
{
public:
    DebugMode(const std::wstring& name, const std::wstring& description, const std::wstring& group,
              const std::wstring& author, const std::wstring& date, const std::wstring& text);
    ~DebugMode();
    DebugMode(const DebugMode&) = delete;
    DebugMode& operator=(const DebugMode&) = delete;

    bool IsOn() const noexcept { return m_on; }
    explicit operator bool() const noexcept { return m_on; }
    const std::wstring& GetName() const noexcept { return m_name; }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    const std::wstring& GetGroup() const noexcept { return m_group; }
    const std::wstring& GetText() const noexcept { return m_text; }

private:
    friend class DebugModeManager;
    std::wstring m_name;
    std::wstring m_description;
    std::wstring m_group;
    std::wstring m_author;
    std::wstring m_date;
    std::wstring m_text;
    bool m_on = false;
};

// Sets and tests switches by name. A name no switch object defines yet is kept, so a switch that the
// host or a later module defines starts in the state set before.
class RASK_EXPORT DebugModeManager
{
public:
    static DebugModeManager& Singleton();

    void SetDebugMode(const std::wstring& name, bool on);
    bool IsDebugModeSet(const std::wstring& name) const;
    // Names of the switch objects alive now, in name order.
    std::vector<std::wstring> GetDebugModeNames() const;
    const DebugMode* FindDebugMode(const std::wstring& name) const;

private:
    friend class DebugMode;
    // The host keeps the one instance in never-destroyed storage.
    template <typename T>
    friend class host::NeverDestroyed;
    DebugModeManager() = default;
    void Register(DebugMode* mode);
    void Unregister(DebugMode* mode);
};

} // namespace rask
