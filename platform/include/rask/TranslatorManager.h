#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask::host {
template <typename T>
class NeverDestroyed;
} // namespace rask::host

namespace rask {

// Translates user-facing texts by context. Without an installed Qt translator a text is its own
// translation.
class RASK_EXPORT TranslatorManager
{
public:
    static TranslatorManager* Get();
    std::wstring Translate(const std::wstring& context, const std::wstring& text) const;

private:
    // The host keeps the one instance in never-destroyed storage.
    template <typename T>
    friend class host::NeverDestroyed;
    TranslatorManager() = default;
};

} // namespace rask
