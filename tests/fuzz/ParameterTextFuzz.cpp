// The dataset's parameter text ("key=value;key=value"): an accepted text gives named, trimmed entries, and
// the entries written again as a parameter text read as the same entries.
#include "FuzzSupport.h"

#include "rask/StringUtil.h"
#include "tolv/BaseCommonUtils.h"

#include <map>
#include <string>

// Nothing to prepare: the target parses texts in memory and keeps no state between inputs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::StringUtil;
    using tolvfuzz::Check;
    const std::wstring text = StringUtil::ToWString(tolvfuzz::Bytes(data, size));
    // Starts with one entry, so that a refused parse which clears or half fills the map is
    // noticed. If an accepted parse keeps the entry, the loop below writes it out too, and the
    // round trip still holds.
    std::map<std::wstring, std::wstring> parameters{{L"kept", L"when refused"}};
    const std::map<std::wstring, std::wstring> before = parameters;
    if (!tolv::BaseCommonUtils::ParseParameterText(text, parameters)) {
        Check(parameters == before, "a refused parameter text leaves the parameters as they were", text);
        return 0;
    }
    std::wstring written;
    for (const auto& [key, value] : parameters) {
        // Only the name must be free of '='. A value may hold one: "Note=a=b" can only be the name
        // Note with the value "a=b".
        Check(!key.empty() && StringUtil::TrimSpace(key) == key &&
                  key.find_first_of(L"=;") == std::wstring::npos,
              "a parameter's name is trimmed text without '=' or ';'", key);
        Check(StringUtil::TrimSpace(value) == value && value.find(L';') == std::wstring::npos,
              "a parameter's value is trimmed text without ';'", value);
        written += key + L"=" + value + L";";
    }
    // Starts empty, so each entry compared below comes from the written text. With no parameters
    // that text is empty and must still be accepted.
    std::map<std::wstring, std::wstring> again;
    Check(tolv::BaseCommonUtils::ParseParameterText(written, again) && again == parameters,
          "the parameters written again read as the same", written);
    return 0;
}
