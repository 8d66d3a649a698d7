// The product's command and action bases.
#include "rask/DebugMessageMgr.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IMainWindow.h"
#include "rask/IModelView.h"
#include "rask/IPropertyPanel.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUiView.h"
#include "tolv/TolvActionBase.h"
#include "tolv/TolvCommandBase.h"
#include "vem/DronModelViewUtil.h"
#include "vem/ILevel.h"

namespace tolv {

TolvCommandBase::TolvCommandBase(const std::wstring& commandId, bool flag)
    : rask::CommandBase(commandId), m_flag(flag)
{}

TolvCommandBase::~TolvCommandBase() = default;

// The answer comes from the Impl method, as it does for IsVisible below, so a derived command
// changes its state there.
bool TolvCommandBase::IsEnabled() const
{
    return IsEnabledImpl();
}

bool TolvCommandBase::IsVisible() const
{
    return IsVisibleImpl();
}

rask::IUiDocument* TolvCommandBase::GetCurrentUIDoc() const
{
    return rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
}

rask::IUiView* TolvCommandBase::GetCurrentUIView() const
{
    return rask::IUiDocumentViewManager::Get()->GetCurrentUiView();
}

// The document behind the current UI document, or null when no UI document is current, so callers
// have to check.
rask::IDocument* TolvCommandBase::GetCurrentDocument() const
{
    rask::IUiDocument* uiDocument = GetCurrentUIDoc();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

// Reads both names or neither: on false the two outputs keep the values they had.
bool TolvCommandBase::GetFamilyNameAndInstanceTypeFromCommandParams(const rask::CommandParameters& parameters,
                                                                    std::wstring& familyName,
                                                                    std::wstring& typeName) const
{
    auto name = parameters.find(L"FamilyName");
    auto type = parameters.find(L"FamilyType");
    if (name == parameters.end() || type == parameters.end()) {
        return false;
    }
    const std::wstring nameText = name->second.AsWString();
    const std::wstring typeText = type->second.AsWString();
    // An entry that is present but empty counts as missing. "FamilyName" set to "A" with an empty
    // "FamilyType" returns false, and familyName is not changed to "A".
    if (nameText.empty() || typeText.empty()) {
        return false;
    }
    familyName = nameText;
    typeName = typeText;
    return true;
}

TolvActionBase::TolvActionBase() = default;
TolvActionBase::~TolvActionBase() = default;

// The same lookup as in TolvCommandBase, repeated because actions do not derive from that class.
rask::IDocument* TolvActionBase::GetCurrentDocument() const
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

rask::IUiView* TolvActionBase::GetCurrentUIView() const
{
    return rask::IUiDocumentViewManager::Get()->GetCurrentUiView();
}

// Picks the level for new work: the work level of the current model view if it has a valid one,
// otherwise the lowest level of the document. The result is InvalidID when there is no document at
// all.
rask::ElementId TolvActionBase::GetDefaultLevelElementId() const
{
    rask::IUiView* view = GetCurrentUIView();
    rask::IModelView* modelView = view ? view->GetModelView() : nullptr;
    // The document of the model view comes first, so that the level belongs to what the view
    // shows; the current document is used only when there is no model view.
    rask::IDocument* document = modelView ? modelView->GetDocument() : GetCurrentDocument();
    if (!document) {
        return rask::ElementId::InvalidID;
    }
    const rask::ElementId workLevel = vem::DronModelViewUtil::GetWorkLevelId(modelView);
    return workLevel.IsValid() ? workLevel : vem::DronModelViewUtil::GetLowestLevelId(document);
}

// A null shape means "no preview" and removes the one drawn before.
void TolvActionBase::DrawPreviewGRep(const rask::IGraphicsElementShape* shape)
{
    if (!shape) {
        CleanupTempGraphicsShape();
        return;
    }
    // The shape stays with the caller; a clone is handed over for drawing.
    DrawTempGraphicsElementShape(shape->CloneShape());
}

void TolvActionBase::UpdatePropertyPanel(const rask::ElementId& id)
{
    rask::IPropertyPanel::Get()->ShowElement(id);
}

// Null while there is no main window, which callers must allow for when they use it as a parent.
QWidget* TolvActionBase::GetMainWindow() const
{
    rask::IMainWindow* window = rask::IMainWindow::GetMainWindow();
    return window ? window->GetQWidget() : nullptr;
}

} // namespace tolv
