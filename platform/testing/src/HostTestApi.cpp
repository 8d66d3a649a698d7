/*
 * Gives control over a running host: planned transaction failures, faults in tool documents, a
 * session reset and access to views and panels. Planned failures live in an injector attached to
 * each document, whose counters are used up as transactions start and commit. Tool documents are
 * reached through one hook instead, which counts its calls and then either returns a fault or arms
 * the injector of the document it was given.
 */
#include "rask/testing/HostTestApi.h"

#include "command/ActionStack.h"
#include "model/Document.h"
#include "model/LiveDocuments.h"
#include "model/TransactionFaults.h"
#include "ui/CanvasOverlay.h"
#include "ui/DocumentManager.h"
#include "ui/HostUiServices.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

#include <memory>

namespace rask::testing {

namespace {

// After `pass` more calls succeed, the next `fail` ones fail.
struct FailureCounter
{
    int pass = 0;
    int fail = 0;
    // With pass 2 and fail 1, the first two calls return false, the third true, and later ones
    // false again.
    bool NextFails()
    {
        if (pass > 0) {
            --pass;
            return false;
        }
        if (fail > 0) {
            --fail;
            return true;
        }
        return false;
    }
};

class FailureInjector final : public host::TransactionFaults
{
public:
    bool NextStartFails() override { return starts.NextFails(); }
    bool NextCommitFails() override { return commits.NextFails(); }

    FailureCounter starts;
    FailureCounter commits;
};

// The document's injector, installed on first use.
FailureInjector* InjectorOf(IDocument* document)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        return nullptr;
    }
    // The cast recognises an injector installed earlier, so its remaining counts survive; a faults
    // object of another type is replaced.
    if (auto* injector = dynamic_cast<FailureInjector*>(hostDocument->GetTransactionFaults())) {
        return injector;
    }
    auto injector = std::make_unique<FailureInjector>();
    // The raw pointer has to be taken before the move empties the unique_ptr.
    FailureInjector* installed = injector.get();
    hostDocument->SetTransactionFaults(std::move(injector));
    return installed;
}

} // namespace

void HostTestApi::FailNextCommits(IDocument* document, int count)
{
    FailCommitsAfter(document, 0, count);
}

void HostTestApi::FailCommitsAfter(IDocument* document, int pass, int count)
{
    if (FailureInjector* injector = InjectorOf(document)) {
        // This replaces what was left of an earlier commit plan and leaves the plan for starts
        // alone.
        injector->commits = {pass, count};
    }
}

void HostTestApi::FailTransactionStartsAfter(IDocument* document, int pass, int count)
{
    if (FailureInjector* injector = InjectorOf(document)) {
        injector->starts = {pass, count};
    }
}

void HostTestApi::FailToolDocument(ToolDocumentStep step, int nth)
{
    if (nth <= 0) {
        host::SetToolDocumentHook(nullptr);
        return;
    }
    // Copies of the hook share this counter. With nth 3, the first two calls take it to 2 and 1
    // and do nothing, the third takes it to 0 and acts, and later calls stop at the zero check.
    auto remaining = std::make_shared<int>(nth);
    host::SetToolDocumentHook([step, remaining](host::Document& document) {
        if (*remaining <= 0 || --*remaining > 0) {
            return host::ToolDocumentFault::None;
        }
        switch (step) {
        case ToolDocumentStep::Open:
            return host::ToolDocumentFault::Open;
        case ToolDocumentStep::TransactionStart:
            // The hook itself reports no fault here; the document's next transaction start fails
            // instead, and only that one.
            InjectorOf(&document)->starts = {0, 1};
            break;
        case ToolDocumentStep::Commit:
            InjectorOf(&document)->commits = {0, 1};
            break;
        case ToolDocumentStep::Save:
            return host::ToolDocumentFault::Save;
        }
        return host::ToolDocumentFault::None;
    });
}

std::size_t HostTestApi::GetLiveDocumentCount()
{
    return host::LiveDocuments::All().size();
}

void HostTestApi::ResetSession()
{
    host::UiDocumentViewManager& views = host::UiDocumentViewManager::Instance();
    // Running actions are cancelled while their views are still open; closing the views and
    // resetting the services come after.
    for (host::UiView* view : views.GetAllHostViews()) {
        if (host::ActionStack* stack = host::ActionStack::Find(view)) {
            stack->CancelAll();
        }
    }
    views.CloseAll();
    host::ResetUiServices();
}

std::vector<const IGraphicsNode*> HostTestApi::GetTempGraphics(IUiView* view)
{
    // A null view, or one that is not a host view, fails the cast and yields an empty list.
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
