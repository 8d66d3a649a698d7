#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace rask {
class IJournalValidator;
}

namespace rask::host {

// The live journal validators in registration order. Kept in never-destroyed storage: add-ins' static
// validators unregister during static destruction.
class ValidatorRegistry
{
public:
    static ValidatorRegistry& Instance();

    void Add(IJournalValidator* validator);
    void Remove(IJournalValidator* validator);
    // The first registered validator whose GetName() is name; null when none.
    IJournalValidator* Find(const std::wstring& name) const;
    std::vector<IJournalValidator*> GetAll() const;

private:
    mutable std::mutex m_mutex;
    std::vector<IJournalValidator*> m_validators;
};

} // namespace rask::host
