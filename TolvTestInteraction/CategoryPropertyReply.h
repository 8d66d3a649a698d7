#pragma once

#include <string>

namespace tolv {

// The entry of one category in the property export, from the component service's reply: when the reply
// parses (Json::Reader, comments collected) to an object whose "data" member is an object, that object
// with "categoryCode" set to code as a JSON string, in Json::StyledWriter's layout (ending with a line
// break). False, text unchanged, for every other reply; nothing that jsoncpp throws leaves.
bool StyleCategoryProperties(const std::string& reply, const std::string& code, std::string& text);

} // namespace tolv
