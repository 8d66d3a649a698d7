/*
 * Loads families from component files and writes parameters to instance types, for callers that
 * already have a transaction open on the document. Loading goes from a category code to a table
 * name, from there to a file path, and then runs in a nested transaction that is rolled back on a
 * failed check. Setting parameters first parses the text form, lays it over the given map and then
 * writes the entries one by one. Failures are returned as false, and the outputs of loading and
 * parsing are set only on success.
 */
#include "tolv/BaseCommonUtils.h"

#include "rask/DebugMessageMgr.h"
#include "rask/ElementId.h"
#include "rask/FilePath.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/IUserTransaction.h"
#include "rask/StringUtil.h"
#include "tolv/IMepInstance.h"
#include "tolv/ITolvCategoryInfoUtils.h"
#include "tolv/TolvFilePathSettings.h"

namespace tolv {

namespace {

constexpr const wchar_t* kAuthor = L"host";
constexpr const wchar_t* kDate = L"2026-12-27";

} // namespace

bool BaseCommonUtils::LoadTemplateFamilyType(rask::IDocument* document, const std::wstring& name,
                                             const std::wstring& categoryCode, rask::ElementId& typeId,
                                             rask::IInstanceType*& type, bool judgeTolvComponent)
{
    if (!document || !document->IsInTransaction()) {
        DBG_WARN(L"加载样板族：不在已开始的事务中", kAuthor, kDate);
        return false;
    }
    // The first leaf of the code met walking disciplines, then categories, then children, in map order.
    const ITolvCategoryInfo* leaf = TolvCategoryLeafUtils::GetFirstLeafOfCode(categoryCode);
    if (!leaf) {
        DBG_WARN(L"加载样板族第1步：类别编码没有末级类别：" + categoryCode, kAuthor, kDate);
        return false;
    }
    const std::wstring tableName = leaf->GetTableName();
    // Both texts become parts of the path below, so anything that is not a plain file name is
    // refused before the path is built.
    if (!rask::FilePath::IsPlainFileName(name) || !rask::FilePath::IsPlainFileName(tableName)) {
        DBG_WARN(L"加载样板族第2步：构件名或表名不是文件名：" + name + L" " + tableName, kAuthor, kDate);
        return false;
    }
    // No separator is added after the folder, so the folder path has to bring its own. Table "T"
    // and name "N" give the folder followed by "T/N.kef".
    const std::wstring path =
        TolvFilePathSettings::DefaultProductFolderPath() + tableName + L"/" + name + L".kef";
    // Anything loaded goes with the nested transaction unless the load succeeds whole.
    rask::OwnerPtr<rask::IUserTransaction> load =
        rask::IUserTransaction::Create(document, L"加载样板族", true);
    if (!load || !load->IsStarted()) {
        DBG_WARN(L"加载样板族第4步：嵌套事务未开始", kAuthor, kDate);
        return false;
    }
    // A family of this name already in the document is used as it is and the file is not read. The
    // checks below apply to it all the same.
    rask::IFamily* family = rask::IFamily::GetFamilyByName(document, name);
    if (!family) {
        family = TolvFamilyUtils::LoadTolvFamily(document, path, false);
    }
    if (!family) {
        DBG_WARN(L"加载样板族第4步：构件文件加载失败：" + path, kAuthor, kDate);
        load->Rollback();
        return false;
    }
    const rask::UniIdentity category = family->GetInstanceCategory();
    // Being either a fitting or a device is enough; the check is skipped when judgeTolvComponent
    // is false.
    if (judgeTolvComponent && !TolvFamilyUtils::IsFittingCategory(category) &&
        !TolvFamilyUtils::IsDeviceCategory(category)) {
        DBG_WARN(L"加载样板族第3步：构件不是产品类别：" + path, kAuthor, kDate);
        load->Rollback();
        return false;
    }
    const std::vector<rask::IInstanceType*> types = family->GetInstanceTypes();
    // Only the first type is handed out, so a null first entry counts as having none.
    if (types.empty() || !types.front()) {
        DBG_WARN(L"加载样板族第5步：族没有实例类型：" + path, kAuthor, kDate);
        load->Rollback();
        return false;
    }
    if (!load->Commit()) {
        DBG_WARN(L"加载样板族第4步：嵌套事务提交失败", kAuthor, kDate);
        load->Rollback();
        return false;
    }
    // Set after the commit, so a caller never gets a type that was rolled back.
    type = types.front();
    typeId = type->GetElementId();
    return true;
}

// Parses "key=value" entries separated by semicolons. "a = 1;;b=2=3" gives a as "1" and b as
// "2=3": blank entries are skipped, spaces are trimmed, and only the first equals sign splits.
bool BaseCommonUtils::ParseParameterText(const std::wstring& parameterText,
                                         std::map<std::wstring, std::wstring>& parameters)
{
    // Collected apart, so bad text leaves the caller's map alone. On success that map is replaced,
    // not added to.
    std::map<std::wstring, std::wstring> entries;
    for (const std::wstring& entry : rask::StringUtil::SplitString(parameterText, L';')) {
        if (rask::StringUtil::TrimSpace(entry).empty()) {
            continue;
        }
        const std::size_t equals = entry.find(L'=');
        if (equals == std::wstring::npos) {
            return false;
        }
        const std::wstring key = rask::StringUtil::TrimSpace(entry.substr(0, equals));
        // An empty key such as in "=5" fails, and so does a repeated one: emplace does not insert
        // the second "a" of "a=1;a=2".
        if (key.empty() ||
            !entries.emplace(key, rask::StringUtil::TrimSpace(entry.substr(equals + 1))).second) {
            return false;
        }
    }
    parameters = std::move(entries);
    return true;
}

bool BaseCommonUtils::SetElementTypeParameters(rask::IInstanceType* type,
                                               const std::map<std::wstring, std::wstring>& parameters,
                                               const std::wstring& parameterText)
{
    if (!type) {
        DBG_WARN(L"type为空", L"host", L"2026-12-26");
        return false;
    }
    std::map<std::wstring, std::wstring> fromText;
    if (!ParseParameterText(parameterText, fromText)) {
        DBG_WARN(L"参数文本格式有误：" + parameterText, L"host", L"2026-12-26");
        return false;
    }
    // Only the map needs this check, since the parser has already refused empty keys in the text.
    if (parameters.count(std::wstring()) > 0) {
        DBG_WARN(L"参数名为空", L"host", L"2026-12-26");
        return false;
    }
    rask::IDocument* document = type->GetDocument();
    if (!document || !document->IsInTransaction()) {
        DBG_WARN(L"在事务之外修改类型参数被拒绝", L"host", L"2026-12-26");
        return false;
    }
    // The text wins over the map: W=1 in the map with the text "W=2;H=3" writes W=2 and H=3.
    std::map<std::wstring, std::wstring> all = parameters;
    for (const auto& [key, value] : fromText) {
        all[key] = value;
    }
    for (const auto& [key, value] : all) {
        // Stops at the first refusal. Values written before it stay in the type until the caller
        // rolls its transaction back.
        if (!type->SetParameter(key, value)) {
            return false;
        }
    }
    return true;
}

} // namespace tolv
