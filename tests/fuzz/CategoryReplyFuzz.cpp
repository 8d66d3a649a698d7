// A reply of the component service for one category in the property export. The bytes before the first
// 0xFF are the category code (decoded as UTF-8), the rest is the reply. A reply the rule accepts gives a
// text that parses back as an object whose "categoryCode" is the code; a refused one leaves the text alone.
#include "CategoryPropertyReply.h"
#include "FuzzSupport.h"

#include "rask/StringUtil.h"

#include <json/json.h>

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tolvfuzz::Check;
    const std::string bytes = tolvfuzz::Bytes(data, size);
    const std::size_t split = bytes.find('\xFF');
    const std::string code = rask::StringUtil::ToString(rask::StringUtil::ToWString(bytes.substr(0, split)));
    const std::string reply = split == std::string::npos ? std::string() : bytes.substr(split + 1);

    const std::string untouched = "untouched";
    std::string text = untouched;
    if (!tolv::StyleCategoryProperties(reply, code, text)) {
        Check(text == untouched, "a refused reply leaves the text alone");
        return 0;
    }
    Check(!text.empty() && text.back() == '\n', "the styled text ends with a line break");
    Json::Value value;
    Check(Json::Reader().parse(text, value, false), "the styled text parses back",
          rask::StringUtil::ToWString(text));
    Check(value.isObject(), "the styled text is an object");
    Check(value.isMember("categoryCode") && value["categoryCode"].isString() &&
              value["categoryCode"].asString() == code,
          "its categoryCode is the code", rask::StringUtil::ToWString(code));
    return 0;
}
