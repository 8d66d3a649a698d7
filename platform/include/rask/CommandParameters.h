#pragma once

#include "rask/RaskExport.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace rask {

// One command parameter: an int, a 64-bit int or a wide string. Reading it as another kind converts
// where that is lossless (int <-> int64, a number from a decimal string) and gives 0 or "" otherwise.
class RASK_EXPORT CommandParameterValue
{
public:
    enum class Kind
    {
        Int,
        Int64,
        WString
    };

    CommandParameterValue() : m_value(0) {}
    CommandParameterValue(int v) : m_value(v) {}
    CommandParameterValue(std::int64_t v) : m_value(v) {}
    CommandParameterValue(const std::wstring& v) : m_value(v) {}
    CommandParameterValue(const wchar_t* v) : m_value(std::wstring(v)) {}

    Kind GetKind() const noexcept { return static_cast<Kind>(m_value.index()); }
    int AsInt() const;
    std::int64_t AsInt64() const;
    std::wstring AsWString() const;

    bool operator==(const CommandParameterValue& o) const { return m_value == o.m_value; }
    bool operator!=(const CommandParameterValue& o) const { return !(*this == o); }

private:
    std::variant<int, std::int64_t, std::wstring> m_value;
};

using CommandParameters = std::map<std::wstring, CommandParameterValue>;

} // namespace rask
