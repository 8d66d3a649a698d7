/*
 * Validators enter and leave the process-wide list through their own constructors and destructor,
 * so code that defines one makes no registration call. Lookup by name works on a snapshot taken
 * under the mutex, and the lock is released before any validator's own code runs.
 */
#include "journal/ValidatorRegistry.h"

#include "foundation/HostSingleton.h"
#include "rask/IJournalValidator.h"

#include <algorithm>

namespace rask {

IJournalValidator::IJournalValidator()
{
    host::ValidatorRegistry::Instance().Add(this);
}

IJournalValidator::IJournalValidator(const IJournalValidator&)
{
    // A copy is a separate object at its own address, so it gets its own entry, which its
    // destructor takes out again.
    host::ValidatorRegistry::Instance().Add(this);
}

IJournalValidator& IJournalValidator::operator=(const IJournalValidator&)
{
    // Both sides are already registered and assignment changes neither address, so the list stays
    // as it is.
    return *this;
}

IJournalValidator::~IJournalValidator()
{
    host::ValidatorRegistry::Instance().Remove(this);
}

} // namespace rask

namespace rask::host {

ValidatorRegistry& ValidatorRegistry::Instance()
{
    static NeverDestroyed<ValidatorRegistry> registry;
    return registry.get();
}

void ValidatorRegistry::Add(IJournalValidator* validator)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_validators.push_back(validator);
}

void ValidatorRegistry::Remove(IJournalValidator* validator)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find(m_validators.begin(), m_validators.end(), validator);
    if (found != m_validators.end()) {
        m_validators.erase(found);
    }
}

IJournalValidator* ValidatorRegistry::Find(const std::wstring& name) const
{
    // A copy: GetName() runs module code, which may construct or destroy validators.
    for (IJournalValidator* validator : GetAll()) {
        if (validator->GetName() == name) {
            return validator;
        }
    }
    return nullptr;
}

std::vector<IJournalValidator*> ValidatorRegistry::GetAll() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_validators;
}

} // namespace rask::host
