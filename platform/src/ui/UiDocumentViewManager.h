#pragma once

#include "rask/IUiDocumentViewManager.h"
#include "rask/host/HostExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::host {

template <typename T>
class NeverDestroyed;

class Document;
class UiDocument;
class UiView;

class RASK_HOST_EXPORT UiDocumentViewManager final : public IUiDocumentViewManager
{
public:
    static UiDocumentViewManager& Instance();

    IUiView* GetCurrentUiView() const override;
    IUiDocument* GetCurrentUiDocument() const override;
    std::vector<IUiDocument*> GetAllUiDocuments() const override;
    bool SetCurrentUiView(IUiView* view) override;

    // Opens the document with one view and makes that view current.
    UiDocument* OpenDocument(std::unique_ptr<Document> document, int viewWidth = 800, int viewHeight = 600);
    // The document leaves the open documents at once and its actions are cancelled; it is destroyed with
    // its views once no host call runs (at once when none does).
    void CloseDocument(UiDocument* uiDocument);
    void CloseAll();
    UiView* GetCurrentHostView() const { return m_currentView; }
    std::vector<UiView*> GetAllHostViews() const;
    // The view of an open document, by address only: a closed one may be gone.
    UiView* FindOpenView(const IUiView* view) const;

private:
    template <typename>
    friend class NeverDestroyed;
    UiDocumentViewManager() = default;
    void DestroyClosed();
    std::vector<std::unique_ptr<UiDocument>> m_documents;
    // Closed while a host call ran.
    std::vector<std::unique_ptr<UiDocument>> m_closing;
    UiView* m_currentView = nullptr;
    int m_nextId = 1;
};

} // namespace rask::host
