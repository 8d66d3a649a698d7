#pragma once

#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

class RASK_EXPORT StringUtil
{
public:
    // UTF-8 <-> wide string. Invalid UTF-8 sequences become U+FFFD.
    static std::string ToString(const std::wstring& text);
    static std::wstring ToWString(const std::string& utf8);
    static std::wstring TrimSpace(const std::wstring& text);
    // The UTF-8 text without the byte-order mark that editors may write at its start.
    static std::string WithoutByteOrderMark(const std::string& utf8);
    static std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator);
    static bool StartWith(const std::wstring& text, const std::wstring& prefix);
    static bool EndWith(const std::wstring& text, const std::wstring& suffix);
    static std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from,
                                   const std::wstring& to);
    static std::wstring ToLower(const std::wstring& text);
    static std::wstring ToUpper(const std::wstring& text);
    // printf-style formatting in the C locale: %s and %ls take a wide string (const wchar_t*), %hs a narrow
    // one; %d %i %u %ld %lld %x %f %e %g %c %% as usual with flags, width and precision.
    static std::wstring FormatWString(const wchar_t* format, ...);
    // Number <-> text in the C locale, whatever locale the process has.
    static std::wstring ToWString(double value, int precision = 6);
    static bool ToDouble(const std::wstring& text, double& value);
    static bool ToInt(const std::wstring& text, int& value);
};

// 0 when equal ignoring case; <0 or >0 like wcscmp otherwise.
RASK_EXPORT int StrICmp(const wchar_t* a, const wchar_t* b);
RASK_EXPORT int StrICmp(const std::wstring& a, const std::wstring& b);

} // namespace rask
