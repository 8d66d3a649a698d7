// UTF-8 decoding of outside bytes: valid UTF-8 decodes and encodes back to the same bytes; any bytes decode
// to text that encodes as valid UTF-8 and decodes to itself again.
#include "FuzzSupport.h"

#include "rask/StringUtil.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::StringUtil;
    using tolvfuzz::Check;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::wstring text = StringUtil::ToWString(bytes);
    const std::string encoded = StringUtil::ToString(text);
    if (tolvfuzz::IsValidUtf8(bytes)) {
        Check(encoded == bytes, "valid UTF-8 round-trips through ToWString and ToString");
    }
    Check(tolvfuzz::IsValidUtf8(encoded), "decoded text encodes as valid UTF-8");
    Check(StringUtil::ToWString(encoded) == text, "decoded text encodes and decodes to itself");
    Check(text.size() <= bytes.size(), "decoding makes no more characters than bytes");
    return 0;
}
