#pragma once

#include "rask/StringUtil.h"

#include <string>

namespace rask::host {

// UTF-8 text for one line of the host's console output, whatever line breaks the text holds.
inline std::string ToConsoleLine(const std::wstring& text)
{
    std::string line = StringUtil::ToString(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

} // namespace rask::host
