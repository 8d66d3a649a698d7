/*
 * Loads links again inside a user transaction, either the one named by the command parameters or
 * all links of the current view's document, and posts a warning for load statuses that have a
 * text. Both commands first find the document and the links, then open the transaction, load,
 * commit, release the transaction and refresh the views. The single reload commits with undo and
 * the full one without. The returned action is null on every path, so it does not tell success
 * from failure.
 */
#include "Link/VemLinkModelReloadCommand.h"

#include "Link/VemLinkCommandSteps.h"
#include "Link/VemLinkTypes.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/IUserTransaction.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <string>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

// The reload commands' own texts for a load that failed; null for the statuses they do not report.
const wchar_t* GetReloadStatusText(int status)
{
    switch (status) {
    case vem::Failed:
        return L"链接模型失败";
    case vem::FileMissing:
        return L"链接文件找不到";
    case vem::CannotOpen:
        return L"链接文件打不开";
    case vem::OpenAsMainDocument:
        return L"链接文件已经作为主文档被打开";
    case vem::HasNestedLinks:
        return L"链接文件和主文档相同";
    default:
        return nullptr;
    }
}

void LoadAndReport(rask::ILinkDocumentType* pLinkType)
{
    // The load runs whatever its outcome; only the message depends on the status. The status is
    // not handed back, so the callers go on to commit after a failed load too.
    if (const wchar_t* text = GetReloadStatusText(pLinkType->Load())) {
        rask::NotificationUtils::PostNotification(rask::NotificationType::Warning, text, {});
    }
}

} // namespace

ReloadLinkModelCommand::ReloadLinkModelCommand() : tolv::TolvCommandBase(L"VemReloadLinkModel", false) {}

ReloadLinkModelCommand::~ReloadLinkModelCommand() = default;

rask::OwnerPtr<rask::IAction>
ReloadLinkModelCommand::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::ElementId linkTypeId;
    if (const wchar_t* invalid = vem::link_steps::ReadLinkTypeId(parameters, linkTypeId)) {
        DBG_WARN(invalid, kAuthor, kDate);
        return nullptr;
    }
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    // A null result means that both out pointers may be used; otherwise the result is the message
    // to log.
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    rask::ILinkDocumentType* pLinkType = vem::link_steps::FindLinkTypeOrShowHint(pDoc, linkTypeId);
    if (!pLinkType) {
        return nullptr;
    }
    // Opened only after the link is found, so the early returns above leave no transaction behind.
    rask::OwnerPtr<rask::IUserTransaction> opUserTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"重载链接模型文件"), true);
    if (!opUserTransaction) {
        DBG_WARN(L"opUserTransaction为空", kAuthor, kDate);
        return nullptr;
    }
    LoadAndReport(pLinkType);
    if (!opUserTransaction->Commit()) {
        DBG_WARN(L"重载链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    // Releases the transaction before the views are refreshed; otherwise it would live until the
    // function returns.
    opUserTransaction.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

ReloadAllLinkModelCommand::ReloadAllLinkModelCommand()
    : tolv::TolvCommandBase(L"VemReloadLinkModelAll", false)
{}

ReloadAllLinkModelCommand::~ReloadAllLinkModelCommand() = default;

rask::OwnerPtr<rask::IAction> ReloadAllLinkModelCommand::ExecuteCommand(const rask::CommandParameters&)
{
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    const std::vector<rask::ILinkDocumentType*> linkTypes =
        vem::link_steps::GetLinkTypesOrShowHint(pDoc, L"当前项目中不存在链接文档");
    if (linkTypes.empty()) {
        return nullptr;
    }
    rask::OwnerPtr<rask::IUserTransaction> opUserTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"载入链接模型文件"), true);
    if (!opUserTransaction) {
        DBG_WARN(L"opUserTransaction为空", kAuthor, kDate);
        return nullptr;
    }
    // A failed load does not stop the loop: with three links and the second file missing, one
    // warning is posted, the other two are still loaded, and a single commit covers them all.
    for (rask::ILinkDocumentType* pLinkType : linkTypes) {
        LoadAndReport(pLinkType);
    }
    if (!opUserTransaction->CommitWithoutUndo()) {
        DBG_WARN(L"重载链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    opUserTransaction.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, ReloadLinkModelCommand)
TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, ReloadAllLinkModelCommand)
