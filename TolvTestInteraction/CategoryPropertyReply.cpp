#include "CategoryPropertyReply.h"

#include <json/json.h>

#include <exception>
#include <string>

namespace tolv {

namespace {

// The styled writer cuts a member name at its first NUL, which would write two members of one name (a
// second "categoryCode" among them), so such a reply cannot be written as it is.
bool HasNameWithNul(const Json::Value& value)
{
    if (value.isObject()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.name().find('\0') != std::string::npos || HasNameWithNul(*it)) {
                return true;
            }
        }
    } else if (value.isArray()) {
        for (const Json::Value& item : value) {
            if (HasNameWithNul(item)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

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
        if (HasNameWithNul(data)) {
            return false;
        }
        data["categoryCode"] = Json::Value(code);
        text = Json::StyledWriter().write(data);
        return true;
    } catch (const std::exception&) {
        // The reader's nesting limit, for one.
        return false;
    }
}

} // namespace tolv
