#pragma once

#include "rask/IUiDocumentViewManager.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::host {

template <typename T>
class NeverDestroyed;

class Document;
class UiDocument;
class UiView;

class UiDocumentViewManager final : public IUiDocumentViewManager
{
public:
    static UiDocumentViewManager& Instance();

    IUiView* GetCurrentUiView() const override;
    IUiDocument* GetCurrentUiDocument() const override;
    std::vector<IUiDocument*> GetAllUiDocuments() const override;
    bool SetCurrentUiView(IUiView* view) override;

    // Opens the document with one view and makes that view current.
    UiDocument* OpenDocument(std::unique_ptr<Document> document, int viewWidth = 800, int viewHeight = 600);
    void CloseDocument(UiDocument* uiDocument);
    void CloseAll();
    UiView* GetCurrentHostView() const { return m_currentView; }
    std::vector<UiView*> GetAllHostViews() const;

private:
    template <typename>
    friend class NeverDestroyed;
    UiDocumentViewManager() = default;
    std::vector<std::unique_ptr<UiDocument>> m_documents;
    UiView* m_currentView = nullptr;
    int m_nextId = 1;
};

} // namespace rask::host
