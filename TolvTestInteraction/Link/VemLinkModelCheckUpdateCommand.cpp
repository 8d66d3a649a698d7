/*
 * Goes through the link types of the current view's document and gathers a sentence for each
 * loaded link whose source file is missing or whose update state is -1. The sentences go out
 * together in one notification. Nothing is reloaded or changed.
 */
#include "Link/VemLinkModelCheckUpdateCommand.h"

#include "Link/VemLinkCommandSteps.h"
#include "TolvCommandRegister.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/IAction.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <sstream>
#include <string>

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

} // namespace

LinkModelCheckUpdateCommand::LinkModelCheckUpdateCommand()
    : tolv::TolvCommandBase(L"VemLineModelCheckUpdate", false)
{}

LinkModelCheckUpdateCommand::~LinkModelCheckUpdateCommand() = default;

rask::OwnerPtr<rask::IAction> LinkModelCheckUpdateCommand::ExecuteCommand(const rask::CommandParameters&)
{
    rask::IUiDocument* pUiDoc = nullptr;
    rask::IDocument* pDoc = nullptr;
    if (const wchar_t* missing = vem::link_steps::FindDocumentOfView(GetCurrentUIView(), pUiDoc, pDoc)) {
        DBG_WARN(missing, kAuthor, kDate);
        return nullptr;
    }
    const std::vector<rask::IElement*> elements =
        pDoc->GetElementsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE);
    if (elements.empty()) {
        rask::UiCommonDialog::ShowMessageBox(L"提示", L"当前不存在链接文档", rask::UiCommonDialog::Yes);
        return nullptr;
    }

    std::wostringstream text;
    for (rask::IElement* pElement : elements) {
        const rask::ILinkDocumentType* pLinkType = rask::ILinkDocumentType::Cast(pElement);
        if (!pLinkType || !pLinkType->IsLoaded()) {
            continue;
        }
        std::wstring path;
        pLinkType->GetFilePath(path);
        // Existence is tested first and the update state is read only for a file that is there, so
        // a link adds at most one sentence.
        if (!rask::FileInfo(path).Exists()) {
            text << L"链接文件" << path << L"未找到源文件。";
        } else if (pLinkType->GetUpdateState() == -1) {
            text << L"链接文件" << path << L"源文件已经更新。";
        }
    }
    std::wstring message = text.str();
    // Unloaded links were skipped above, so the text is also empty when no link is loaded, and the
    // same message is posted then.
    if (message.empty()) {
        message = L"所有链接文件都是最新状态";
    }
    rask::NotificationUtils::PostNotification(rask::NotificationType::Warning, message, {});
    return nullptr;
}

TOLV_REGISTER_COMMAND(tolv::TOLV_TEST_INTERACTION_MODULE_NAME, LinkModelCheckUpdateCommand)
