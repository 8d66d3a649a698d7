/*
 * Removes one link type or all of them from the document. Both commands ask for confirmation, find
 * the document through the current view, unload the links, clear the selection of their elements,
 * delete the link types and commit without an undo step. The views are updated only after a
 * successful commit. The single delete takes its target from the parameters, while the clear
 * ignores them and collects every link type.
 */
#include "Link/VemLinkModelDeleteCommand.h"

#include "Link/VemLinkCommandSteps.h"
#include "Link/VemLinkModelUtils.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/IUserTransaction.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <string>
#include <vector>

using tolv::Translate;
using vem::link_steps::UnloadAndReport;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

int ConfirmDelete()
{
    return rask::UiCommonDialog::ShowMessageBox(L"删除链接", L"删除的链接将无法使用撤销/重做恢复",
                                                rask::UiCommonDialog::Ok | rask::UiCommonDialog::Cancel);
}

} // namespace

DeleteLinkModelCommand::DeleteLinkModelCommand() : tolv::TolvCommandBase(L"VemDeleteLinkModel", false) {}

DeleteLinkModelCommand::~DeleteLinkModelCommand() = default;

bool DeleteLinkModelCommand::ShouldPopExistingActionsBeforeExecution() const
{
    return true;
}

rask::OwnerPtr<rask::IAction>
DeleteLinkModelCommand::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::ElementId linkTypeId;
    // Read before the question is asked, so a call with bad parameters ends with a warning and no
    // message box.
    if (const wchar_t* invalid = vem::link_steps::ReadLinkTypeId(parameters, linkTypeId)) {
        DBG_WARN(invalid, kAuthor, kDate);
        return nullptr;
    }
    // Only OK goes on.
    if (ConfirmDelete() != rask::UiCommonDialog::Ok) {
        return nullptr;
    }
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    rask::ILinkDocumentType* pLinkType = vem::link_steps::FindLinkTypeOrShowHint(pDoc, linkTypeId);
    if (!pLinkType) {
        return nullptr;
    }
    rask::OwnerPtr<rask::IUserTransaction> opUserTransaction =
        rask::IUserTransaction::Create(pDoc, Translate(L"删除链接模型文件"), true);
    if (!opUserTransaction) {
        DBG_WARN(L"opUserTransaction为空", kAuthor, kDate);
        return nullptr;
    }
    // Unloading and clearing the selection come before the deletion, while the link type still
    // exists. A refused unload is at most reported; the deletion goes ahead.
    UnloadAndReport(pLinkType);
    vem::SvLinkModelUtils::ClearLinkDocumentElementsSelection(pDoc, linkTypeId);
    pDoc->DeleteElement(linkTypeId, 0);
    // Matches the warning in ConfirmDelete: the user was told that undo cannot bring the link
    // back.
    if (!opUserTransaction->CommitWithoutUndo()) {
        DBG_WARN(L"删除链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    // The finished transaction is released before the views are updated.
    opUserTransaction.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

ClearLinkModelCommand::ClearLinkModelCommand() : tolv::TolvCommandBase(L"VemClearLinkModel", false) {}

ClearLinkModelCommand::~ClearLinkModelCommand() = default;

bool ClearLinkModelCommand::ShouldPopExistingActionsBeforeExecution() const
{
    return true;
}

rask::OwnerPtr<rask::IAction> ClearLinkModelCommand::ExecuteCommand(const rask::CommandParameters&)
{
    // Only Cancel stops.
    if (ConfirmDelete() == rask::UiCommonDialog::Cancel) {
        return nullptr;
    }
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
        rask::IUserTransaction::Create(pDoc, Translate(L"删除链接模型文件"), true);
    if (!opUserTransaction) {
        DBG_WARN(L"opUserTransaction为空", kAuthor, kDate);
        return nullptr;
    }
    // DeleteElements takes ids, so they are collected while the pointers are still good. All links
    // go in one call and one commit, and the pointers in linkTypes must not be used after it.
    std::vector<rask::ElementId> linkTypeIds;
    for (rask::ILinkDocumentType* pLinkType : linkTypes) {
        linkTypeIds.push_back(pLinkType->GetElementId());
        UnloadAndReport(pLinkType);
    }
    // Called without an id, unlike in the single delete, since every link type is going.
    vem::SvLinkModelUtils::ClearLinkDocumentElementsSelection(pDoc);
    pDoc->DeleteElements(linkTypeIds, 0);
    if (!opUserTransaction->CommitWithoutUndo()) {
        DBG_WARN(L"删除链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    opUserTransaction.Reset();
    rask::NotificationUtils::PostNotification(rask::NotificationType::Information, L"删除链接模型成功", {});
    pUiDoc->UpdateViews(false);
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, DeleteLinkModelCommand)
TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, ClearLinkModelCommand)
