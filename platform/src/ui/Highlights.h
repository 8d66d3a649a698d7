#pragma once

#include "rask/ElementId.h"
#include "rask/IHighlights.h"

#include <optional>
#include <vector>

namespace rask {
class IDocument;
}

namespace rask::host {

// One highlighted element or node, as a view draws it.
struct HighlightItem
{
    ElementId id;
    std::vector<int> indexPath;
    bool isPreHighlight = false;
};

class Highlights final : public IHighlights
{
public:
    static Highlights& Instance();

    void Clear() override;
    void Add(const std::vector<OwnerPtr<IGraphicsNodeReference>>& references) override;
    void Add(const IGraphicsNodeReference& reference) override;
    bool IsEmpty() const override { return m_entries.empty(); }

    // The reference a running element pick would take under the cursor, in the document; null clears it.
    // The owner clears only what it set.
    void SetPreHighlight(const void* owner, IDocument* document, const IGraphicsNodeReference* reference);
    void ClearPreHighlight(const void* owner) { SetPreHighlight(owner, nullptr, nullptr); }

    // What the views of the document draw: the highlights in order, then the pre-highlight.
    std::vector<HighlightItem> ItemsOf(const IDocument* document) const;
    void Reset();

private:
    struct Entry
    {
        int documentRuntimeId = 0;
        ElementId id;
        std::vector<int> indexPath;
        bool operator==(const Entry& o) const
        {
            return documentRuntimeId == o.documentRuntimeId && id == o.id && indexPath == o.indexPath;
        }
    };
    // Every view draws the change when it is next shown.
    static void InvalidateViews();

    std::vector<Entry> m_entries;
    std::optional<Entry> m_preHighlight;
    const void* m_preHighlightOwner = nullptr;
};

} // namespace rask::host
