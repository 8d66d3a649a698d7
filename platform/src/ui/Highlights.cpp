/*
 * Keeps the highlighted elements and graphics nodes, plus at most one pre-highlight, for the views
 * to draw. Entries carry the runtime id of their document, so ItemsOf can pick out one document's
 * share. Add files its entries under the current UI document, while SetPreHighlight takes the
 * document from its caller. Both compare with what is already held, and only a real change
 * invalidates the canvases.
 */
#include "ui/Highlights.h"

#include "foundation/HostSingleton.h"
#include "rask/IDocument.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IUiDocument.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

#include <algorithm>

namespace rask {

IHighlights::~IHighlights() = default;

const Color IHighlights::HighlightColor(0, 120, 215);
const Color IHighlights::PreHighlightColor(255, 128, 0);

IHighlights* IHighlights::Get()
{
    return &host::Highlights::Instance();
}

} // namespace rask

namespace rask::host {

namespace {

int CurrentDocumentRuntimeId()
{
    IUiDocument* uiDocument = UiDocumentViewManager::Instance().GetCurrentUiDocument();
    IDocument* document = uiDocument ? uiDocument->GetDbDocument() : nullptr;
    return document ? document->GetRuntimeId() : 0;
}

} // namespace

Highlights& Highlights::Instance()
{
    static NeverDestroyed<Highlights> highlights;
    return highlights.get();
}

void Highlights::Clear()
{
    if (!m_entries.empty()) {
        m_entries.clear();
        InvalidateViews();
    }
}

void Highlights::Add(const std::vector<OwnerPtr<IGraphicsNodeReference>>& references)
{
    const int documentId = CurrentDocumentRuntimeId();
    bool changed = false;
    for (const auto& reference : references) {
        // Without a current document the id is 0 and nothing is added, because an entry must
        // belong to a document for ItemsOf to find it.
        if (!reference || !reference->IsValid() || documentId == 0) {
            continue;
        }
        Entry entry{documentId, reference->GetElementId(), reference->GetGraphicsNodeIndexPath()};
        if (std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end()) {
            m_entries.push_back(std::move(entry));
            changed = true;
        }
    }
    if (changed) {
        InvalidateViews();
    }
}

void Highlights::Add(const IGraphicsNodeReference& reference)
{
    std::vector<OwnerPtr<IGraphicsNodeReference>> one;
    one.push_back(reference.Clone());
    Add(one);
}

void Highlights::SetPreHighlight(const void* owner, IDocument* document,
                                 const IGraphicsNodeReference* reference)
{
    // A caller without a reference cannot wipe another owner's pre-highlight: after A sets one, a
    // clear from B returns here. A valid reference from B, with a document, does replace it and
    // makes B the owner.
    if (!reference && m_preHighlight && m_preHighlightOwner != owner) {
        return;
    }
    std::optional<Entry> next;
    if (document && reference && reference->IsValid()) {
        next =
            Entry{document->GetRuntimeId(), reference->GetElementId(), reference->GetGraphicsNodeIndexPath()};
    }
    const bool changed = !(next == m_preHighlight);
    m_preHighlight = std::move(next);
    m_preHighlightOwner = m_preHighlight ? owner : nullptr;
    if (changed) {
        InvalidateViews();
    }
}

std::vector<HighlightItem> Highlights::ItemsOf(const IDocument* document) const
{
    std::vector<HighlightItem> items;
    if (!document) {
        return items;
    }
    for (const Entry& entry : m_entries) {
        if (entry.documentRuntimeId == document->GetRuntimeId()) {
            items.push_back({entry.id, entry.indexPath, false});
        }
    }
    if (m_preHighlight && m_preHighlight->documentRuntimeId == document->GetRuntimeId()) {
        items.push_back({m_preHighlight->id, m_preHighlight->indexPath, true});
    }
    return items;
}

// Unlike Clear, this also drops the pre-highlight and its owner, and it leaves the canvases alone,
// so nothing is repainted on its account.
void Highlights::Reset()
{
    m_entries.clear();
    m_preHighlight.reset();
    m_preHighlightOwner = nullptr;
}

void Highlights::InvalidateViews()
{
    for (UiView* view : UiDocumentViewManager::Instance().GetAllHostViews()) {
        view->GetHostCanvas().Invalidate();
    }
}

} // namespace rask::host
