/*
 * Reads the service settings from a JSON file in the configuration directory and checks them
 * strictly. ReadServiceSettings has the file judged by BrokenFileRule and read, parses the bytes
 * and passes the root to ReadMembers, which checks and copies each member. A broken rule throws a
 * Refusal from any depth; it is caught in one place and becomes one warning and no settings, so a
 * file is taken whole or not at all. Nothing is kept between calls.
 */
#include "services/ServiceSettings.h"

#include "file/StrictJson.h"
#include "foundation/CheckedRead.h"
#include "foundation/HostPaths.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace rask::services {

namespace {

// What makes a file refused: the member that breaks a rule (empty for the file as a whole) and the rule.
struct Refusal
{
    // Already quoted and joined, as in "user"."token", since the warning shows it as it stands.
    std::wstring member;
    std::wstring rule;
};

// Does not return, so callers use a pointer or value right after the check that guards it. The
// rules for members state what is allowed and not the value found, which keeps a token out of the
// warning.
[[noreturn]] void Refuse(const std::wstring& member, const std::wstring& rule)
{
    throw Refusal{member, rule};
}

bool IsPrintableAscii(const std::string& text)
{
    for (const char c : text) {
        // A byte from 0x80 up fails whether char is signed or not: it is negative in the first
        // case and above 0x7E in the second.
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// A member's name as a warning may show it: only a short printable one that needs no escape.
std::wstring ShownName(const std::wstring& parent, const std::string& name)
{
    const bool plain =
        name.size() <= 64 && IsPrintableAscii(name) && name.find_first_of("\"\\") == std::string::npos;
    const std::wstring shown = plain ? L"\"" + StringUtil::ToWString(name) + L"\"" : L"(a name)";
    return parent.empty() ? shown : parent + L"." + shown;
}

// For names written in this code, which need no filtering, unlike the names from the file that
// ShownName takes.
std::wstring Place(const std::wstring& parent, const char* name)
{
    const std::wstring quoted = L"\"" + StringUtil::ToWString(name) + L"\"";
    return parent.empty() ? quoted : parent + L"." + quoted;
}

// A misspelt member would otherwise be ignored and its default used without a word. A member newly
// read in ReadMembers must be added to the list given there, or files that hold it are refused.
void RefuseUnknownMembers(const Json::Value& object, const std::wstring& place,
                          std::initializer_list<const char*> known)
{
    for (const std::string& name : object.getMemberNames()) {
        bool isKnown = false;
        for (const char* k : known) {
            isKnown = isKnown || name == k;
        }
        if (!isKnown) {
            Refuse(ShownName(place, name), L"is not a member of the service settings");
        }
    }
}

// Null when the member is absent. The pointer leads into the parsed document and is valid only as
// long as that is.
const Json::Value* Member(const Json::Value& object, const char* name)
{
    return object.find(name, name + std::char_traits<char>::length(name));
}

std::string Text(const Json::Value& object, const std::wstring& parent, const char* name)
{
    const Json::Value* value = Member(object, name);
    if (!value) {
        return std::string();
    }
    // A JSON null counts as present, so it is refused here and not taken for an absent member.
    if (!value->isString()) {
        Refuse(Place(parent, name), L"must be a text");
    }
    return value->asString();
}

// Printable ASCII: a CR or LF would let the value start a header line of its own.
std::wstring AsciiText(const Json::Value& object, const std::wstring& parent, const char* name)
{
    const std::string text = Text(object, parent, name);
    if (!IsPrintableAscii(text)) {
        Refuse(Place(parent, name), L"must hold printable ASCII characters only (0x20 to 0x7E)");
    }
    return StringUtil::ToWString(text);
}

// An absent member gives the fallback, which is not checked against the range.
template <typename Number>
Number WholeNumber(const Json::Value& object, const std::wstring& parent, const char* name, Number fallback,
                   Number least, Number most, const wchar_t* unit)
{
    const Json::Value* value = Member(object, name);
    if (!value) {
        return fallback;
    }
    const std::wstring range = L"must be a whole number of " + std::wstring(unit) + L" from " +
                               std::to_wstring(least) + L" to " + std::to_wstring(most);
    // Only numbers written as integers: 3e4 and 30000.0 are refused like a text.
    const bool integer = value->type() == Json::intValue || value->type() == Json::uintValue;
    if (!integer) {
        Refuse(Place(parent, name), range);
    }
    // A number beyond the signed range, such as 9223372036854775808, skips this test and is judged
    // by the next one alone.
    if (value->isInt64() && value->asInt64() < static_cast<Json::Int64>(least)) {
        Refuse(Place(parent, name), range);
    }
    // Compared as unsigned, so a huge number cannot wrap round into the range. A negative one is
    // no UInt64 and could not pass here either.
    if (!value->isUInt64() || value->asUInt64() > static_cast<Json::UInt64>(most)) {
        Refuse(Place(parent, name), range);
    }
    return static_cast<Number>(value->asUInt64());
}

// Gives a reference, either into the document or to the caller's empty object, so both must
// outlive its use. With the empty object, each member read from it takes its default.
const Json::Value& Object(const Json::Value& object, const char* name, const Json::Value& empty)
{
    const Json::Value* value = Member(object, name);
    if (!value) {
        return empty;
    }
    if (!value->isObject()) {
        Refuse(Place(std::wstring(), name), L"must be an object");
    }
    return *value;
}

bool IsSchemeText(const std::string& scheme)
{
    // The first character must be a letter; digits, '+', '-' and '.' are taken only after it.
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return false;
    }
    for (const char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool IsPort(const std::string& port)
{
    // Five digits at most keep std::stoi from overflowing: 99999 still converts and is then
    // refused by the range, while 100000 stops here.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    const int number = std::stoi(port);
    return number >= 1 && number <= 65535;
}

// A host name (letters, digits, '-', '.', '_', '~') or a bracketed IPv6 literal (hexadecimal digits, ':'
// and '.').
bool IsHost(const std::string& host)
{
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        // Four characters is the length of "[::]", the shortest address in brackets.
        if (host.size() < 4 || host.back() != ']') {
            return false;
        }
        for (std::size_t i = 1; i + 1 < host.size(); ++i) {
            const char c = host[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                return false;
            }
        }
        return true;
    }
    for (const char c : host) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' && c != '~') {
            return false;
        }
    }
    return true;
}

// A scheme, a host and an optional port, with nothing but an optional "/" after them. Which schemes and
// hosts the exchange may go to is its own rule.
void CheckBaseAddress(const std::string& address, const std::wstring& place)
{
    // An address is optional: without one the other settings still load.
    if (address.empty()) {
        return;
    }
    if (!IsPrintableAscii(address) || address.find(' ') != std::string::npos) {
        Refuse(place, L"must hold printable ASCII characters and no blank");
    }
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos || !IsSchemeText(address.substr(0, schemeEnd))) {
        Refuse(place, L"must start with a scheme and \"://\"");
    }
    const std::string rest = address.substr(schemeEnd + 3);
    if (rest.find('#') != std::string::npos) {
        Refuse(place, L"must have no fragment");
    }
    if (rest.find('?') != std::string::npos) {
        Refuse(place, L"must have no query");
    }
    const std::size_t slash = rest.find('/');
    // Without a slash the count is npos, and the whole rest is the authority.
    const std::string authority = rest.substr(0, slash);
    // Looked for before the port is split off, so that "user:pw@host" is refused for its user info
    // and not for a bad port.
    if (authority.find('@') != std::string::npos) {
        Refuse(place, L"must have no user info");
    }
    if (slash != std::string::npos && rest.substr(slash) != "/") {
        Refuse(place, L"must have no path other than \"/\"");
    }
    std::string host = authority;
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // A colon starts a port only after the closing bracket. In "[::1]:8080" the bracket is at 4
    // and the last colon at 5, so the port is 8080; in "[::1]" the last colon is at 2 and there is
    // no port.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        if (!IsPort(authority.substr(colon + 1))) {
            Refuse(place, L"must have a port from 1 to 65535 after its ':'");
        }
    }
    if (!IsHost(host)) {
        Refuse(place, L"must name a host: a name of letters, digits, '-', '.', '_' and '~', or an IPv6 "
                      L"address in brackets");
    }
}

std::wstring CaFile(const Json::Value& object, const std::wstring& parent)
{
    const std::string path = Text(object, parent, "caFile");
    for (const char c : path) {
        // The cast lets bytes from 0x80 up pass, so a path may hold UTF-8, unlike the texts that
        // go into headers.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            Refuse(Place(parent, "caFile"), L"must hold no control character");
        }
    }
    // A relative path would depend on the directory the process runs in.
    if (!path.empty() && path.front() != '/') {
        Refuse(Place(parent, "caFile"), L"must be an absolute path, or empty");
    }
    return StringUtil::ToWString(path);
}

ServiceSettings ReadMembers(const Json::Value& root)
{
    if (!root.isObject()) {
        Refuse(std::wstring(), L"is not a JSON object");
    }
    RefuseUnknownMembers(root, std::wstring(),
                         {"format", "version", "environment", "componentService", "user", "qaToken"});
    const Json::Value* format = Member(root, "format");
    if (!format || !format->isString() || format->asString() != "tolv-service-settings") {
        Refuse(L"\"format\"", L"must be \"tolv-service-settings\"");
    }
    const Json::Value* version = Member(root, "version");
    // The type is tested as well because isInt also accepts 1.0, and isInt comes before asInt
    // because asInt throws on a number that does not fit.
    if (!version || (version->type() != Json::intValue && version->type() != Json::uintValue) ||
        !version->isInt() || version->asInt() != 1) {
        Refuse(L"\"version\"", L"must be 1");
    }
    // Starts with the defaults, which serve below as the fallbacks for the numbers.
    ServiceSettings settings;
    settings.environment = AsciiText(root, std::wstring(), "environment");
    settings.qaToken = AsciiText(root, std::wstring(), "qaToken");

    // Declared here so that it outlives the references service and user, which may refer to it.
    const Json::Value empty(Json::objectValue);
    const Json::Value& service = Object(root, "componentService", empty);
    const std::wstring servicePlace = L"\"componentService\"";
    RefuseUnknownMembers(service, servicePlace, {"baseAddress", "timeoutMs", "maxReplyBytes", "caFile"});
    const std::string address = Text(service, servicePlace, "baseAddress");
    CheckBaseAddress(address, Place(servicePlace, "baseAddress"));
    settings.baseAddress = StringUtil::ToWString(address);
    settings.timeoutMs =
        WholeNumber<std::int64_t>(service, servicePlace, "timeoutMs", settings.timeoutMs,
                                  kMinServiceTimeoutMs, kMaxServiceTimeoutMs, L"milliseconds");
    settings.maxReplyBytes =
        WholeNumber<std::uint64_t>(service, servicePlace, "maxReplyBytes", settings.maxReplyBytes,
                                   kMinServiceReplyBytes, kMaxServiceReplyBytes, L"bytes");
    settings.caFile = CaFile(service, servicePlace);

    const Json::Value& user = Object(root, "user", empty);
    const std::wstring userPlace = L"\"user\"";
    RefuseUnknownMembers(user, userPlace, {"id", "token"});
    settings.userId = AsciiText(user, userPlace, "id");
    settings.userToken = AsciiText(user, userPlace, "token");
    return settings;
}

// The ssh rule for keys: a regular file of the user's, which nobody else may read or write.
std::wstring BrokenFileRule(const struct stat& info)
{
    if (!S_ISREG(info.st_mode)) {
        return L"is not a regular file";
    }
    if (info.st_uid != geteuid()) {
        return L"is not owned by the user";
    }
    // The mask 077 covers the group and other bits: 0640 leaves 040 and is refused, while 0600 and
    // 0400 leave 0 and pass.
    if ((info.st_mode & 077) != 0) {
        return L"has group or other permissions: its mode must be 0600 or stricter";
    }
    return std::wstring();
}

} // namespace

std::wstring ServiceSettingsPath()
{
    // The name is appended without a separator, so the directory's path must end in one.
    return host::GetConfigDirPath() + L"services.json";
}

// No value means either a missing file, without a warning, or a refused one, with a warning on
// each call. Exceptions other than a Refusal or the parser's FormatError pass through to the
// caller.
std::optional<ServiceSettings> ReadServiceSettings()
{
    const std::wstring path = ServiceSettingsPath();
    const std::string fsPath = host::ToFsPath(path).string();
    try {
        // Only to tell a missing file, which is no settings and no warning. A link is followed: the file it
        // names is the one judged and read.
        struct stat info = {};
        if (stat(fsPath.c_str(), &info) != 0) {
            // Saved at once, since the calls that build the message may change errno.
            const int error = errno;
            // ENOTDIR means that a part of the path before the file name is not a directory, so
            // the file cannot exist there either.
            if (error == ENOENT || error == ENOTDIR) {
                return std::nullopt;
            }
            Refuse(std::wstring(),
                   L"cannot be examined: " + StringUtil::ToWString(std::generic_category().message(error)));
        }
        // Judged on the file opened, and read from it, so that a file put at the path after the check is
        // never read.
        std::string bytes;
        std::wstring error;
        if (!host::ReadCheckedFile(path, bytes, error, kMaxServiceSettingsFileBytes, BrokenFileRule)) {
            Refuse(std::wstring(), error);
        }
        Json::Value root;
        try {
            root = host::file::ParseStrictJson(bytes, 4);
        } catch (const host::file::FormatError& error) {
            // The parser's detail may quote the file's text: the place is enough.
            const std::size_t detail = error.text.find(L": ", error.text.find(L"Column "));
            // Cut at the first ": " after "Column ", so that "Column 7: detail" ends as "Column
            // 7"; a ": " further ahead does not cut the place short.
            Refuse(std::wstring(), detail == std::wstring::npos ? error.text : error.text.substr(0, detail));
        }
        return ReadMembers(root);
    } catch (const Refusal& refusal) {
        // Brings its own leading space, so a refusal of the whole file, which has no member,
        // leaves no double blank in the warning.
        const std::wstring member = refusal.member.empty() ? std::wstring() : L" " + refusal.member;
        DBG_WARN(L"service settings " + path + L" refused:" + member + L" " + refusal.rule, L"host",
                 L"2026-12-27");
        return std::nullopt;
    }
}

} // namespace rask::services
