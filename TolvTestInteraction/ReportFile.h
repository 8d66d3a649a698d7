#pragma once

#include <string>

namespace tolv {

// A text report of the module: UTF-8, every line ending with CR LF (as a text-mode stream on the platform
// the reports are read on writes it), written whole or not at all.
bool WriteReport(const std::wstring& path, const std::wstring& text);

// Opens the report with the desktop shell when the file is there.
void OpenReport(const std::wstring& path);

} // namespace tolv
