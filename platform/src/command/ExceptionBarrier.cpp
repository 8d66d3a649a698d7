#include "command/ExceptionBarrier.h"

#include "model/Document.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"

#include <exception>
#include <map>

namespace rask::host {

namespace {

std::map<Document*, int> TransactionDepths()
{
    std::map<Document*, int> depths;
    for (IUiDocument* uiDocument : UiDocumentViewManager::Instance().GetAllUiDocuments()) {
        Document* document = static_cast<UiDocument*>(uiDocument)->GetHostDocument();
        depths[document] = document->GetTransactionDepth();
    }
    return depths;
}

void AbandonOpenedSince(const std::map<Document*, int>& depths)
{
    for (IUiDocument* uiDocument : UiDocumentViewManager::Instance().GetAllUiDocuments()) {
        Document* document = static_cast<UiDocument*>(uiDocument)->GetHostDocument();
        auto found = depths.find(document);
        document->AbandonTransactionsAbove(found == depths.end() ? 0 : found->second);
    }
}

} // namespace

bool RunBehindBarrier(const std::wstring& what, const std::function<void()>& code)
{
    const std::map<Document*, int> depths = TransactionDepths();
    std::wstring failure;
    try {
        code();
        return true;
    } catch (const std::exception& e) {
        failure = StringUtil::ToWString(e.what());
    } catch (...) {
        failure = L"未知异常";
    }
    DBG_WARN(what + L"抛出异常：" + failure, L"host", L"2026-12-26");
    AbandonOpenedSince(depths);
    return false;
}

} // namespace rask::host
