/*
 * Keeps a process-wide registry of named debug switches. Each DebugMode enters itself on
 * construction and leaves on destruction, and DebugModeManager does its lookups and changes on the
 * shared registry under one mutex. The state set for a name is stored apart from the switch
 * objects, so setting a name works before a switch with it exists, and a later one picks the state
 * up as it registers.
 */
#include "rask/DebugMode.h"

#include "foundation/HostSingleton.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace rask {

namespace {

struct DebugModeRegistry
{
    // Guards both maps, and the writes to m_on made by SetDebugMode and Register.
    std::mutex mutex;
    // Several modules may define a switch of the same name; all of them follow its state.
    std::multimap<std::wstring, DebugMode*> modes;
    // States set by name, kept after the switch objects go so that a module loaded again gets them too.
    std::map<std::wstring, bool> states;
};

DebugModeRegistry& Registry()
{
    // Built on first use, so switches that are static objects in other files can register whatever
    // the initialization order.
    static host::NeverDestroyed<DebugModeRegistry> registry;
    return registry.get();
}

} // namespace

DebugMode::DebugMode(const std::wstring& name, const std::wstring& description, const std::wstring& group,
                     const std::wstring& author, const std::wstring& date, const std::wstring& text)
    : m_name(name), m_description(description), m_group(group), m_author(author), m_date(date), m_text(text)
{
    // Register reads m_name, so it must run after the members are initialized.
    DebugModeManager::Singleton().Register(this);
}

DebugMode::~DebugMode()
{
    DebugModeManager::Singleton().Unregister(this);
}

DebugModeManager& DebugModeManager::Singleton()
{
    static host::NeverDestroyed<DebugModeManager> manager;
    return manager.get();
}

void DebugModeManager::SetDebugMode(const std::wstring& name, bool on)
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.states[name] = on;
    const auto range = r.modes.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
        it->second->m_on = on;
    }
}

bool DebugModeManager::IsDebugModeSet(const std::wstring& name) const
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto state = r.states.find(name);
    // Answers from the stored states alone: a name never passed to SetDebugMode gives false, even
    // if a switch with it is registered.
    return state != r.states.end() && state->second;
}

std::vector<std::wstring> DebugModeManager::GetDebugModeNames() const
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::wstring> names;
    for (const auto& entry : r.modes) {
        // The multimap is sorted by name, so duplicates are adjacent and comparing with the last
        // name is enough.
        if (names.empty() || names.back() != entry.first) {
            names.push_back(entry.first);
        }
    }
    return names;
}

const DebugMode* DebugModeManager::FindDebugMode(const std::wstring& name) const
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.modes.find(name);
    // The registry does not own the switch: the pointer is good only while that DebugMode lives.
    return it == r.modes.end() ? nullptr : it->second;
}

void DebugModeManager::Register(DebugMode* mode)
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto state = r.states.find(mode->m_name);
    if (state != r.states.end()) {
        mode->m_on = state->second;
    }
    r.modes.emplace(mode->m_name, mode);
}

void DebugModeManager::Unregister(DebugMode* mode)
{
    DebugModeRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto range = r.modes.equal_range(mode->m_name);
    for (auto it = range.first; it != range.second; ++it) {
        // Matched by address, since other switches may share the name. The entry in states stays.
        if (it->second == mode) {
            r.modes.erase(it);
            return;
        }
    }
}

} // namespace rask
