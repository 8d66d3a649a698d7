#include "rask/testing/HostTestApi.h"

#include "command/ActionStack.h"
#include "model/Document.h"
#include "ui/CanvasOverlay.h"
#include "ui/HostUiServices.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

namespace rask::testing {

void HostTestApi::FailNextCommits(IDocument* document, int count)
{
    if (host::Document* hostDocument = host::HostDocumentOf(document)) {
        hostDocument->FailNextCommits(count);
    }
}

void HostTestApi::FailCommitsAfter(IDocument* document, int pass, int count)
{
    if (host::Document* hostDocument = host::HostDocumentOf(document)) {
        hostDocument->FailCommitsAfter(pass, count);
    }
}

void HostTestApi::FailTransactionStartsAfter(IDocument* document, int pass, int count)
{
    if (host::Document* hostDocument = host::HostDocumentOf(document)) {
        hostDocument->FailTransactionStartsAfter(pass, count);
    }
}

void HostTestApi::ResetSession()
{
    host::UiDocumentViewManager& views = host::UiDocumentViewManager::Instance();
    for (host::UiView* view : views.GetAllHostViews()) {
        view->GetActionStack().CancelAll();
    }
    views.CloseAll();
    host::ResetUiServices();
}

std::vector<const IGraphicsNode*> HostTestApi::GetTempGraphics(IUiView* view)
{
    auto* hostView = dynamic_cast<host::UiView*>(view);
    return hostView ? hostView->GetTempGraphics() : std::vector<const IGraphicsNode*>();
}

void HostTestApi::SetMainWindow(IMainWindow* window)
{
    host::SetMainWindow(window);
}

bool HostTestApi::ChoosePanelInstanceType(const std::wstring& typeName, std::wstring& error)
{
    return host::ChoosePanelInstanceType(typeName, error);
}

bool HostTestApi::ChangePanelParameter(const std::wstring& key, const std::wstring& value,
                                       std::wstring& error)
{
    return host::ChangePanelParameter(key, value, error);
}

IUiView* HostTestApi::AddView(IUiDocument* uiDocument, const std::wstring& name, int width, int height)
{
    auto* hostDocument = dynamic_cast<host::UiDocument*>(uiDocument);
    return hostDocument ? hostDocument->AddView(name, width, height) : nullptr;
}

void HostTestApi::SetReplaying(bool replaying)
{
    host::SetReplaying(replaying);
}

} // namespace rask::testing
