#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace rask::host {

// Listeners by token. Notify calls a copy of the list outside the lock, so a listener may add or remove
// listeners (itself included) while it runs.
template <typename... Args>
class ListenerRegistry
{
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int token = ++m_lastToken;
        m_entries.emplace_back(token, std::move(listener));
        return token;
    }

    void Remove(int token)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == token) {
                m_entries.erase(it);
                return;
            }
        }
    }

    // False when nobody listens.
    template <typename... CallArgs>
    bool Notify(CallArgs&&... args) const
    {
        std::vector<std::pair<int, Listener>> entries;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entries = m_entries;
        }
        for (const auto& entry : entries) {
            entry.second(args...);
        }
        return !entries.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, Listener>> m_entries;
    int m_lastToken = 0;
};

} // namespace rask::host
