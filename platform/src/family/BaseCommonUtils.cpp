#include "tolv/BaseCommonUtils.h"

#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/StringUtil.h"

namespace tolv {

bool BaseCommonUtils::ParseParameterText(const std::wstring& parameterText,
                                         std::map<std::wstring, std::wstring>& parameters)
{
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
    if (parameters.count(std::wstring()) > 0) {
        DBG_WARN(L"参数名为空", L"host", L"2026-12-26");
        return false;
    }
    rask::IDocument* document = type->GetDocument();
    if (!document || !document->IsInTransaction()) {
        DBG_WARN(L"在事务之外修改类型参数被拒绝", L"host", L"2026-12-26");
        return false;
    }
    std::map<std::wstring, std::wstring> all = parameters;
    for (const auto& [key, value] : fromText) {
        all[key] = value;
    }
    for (const auto& [key, value] : all) {
        if (!type->SetParameter(key, value)) {
            return false;
        }
    }
    return true;
}

} // namespace tolv
