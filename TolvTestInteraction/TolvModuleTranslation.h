#pragma once

#include "TolvTestInteractionModule.h"
#include "rask/TranslatorManager.h"

#include <QString>

#include <string>

namespace tolv {

// A text of this module in the user's language: the translator looks it up in the module's context.
inline std::wstring Translate(const std::wstring& text)
{
    return rask::TranslatorManager::Get()->Translate(TOLV_TEST_INTERACTION_MODULE_NAME, text);
}

inline QString Translate(const QString& text)
{
    return QString::fromStdWString(Translate(text.toStdWString()));
}

} // namespace tolv
