#pragma once

#include "rask/RaskExport.h"

#include <string>

namespace rask {

// Translates user-facing texts by context. Without an installed Qt translator a text is its own
// translation.
class RASK_EXPORT TranslatorManager
{
public:
    static TranslatorManager* Get();
    std::wstring Translate(const std::wstring& context, const std::wstring& text) const;

private:
    TranslatorManager() = default;
};

} // namespace rask
