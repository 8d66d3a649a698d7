/*
 * Unloads links after a confirmation: one named by the command parameters, those whose elements
 * are selected, or all links of the document. Each command finds the document through the current
 * view, opens a transaction, unloads, takes the affected link elements out of the selection, and
 * commits without undo. Views are refreshed only after a successful commit, with the transaction
 * released first. The returned action is null on every path, whether or not something was
 * unloaded.
 */
#include "Link/VemLinkModelUnloadCommand.h"

#include "Link/VemLinkCommandSteps.h"
#include "Link/VemLinkModelUtils.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IAction.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/ISelection.h"
#include "rask/IUserTransaction.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <set>
#include <string>
#include <vector>

using tolv::Translate;
using vem::link_steps::UnloadAndReport;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

int ConfirmUnload()
{
    // The text warns that undo and redo cannot bring the link back, which holds because the three
    // commands commit with CommitWithoutUndo. Changing the kind of commit means changing this
    // text.
    return rask::UiCommonDialog::ShowMessageBox(L"卸载链接", L"卸载链接后将无法使用撤销/重做恢复",
                                                rask::UiCommonDialog::Ok | rask::UiCommonDialog::Cancel);
}

} // namespace

UnloadLinkModelCommand::UnloadLinkModelCommand() : tolv::TolvCommandBase(L"VemUnloadLinkModel", false) {}

UnloadLinkModelCommand::~UnloadLinkModelCommand() = default;

rask::OwnerPtr<rask::IAction>
UnloadLinkModelCommand::ExecuteCommand(const rask::CommandParameters& parameters)
{
    rask::ElementId linkTypeId;
    // Checked before the question is shown, so a call without a usable id ends without bothering
    // the user.
    if (const wchar_t* invalid = vem::link_steps::ReadLinkTypeId(parameters, linkTypeId)) {
        DBG_WARN(invalid, kAuthor, kDate);
        return nullptr;
    }
    // Only OK goes on.
    if (ConfirmUnload() != rask::UiCommonDialog::Ok) {
        return nullptr;
    }
    // Looked up after the message box has closed, so no document or link pointer is held while the
    // user is deciding.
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
    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"卸载链接模型文件"), true);
    if (!opUt) {
        DBG_WARN(L"opUt为空", kAuthor, kDate);
        return nullptr;
    }
    UnloadAndReport(pLinkType);
    // The selection is cleaned by link type id, which covers both the link's elements and their
    // proxies. This keeps the selection from still naming parts of a link that has just been
    // unloaded.
    vem::SvLinkModelUtils::ClearLinkDocumentElementsSelection(pDoc, linkTypeId);
    if (!opUt->CommitWithoutUndo()) {
        DBG_WARN(L"卸载链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    opUt.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

UnloadSelectedLinkModelCommand::UnloadSelectedLinkModelCommand()
    : tolv::TolvCommandBase(L"VemUnloadSelectedLinkModel", false)
{}

UnloadSelectedLinkModelCommand::~UnloadSelectedLinkModelCommand() = default;

rask::OwnerPtr<rask::IAction> UnloadSelectedLinkModelCommand::ExecuteCommand(const rask::CommandParameters&)
{
    rask::ISelection* pSelection = rask::ISelection::Get();
    // An empty selection is turned down before the question, so the user is not asked to confirm
    // an unload that has nothing to work on.
    if (!pSelection || pSelection->GetGraphicsNodeReferences(GetCurrentDocument()).empty()) {
        rask::NotificationUtils::PostNotification(rask::NotificationType::Warning,
                                                  Translate(L"请先选中链接模型对象，再进行卸载操作。"), {});
        return nullptr;
    }
    // Only Cancel stops.
    if (ConfirmUnload() == rask::UiCommonDialog::Cancel) {
        return nullptr;
    }
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"卸载所选链接模型文件"), true);
    if (!opUt) {
        DBG_WARN(L"opUt为空", kAuthor, kDate);
        return nullptr;
    }
    // Ids of their own: the selection's references go as soon as an element is deselected.
    std::vector<rask::ElementId> selectedIds;
    for (const rask::IGraphicsNodeReference* pReference : pSelection->GetGraphicsNodeReferences(pDoc)) {
        selectedIds.push_back(pReference->GetElementId());
    }
    // Remembers which links are done. With two elements of one link and one of another selected,
    // the loop runs three times but unloads twice, as insert() reports the second element's link
    // as already present.
    std::set<rask::ElementId> unloadedLinkTypeIds;
    for (const rask::ElementId& selectedId : selectedIds) {
        rask::IElement* pSelectedElement = pDoc->GetElement(selectedId);
        // The ids were collected before the loop, so each is resolved again and one that no longer
        // names an element is skipped.
        if (!pSelectedElement) {
            DBG_WARN(L"selectedElement为空", kAuthor, kDate);
            continue;
        }
        // Other selected elements are passed over, so a mixed selection is fine: only its link
        // elements lead to an unload.
        if (!rask::ILinkDocumentElement::Cast(pSelectedElement)) {
            continue;
        }
        const rask::IElementBasicInformation* pBasicInformation = pSelectedElement->GetBasicInformation();
        if (!pBasicInformation) {
            continue;
        }
        const rask::ElementId linkTypeId = pBasicInformation->GetTypeId();
        // A link element's type is the link itself, so the type id leads from the selected
        // instance to the object that can be unloaded. The null test below comes before the
        // insert, so only ids of real links enter the set.
        rask::ILinkDocumentType* pLinkType = rask::ILinkDocumentType::Cast(pDoc->GetElement(linkTypeId));
        // One unload per link, however many of its elements are selected.
        if (!pLinkType || !unloadedLinkTypeIds.insert(linkTypeId).second) {
            continue;
        }
        UnloadAndReport(pLinkType);
        // This shrinks the selection while the loop is running, which is why the loop walks
        // selectedIds and not the selection's own list.
        vem::SvLinkModelUtils::ClearLinkDocumentElementsSelection(pDoc, linkTypeId);
    }
    // One commit covers all the links unloaded above, so they share a single transaction.
    if (!opUt->CommitWithoutUndo()) {
        DBG_WARN(L"卸载所选链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    opUt.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

UnloadAllLinkModelCommand::UnloadAllLinkModelCommand()
    : tolv::TolvCommandBase(L"VemUnloadAllLinkModel", false)
{}

UnloadAllLinkModelCommand::~UnloadAllLinkModelCommand() = default;

rask::OwnerPtr<rask::IAction> UnloadAllLinkModelCommand::ExecuteCommand(const rask::CommandParameters&)
{
    // Only Cancel stops.
    if (ConfirmUnload() == rask::UiCommonDialog::Cancel) {
        return nullptr;
    }
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    const std::vector<rask::ILinkDocumentType*> linkTypes =
        vem::link_steps::GetLinkTypesOrShowHint(pDoc, L"当前不存在链接文档");
    // Without links the command ends before a transaction is opened.
    if (linkTypes.empty()) {
        return nullptr;
    }
    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"卸载所有链接模型文件"), true);
    if (!opUt) {
        DBG_WARN(L"opUt为空", kAuthor, kDate);
        return nullptr;
    }
    for (rask::ILinkDocumentType* pLinkType : linkTypes) {
        UnloadAndReport(pLinkType);
    }
    // Every link has been unloaded, so one call of the overload without a type id clears the
    // elements of all of them, instead of one pass per link.
    vem::SvLinkModelUtils::ClearLinkDocumentElementsSelection(pDoc);
    if (!opUt->CommitWithoutUndo()) {
        DBG_WARN(L"卸载链接模型文件事务提交失败", kAuthor, kDate);
        return nullptr;
    }
    opUt.Reset();
    pUiDoc->UpdateViews(false);
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, UnloadLinkModelCommand)
TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, UnloadSelectedLinkModelCommand)
TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, UnloadAllLinkModelCommand)
