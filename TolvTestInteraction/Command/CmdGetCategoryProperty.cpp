/*
 * Exports the properties of all leaf categories from the component service into one JSON array,
 * chosen by the user through a save dialog. WriteToJson prepares the client and the credentials,
 * collects the category codes and fetches one reply per code, and OutJson appends each usable
 * reply as an array element. The members m_account, m_token and m_wroteEntry carry state between
 * these steps, so the credentials must be set before the first request and m_wroteEntry cleared
 * before the first entry. ReadFromJson goes the other way and parses a chosen file.
 */
#include "Command/CmdGetCategoryProperty.h"

#include "CategoryPropertyReply.h"
#include "EndCategoryMap.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "rask/StringUtil.h"
#include "rask/UiCommonDialog.h"
#include "tolv/ComponentCommonUtils.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvUserSessionUtils.h"
#include "tolv/TolvVersionUtils.h"
#include "tolvfub/EnvService.h"
#include "tolvfub/UserService.h"

#include <cpprest/http_client.h>
#include <cpprest/uri.h>
#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-06-03";
constexpr const char* kOpeningLine = "[\n";
constexpr const char* kSoftwareCode = "AppTolv";
// An export of a few thousand categories is a few MiB.
constexpr std::uintmax_t kMaxReadBytes = 64 * 1024 * 1024;

// One path segment or one query value: every reserved character, '/' included, is percent-encoded.
std::wstring EncodeData(const std::wstring& text)
{
    // For example, "a/b" becomes "a%2Fb" and so stays a single path segment.
    return rask::StringUtil::ToWString(web::uri::encode_data_string(rask::StringUtil::ToString(text)));
}

// The client on the service's base address; none, with a warning, when the address is no URI or names no
// host (an empty address reads as "/").
std::optional<web::http::client::http_client> CreateClient()
{
    // Both the parsing of the address and the construction of the client can throw, so both stand
    // inside the try.
    try {
        const web::uri base(rask::StringUtil::ToString(ComponentCommonUtils::GetServiceBaseAddress()));
        if (!base.host().empty()) {
            return web::http::client::http_client(base, ComponentCommonUtils::GetHttpClientConfig());
        }
    } catch (const std::exception&) {
        // Reported below like an address without a host.
    }
    DBG_WARN(L"组件服务的地址无效或未设置，没有导出类别属性", kAuthor, kDate);
    return std::nullopt;
}

} // namespace

CmdGetCategoryProperty::CmdGetCategoryProperty() : TolvCommandBase(L"getCategoryProperty", true) {}

CmdGetCategoryProperty::~CmdGetCategoryProperty() = default;

rask::OwnerPtr<rask::IAction> CmdGetCategoryProperty::ExecuteCommand(const rask::CommandParameters&)
{
    WriteToJson();
    return nullptr;
}

bool CmdGetCategoryProperty::WriteToJson()
{
    const std::wstring path =
        rask::UiCommonDialog::ShowSaveFileDialog(Translate(L"另存为Json文件"), L"", L"json(*.json)");
    // Cancelling the dialog is not a failure, hence true.
    if (path.empty()) {
        return true;
    }
    const std::wstring version = GetVersion();
    // Comes before the output is opened, so an unusable address creates no file at all.
    std::optional<web::http::client::http_client> client = CreateClient();
    if (!client) {
        return false;
    }
    // The send lambda below reads m_account and m_token, so they have to be filled by now.
    InitAccoutAndToken();

    // Written beside the target and renamed over it by the commit; every other way out removes it.
    rask::AtomicFileStream output(path);
    if (!output.IsOpen()) {
        DBG_WARN(L"无法创建Json文件：" + path + L"：" + output.GetError(), kAuthor, kDate);
        return false;
    }
    std::fstream& file = output.Stream();
    file << kOpeningLine;
    // Cleared for each export; a value left from an earlier run would put a comma before the first
    // entry.
    m_wroteEntry = false;

    std::vector<std::wstring> codes;
    GetCategoryCode(codes);
    const std::wstring prefix =
        L"/v1/softwares/" + rask::StringUtil::ToWString(kSoftwareCode) + L"/system_categories/";
    const std::wstring query = L"/properties?software_version=" + EncodeData(version);
    // One request at a time, in order; the next one is sent once a reply is in and travels while that reply
    // is written.
    std::optional<ComponentCommonUtils::ComponentDetailRequest> next;
    // emplace destroys the request held so far, so send may only be called after Finish has
    // delivered that request's reply.
    const auto send = [&](const std::wstring& code) {
        next.emplace(*client, prefix + EncodeData(code) + query, L"", m_account, m_token, L"GET", L"");
    };
    // Primes the loop, whose first step is to finish a request; with no codes nothing is sent and
    // the array stays empty.
    if (!codes.empty()) {
        send(codes.front());
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string reply;
        // A single failed request gives up the whole export: without the commit, the entries
        // written so far never reach the target file.
        if (!next->Finish(reply)) {
            DBG_WARN(L"GetComponentDetailFromHttp出错", kAuthor, kDate);
            return false;
        }
        // With three codes the order is: send 0, finish 0, send 1, write 0, finish 1, send 2,
        // write 1, finish 2, write 2. The bounds check keeps the last round from sending again.
        if (i + 1 < codes.size()) {
            send(codes[i + 1]);
        }
        // The result is not checked: a reply that cannot be styled gives no entry, and the export
        // continues with the next code.
        OutJson(file, reply, rask::StringUtil::ToString(codes[i]));
    }

    file << "]\n";
    // The closing bracket must be in the stream before this, and success is reported to the user
    // only after it.
    if (!output.Commit()) {
        DBG_WARN(L"写入Json文件出错", kAuthor, kDate);
        return false;
    }
    rask::UiCommonDialog::ShowMessageBox(Translate(L"下载"), Translate(L"下载属性成功!"), 1);
    return true;
}

void CmdGetCategoryProperty::GetCategoryCode(std::vector<std::wstring>& codes)
{
    // The map sorts by code and holds each code once, so the entries are requested and written in
    // code order, however the top-level categories are arranged.
    std::map<std::wstring, const ITolvCategoryInfo*> leaves;
    for (const ITolvCategoryInfo* category : GetTopLevelCategories()) {
        GetEndCategoryList(category, leaves);
    }
    for (const auto& leaf : leaves) {
        codes.push_back(leaf.first);
    }
}

void CmdGetCategoryProperty::GetEndCategoryList(const ITolvCategoryInfo* category,
                                                std::map<std::wstring, const ITolvCategoryInfo*>& leaves)
{
    for (const auto& leaf : TolvCategoryLeafUtils::GetLeafCategories(category)) {
        // insert keeps the existing entry when a code turns up again under another top-level
        // category.
        leaves.insert(leaf);
    }
}

std::wstring CmdGetCategoryProperty::GetVersion() const
{
    const std::wstring product = TolvVersionUtils::GetProductVersion();
    const std::wstring version = TolvVersionUtils::InferVersion(product, VersionInfoKey::Major, true) + L"." +
                                 TolvVersionUtils::InferVersion(product, VersionInfoKey::Minor, true) + L"." +
                                 TolvVersionUtils::InferVersion(product, VersionInfoKey::Patch, true);
    // Cuts off the last part: parts 2, 5 and 1 give "2.5.1", whose last dot is at index 3, and the
    // result is "2.5". The joined text always contains a dot, so rfind finds one.
    return version.substr(0, version.rfind(L'.'));
}

void CmdGetCategoryProperty::InitAccoutAndToken()
{
    if (rask::StrICmp(tolvfub::EnvService::GetHoxCurrentEnv(), L"qa") == 0) {
        const std::wstring qaToken = tolvfub::UserService::Get()->GetTokenInQa();
        // An empty token stays empty, so that the scheme word is never sent without a token behind
        // it.
        m_token = qaToken.empty() ? std::wstring() : L"bearer " + qaToken;
    } else {
        m_token = TolvUserSessionUtils::GetUserToken();
    }
    m_account = TolvUserSessionUtils::GetUserId();
}

bool CmdGetCategoryProperty::OutJson(std::fstream& file, const std::string& reply, const std::string& code)
{
    std::string text;
    if (!StyleCategoryProperties(reply, code, text)) {
        return false;
    }
    // The separator is written before an entry rather than after it, because only then is it known
    // that another entry follows. If the second of three replies is unusable, the file gets the
    // first entry, one comma and the third entry, with no stray comma.
    if (m_wroteEntry) {
        file << ",\n";
    }
    file << text;
    m_wroteEntry = true;
    return true;
}

bool CmdGetCategoryProperty::ReadFromJson()
{
    const std::wstring path =
        rask::UiCommonDialog::ShowOpenFileDialog(Translate(L"打开Json文件"), L"", L"json(*.json)");
    if (path.empty()) {
        return true;
    }
    std::string bytes;
    Json::Value value;
    // The size limit applies to reading; a file that cannot be read and text that cannot be parsed
    // end in the same warning and false.
    bool parsed = rask::FileUtility::ReadAll(path, bytes, kMaxReadBytes);
    if (parsed) {
        // The lines joined with nothing between them.
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\n'), bytes.end());
        // The reader can throw, on nesting that is too deep for example, and that counts as a
        // parse failure here.
        try {
            parsed = Json::Reader().parse(bytes, value, true);
        } catch (const std::exception&) {
            parsed = false;
        }
    }
    if (!parsed) {
        DBG_WARN(L"解析Json出错", kAuthor, kDate);
        return false;
    }
    const std::wstring text = rask::StringUtil::ToWString(Json::StyledWriter().write(value));
    static_cast<void>(text);
    return true;
}

} // namespace tolv

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, tolv::CmdGetCategoryProperty)
