// services.json: a file the reader accepts holds values within the rules (printable ASCII ids and tokens,
// the ranges, a base address of a scheme, a host and an optional port, an absolute certificate path), and
// every accessor gives its value; a refused file gives no settings and one warning, whose text is the
// file, a member and a fixed rule, and shows no value of the file.
#include "FuzzSupport.h"

#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/ServiceTestApi.h"
#include "tolv/TolvUserSessionUtils.h"
#include "tolvfub/EnvService.h"
#include "tolvfub/UserService.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> s_warnings;

bool IsPrintableAscii(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// The shape of an accepted base address, written apart from the reader's own parse.
bool IsAddressShape(const std::wstring& address)
{
    static const std::wregex shape(
        LR"([A-Za-z][A-Za-z0-9+.\-]*://([A-Za-z0-9\-._~]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?/?)");
    return address.empty() || std::regex_match(address, shape);
}

// What a refusal may say after the file's path: an optional member (quoted names, or "(a name)") and one
// of the reader's rules, with numbers only where a rule has them.
bool IsRefusalText(const std::wstring& text)
{
    static const std::wregex refusal(
        LR"(( ("[^"\\]*"|\(a name\))(\.("[^"\\]*"|\(a name\)))*)? )"
        LR"((is not a regular file|is not owned by the user|)"
        LR"(has group or other permissions: its mode must be 0600 or stricter|)"
        LR"(is not valid JSON: Line [0-9]+, Column [0-9]+|nests deeper than [0-9]+ levels|)"
        LR"(is [0-9]+ bytes, more than the 64 KiB it may have|cannot be (examined|opened|read): .*|is not a file|)"
        LR"(is not a JSON object|must be "tolv-service-settings"|must be 1|)"
        LR"(is not a member of the service settings|must be a text|must be an object|)"
        LR"(must hold printable ASCII characters only \(0x20 to 0x7E\)|)"
        LR"(must be a whole number of (milliseconds from 100 to 600000|bytes from 1024 to 268435456)|)"
        LR"(must hold printable ASCII characters and no blank|must start with a scheme and "://"|)"
        LR"(must have no fragment|must have no query|must have no user info|)"
        LR"(must have no path other than "/"|must have a port from 1 to 65535 after its ':'|)"
        LR"(must name a host: a name of letters, digits, '-', '\.', '_' and '~', or an IPv6 address in brackets|)"
        LR"(must hold no control character|must be an absolute path, or empty))");
    return std::regex_match(text, refusal);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvfuzz::StartHost();
    const std::filesystem::path config = tolvfuzz::WorkFolder() / "config";
    std::filesystem::create_directories(config);
    rask::testing::HostTestApi::SetConfigDir(config.wstring() + L"/");
    rask::DebugMessageMgr::AddListener(
        [](const rask::DebugMessageMgr::Message& message) { s_warnings.push_back(message.text); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using rask::testing::ServiceTestApi;
    using tolvfuzz::Check;
    Check(ServiceTestApi::WriteRawSettings(tolvfuzz::Bytes(data, size), 0600), "the file is written");
    s_warnings.clear();
    const std::optional<rask::testing::ServiceSettings> settings = ServiceTestApi::ReadSettings();
    if (!settings) {
        Check(s_warnings.size() == 1, "a refused file raises one warning");
        const std::wstring prefix = L"service settings " + ServiceTestApi::SettingsPath() + L" refused:";
        Check(s_warnings[0].compare(0, prefix.size(), prefix) == 0, "the warning names the file",
              s_warnings[0]);
        Check(IsRefusalText(s_warnings[0].substr(prefix.size())), "the warning is a member and a rule",
              s_warnings[0]);
        Check(tolvfub::EnvService::GetHoxCurrentEnv().empty() &&
                  tolv::TolvUserSessionUtils::GetUserId().empty() &&
                  tolv::TolvUserSessionUtils::GetUserToken().empty() &&
                  tolvfub::UserService::Get()->GetTokenInQa().empty(),
              "a refused file gives no value");
        return 0;
    }
    Check(s_warnings.empty(), "an accepted file raises no warning");
    Check(size <= rask::services::kMaxServiceSettingsFileBytes, "a file over the bound is refused");
    for (const std::wstring* text :
         {&settings->environment, &settings->userId, &settings->userToken, &settings->qaToken}) {
        Check(IsPrintableAscii(*text), "ids, tokens and the environment are printable ASCII", *text);
    }
    Check(settings->timeoutMs >= rask::services::kMinServiceTimeoutMs &&
              settings->timeoutMs <= rask::services::kMaxServiceTimeoutMs,
          "the time-out is within its range");
    Check(settings->maxReplyBytes >= rask::services::kMinServiceReplyBytes &&
              settings->maxReplyBytes <= rask::services::kMaxServiceReplyBytes,
          "the reply bound is within its range");
    Check(IsAddressShape(settings->baseAddress), "the base address is a scheme, a host and a port",
          settings->baseAddress);
    Check(settings->caFile.empty() || settings->caFile[0] == L'/', "the certificate file is absolute",
          settings->caFile);
    for (const wchar_t c : settings->caFile) {
        Check(c >= 0x20 && c != 0x7F, "the certificate file holds no control character", settings->caFile);
    }
    Check(tolvfub::EnvService::GetHoxCurrentEnv() == settings->environment &&
              tolv::TolvUserSessionUtils::GetUserId() == settings->userId &&
              tolv::TolvUserSessionUtils::GetUserToken() == settings->userToken &&
              tolvfub::UserService::Get()->GetTokenInQa() == settings->qaToken,
          "every accessor gives the file's value");
    return 0;
}
