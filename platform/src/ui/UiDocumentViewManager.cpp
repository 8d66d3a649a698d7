/*
 * Keeps the list of open documents and the one current view, from which the current document is
 * derived. OpenDocument adds a document with its first view and makes that view current.
 * CloseDocument unlists the document at once, moves the current view elsewhere, tells listeners,
 * and parks the document in m_closing. DestroyClosed frees the parked documents once no host call
 * is running.
 */
#include "ui/UiDocumentViewManager.h"

#include "foundation/HostCallScope.h"
#include "foundation/HostSingleton.h"
#include "model/Document.h"
#include "rask/ICommandManager.h"
#include "ui/UiDocument.h"
#include "ui/UiView.h"

#include <algorithm>

namespace rask {

IUiDocumentViewManager::~IUiDocumentViewManager() = default;

IUiDocumentViewManager* IUiDocumentViewManager::Get()
{
    return &host::UiDocumentViewManager::Instance();
}

bool CmdStatusUtils::IsInDocumentEnvironment()
{
    return host::UiDocumentViewManager::Instance().GetCurrentUiDocument() != nullptr;
}

} // namespace rask

namespace rask::host {

UiDocumentViewManager& UiDocumentViewManager::Instance()
{
    static NeverDestroyed<UiDocumentViewManager> instance;
    return instance.get();
}

IUiView* UiDocumentViewManager::GetCurrentUiView() const
{
    return m_currentView;
}

IUiDocument* UiDocumentViewManager::GetCurrentUiDocument() const
{
    // No separate current document is stored, so the two cannot disagree; without a current view
    // there is no current document.
    return m_currentView ? m_currentView->GetHostUiDocument() : nullptr;
}

std::vector<IUiDocument*> UiDocumentViewManager::GetAllUiDocuments() const
{
    std::vector<IUiDocument*> documents;
    for (const auto& document : m_documents) {
        documents.push_back(document.get());
    }
    return documents;
}

std::vector<UiView*> UiDocumentViewManager::GetAllHostViews() const
{
    std::vector<UiView*> views;
    for (const auto& document : m_documents) {
        for (const auto& view : document->GetHostViews()) {
            views.push_back(view.get());
        }
    }
    return views;
}

UiView* UiDocumentViewManager::FindOpenView(const IUiView* view) const
{
    for (UiView* candidate : GetAllHostViews()) {
        // Only addresses are compared and the argument is never dereferenced, so a pointer to a
        // destroyed view may be passed in.
        if (candidate == view) {
            return candidate;
        }
    }
    return nullptr;
}

bool UiDocumentViewManager::SetCurrentUiView(IUiView* view)
{
    // Null or a view of a closed document is refused and the current view stays as it was, so this
    // call cannot clear it.
    if (UiView* found = FindOpenView(view)) {
        m_currentView = found;
        return true;
    }
    return false;
}

UiDocument* UiDocumentViewManager::OpenDocument(std::unique_ptr<Document> document, int viewWidth,
                                                int viewHeight)
{
    // The id counter only goes up, so a closed document's id is not given to a later one.
    auto uiDocument = std::make_unique<UiDocument>(m_nextId++, std::move(document));
    UiView* view = uiDocument->AddView(L"平面视图", viewWidth, viewHeight);
    m_documents.push_back(std::move(uiDocument));
    m_currentView = view;
    return m_documents.back().get();
}

void UiDocumentViewManager::CloseDocument(UiDocument* uiDocument)
{
    auto found =
        std::find_if(m_documents.begin(), m_documents.end(),
                     [uiDocument](const std::unique_ptr<UiDocument>& d) { return d.get() == uiDocument; });
    if (found == m_documents.end()) {
        return;
    }
    // Makes this function count as a host call itself, so the destruction queued at the end waits
    // until the work here is done.
    const HostCallScope scope;
    // Gone for everything from here on; destroyed when the outermost host call returns, since a running
    // call may still use the document, its views and their actions.
    std::unique_ptr<UiDocument> closing = std::move(*found);
    // Removed before any listener runs, so code reacting to the events below no longer finds the
    // document among the open ones.
    m_documents.erase(found);
    if (m_currentView && m_currentView->GetHostUiDocument() == closing.get()) {
        m_currentView = nullptr;
    }
    // Falls back to the first view of the last document in the list: with A, B and C open, closing
    // C while it is current selects B's first view.
    if (!m_currentView && !m_documents.empty() && !m_documents.back()->GetHostViews().empty()) {
        m_currentView = m_documents.back()->GetHostViews().front().get();
    }
    for (const auto& view : closing->GetHostViews()) {
        NotifyViewEvent(*view, ViewEvent::Closed);
    }
    m_closing.push_back(std::move(closing));
    HostCallScope::RunWhenOutside([this] { DestroyClosed(); });
}

void UiDocumentViewManager::DestroyClosed()
{
    // The list is moved to a local first, so a document closed while these are being destroyed
    // goes into m_closing and not into the vector being torn down. The documents die when the
    // local goes out of scope.
    std::vector<std::unique_ptr<UiDocument>> closing = std::move(m_closing);
    m_closing.clear();
}

void UiDocumentViewManager::CloseAll()
{
    m_currentView = nullptr;
    while (!m_documents.empty()) {
        // CloseDocument takes the entry out of the list, which is what ends the loop. It may also
        // pick a new current view from the documents still open.
        CloseDocument(m_documents.back().get());
    }
    m_currentView = nullptr;
}

} // namespace rask::host
