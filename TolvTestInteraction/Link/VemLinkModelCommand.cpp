/*
 * Lets the user pick a model file, creates a link type for it in the current document, loads it
 * and commits, all before any placement is discussed. Only then does the placement dialog open,
 * and an accepted choice is handed to the VemCreateLinkDocumentElement command together with the
 * new link type's id. Linking and placing are therefore separate transactions.
 */
#include "Link/VemLinkModelCommand.h"

#include "Link/VemLinkSorvaneModelDlg.h"
#include "Link/VemLinkTypes.h"
#include "TolvCommandRegister.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/CommandParameters.h"
#include "rask/DebugMessageMgr.h"
#include "rask/ElementId.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <QDialog>

#include <cstdint>
#include <string>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

// A ".tolv" file is linked without loading on open; any other path loads with the document.
bool LoadsOnOpen(const std::wstring& path)
{
    return path.find(L".tolv") == std::wstring::npos;
}

} // namespace

LinkModelCmd::LinkModelCmd() : tolv::TolvCommandBase(L"VemLinkModel", true) {}

LinkModelCmd::~LinkModelCmd() = default;

bool LinkModelCmd::IsEnabledImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

bool LinkModelCmd::IsVisibleImpl() const
{
    return rask::CmdStatusUtils::IsInDocumentEnvironment();
}

rask::OwnerPtr<rask::IAction> LinkModelCmd::ExecuteCommand(const rask::CommandParameters&)
{
    const std::wstring path = rask::UiCommonDialog::ShowOpenFileDialog(
        Translate(L"请选择模型文件"), rask::FileSystem::GetWorkingDirPath(),
        Translate(L"项目文件(*.vem *.oxt *.tolv)"));
    if (path.empty()) {
        return nullptr;
    }

    rask::IUiView* pUiView = GetCurrentUIView();
    if (!pUiView) {
        DBG_WARN(L"IUiView为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IUiDocument* pUiDoc = pUiView->GetUiDocument();
    if (!pUiDoc) {
        DBG_WARN(L"IUiDocument为空", kAuthor, kDate);
        return nullptr;
    }
    rask::IDocument* pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        DBG_WARN(L"IDocument为空", kAuthor, kDate);
        return nullptr;
    }

    rask::OwnerPtr<rask::IUserTransaction> opUt =
        rask::IUserTransaction::Create(pDoc, Translate(L"链接sorvane模型文件"), true);
    if (!opUt) {
        DBG_WARN(L"opUt为空", kAuthor, kDate);
        return nullptr;
    }
    rask::ILinkDocumentType* pLinkType =
        rask::ILinkDocumentType::Create(pDoc, path, -1, L"", LoadsOnOpen(path));
    if (!pLinkType) {
        rask::UiCommonDialog::ShowMessageBox(Translate(L"错误"), L"创建链接类型失败",
                                             rask::UiCommonDialog::Ok);
        return nullptr;
    }
    // Load is called whatever LoadsOnOpen returned, and before the commit, so that a link type
    // that fails to load is not committed. A status without a text ends the run silently.
    const int status = pLinkType->Load();
    if (status != vem::Loaded) {
        if (const wchar_t* text = vem::GetLinkLoadStatusText(status)) {
            rask::UiCommonDialog::ShowMessageBox(L"警告", text, rask::UiCommonDialog::Ok);
        }
        return nullptr;
    }
    if (!opUt->Commit()) {
        DBG_WARN(L"提交链接模型文件事务失败", kAuthor, kDate);
        return nullptr;
    }
    const rask::ElementId linkTypeId = pLinkType->GetElementId();
    // The transaction is released before the dialog opens, because the command started below
    // creates its own on the same document.
    opUt.Reset();
    if (!linkTypeId.IsValidId()) {
        return nullptr;
    }

    vem::SvLinkSorvaneModelDlg dialog(vem::AutoCenterToCenter, nullptr);
    if (dialog.exec() == QDialog::Accepted) {
        // With both entries present the create command shows no dialog of its own. The value types
        // have to match its reads: AsInt64 for the id, AsInt for the placement type.
        const rask::CommandParameters parameters = {
            {L"LinkDocumentTypeId",
             rask::CommandParameterValue(static_cast<std::int64_t>(linkTypeId.AsInt64()))},
            {L"LinkModePlacementType", rask::CommandParameterValue(dialog.GetPlacementType())}};
        if (rask::ICommandManager* pCmdMgr = rask::ICommandManager::Get()) {
            pCmdMgr->RunCommandWithParameters(L"VemCreateLinkDocumentElement", parameters);
        }
    }
    // Also reached when the dialog was cancelled: the message speaks for the committed link type,
    // which stays in the document without being placed.
    rask::NotificationUtils::PostNotification(0, L"链接成功！", {});
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, LinkModelCmd)
