#include "CategoryPropertyReply.h"

#include <json/json.h>

#include <exception>

namespace tolv {

bool StyleCategoryProperties(const std::string& reply, const std::string& code, std::string& text)
{
    try {
        Json::Value value;
        Json::Reader reader;
        // Indexing anything but an object by key throws, so each level is checked first.
        if (!reader.parse(reply, value, true) || !value.isObject() || !value.isMember("data") ||
            !value["data"].isObject()) {
            return false;
        }
        Json::Value& data = value["data"];
        data["categoryCode"] = Json::Value(code);
        text = Json::StyledWriter().write(data);
        return true;
    } catch (const std::exception&) {
        // The reader's nesting limit, for one.
        return false;
    }
}

} // namespace tolv
