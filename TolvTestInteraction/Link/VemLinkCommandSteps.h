#pragma once

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/CommandParameters.h"
#include "rask/ElementId.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/ILinkDocumentType.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/NotificationUtils.h"
#include "rask/UiCommonDialog.h"

#include <string>
#include <vector>

// Steps shared by the link commands. They say what is missing; each command raises the warning itself, so
// that the warning names the command.
namespace vem::link_steps {

constexpr const wchar_t* kLinkTypeIdKey = L"LinkDocumentTypeId";

// The one-link commands' parameter: exactly one entry, the key, a non-negative id. Null when the id was
// read into linkTypeId, else the warning text.
inline const wchar_t* ReadLinkTypeId(const rask::CommandParameters& parameters, rask::ElementId& linkTypeId)
{
    if (parameters.size() != 1) {
        return L"所需参数个数不正确";
    }
    const auto it = parameters.find(kLinkTypeIdKey);
    if (it == parameters.end()) {
        return L"所需参数不存在";
    }
    linkTypeId = rask::ElementId::Create(it->second.AsInt64());
    if (linkTypeId.AsInt64() < 0) {
        return L"linkDocumentTypeId无效";
    }
    return nullptr;
}

// The view's UI document and document. Null when both were found, else the warning of the missing one.
inline const wchar_t* FindDocumentOfView(rask::IUiView* pUiView, rask::IUiDocument*& pUiDoc,
                                         rask::IDocument*& pDoc)
{
    pUiDoc = nullptr;
    pDoc = nullptr;
    if (!pUiView) {
        return L"IUiView为空";
    }
    pUiDoc = pUiView->GetUiDocument();
    if (!pUiDoc) {
        return L"IUiDocument为空";
    }
    pDoc = pUiDoc->GetDbDocument();
    if (!pDoc) {
        return L"IDocument为空";
    }
    return nullptr;
}

// The document's link types in the host's order.
inline std::vector<rask::ILinkDocumentType*> GetLinkTypes(const rask::IDocument* pDoc)
{
    std::vector<rask::ILinkDocumentType*> linkTypes;
    for (rask::IElement* pElement :
         pDoc->GetElementsByCategory(rask::BuiltInCategoryUniIdentities::BICU_LINK_DOCUMENT_TYPE)) {
        if (rask::ILinkDocumentType* pLinkType = rask::ILinkDocumentType::Cast(pElement)) {
            linkTypes.push_back(pLinkType);
        }
    }
    return linkTypes;
}

// The link type of the id; none: the hint box, and null.
inline rask::ILinkDocumentType* FindLinkTypeOrShowHint(const rask::IDocument* pDoc, const rask::ElementId& id)
{
    rask::ILinkDocumentType* pLinkType = rask::ILinkDocumentType::Cast(pDoc->GetElement(id));
    if (!pLinkType) {
        rask::UiCommonDialog::ShowMessageBox(L"提示", L"当前项目中不存在该链接文档",
                                             rask::UiCommonDialog::Yes);
    }
    return pLinkType;
}

// Every link type of the document; none: the hint box with the command's text.
inline std::vector<rask::ILinkDocumentType*> GetLinkTypesOrShowHint(const rask::IDocument* pDoc,
                                                                    const wchar_t* hint)
{
    std::vector<rask::ILinkDocumentType*> linkTypes = GetLinkTypes(pDoc);
    if (linkTypes.empty()) {
        rask::UiCommonDialog::ShowMessageBox(L"提示", hint, rask::UiCommonDialog::Yes);
    }
    return linkTypes;
}

// Unloads the link; a refusal with a text is posted as it stands, and stops nothing.
inline void UnloadAndReport(rask::ILinkDocumentType* pLinkType)
{
    std::wstring error;
    if (!pLinkType->Unload(error) && !error.empty()) {
        rask::NotificationUtils::PostNotification(rask::NotificationType::Information, error, {});
    }
}

} // namespace vem::link_steps
