#pragma once

#include "TolvModuleTranslation.h"
#include "rask/UiCommonDialog.h"

namespace tolv {

// A box of the mechanical settings pages: their title and the text, both translated, and one OK button.
inline void ShowMechanicalSettingMessage(const wchar_t* text)
{
    rask::UiCommonDialog::ShowMessageBox(Translate(L"机械设置"), Translate(text), rask::UiCommonDialog::Ok);
}

} // namespace tolv
