/*
 * Declares the pairing of one open document with its views, owned here and lent out as plain
 * pointers that are valid while this object lives.
 */
#pragma once

#include "rask/IUiDocument.h"
#include "rask/host/HostExport.h"

#include <memory>
#include <string>
#include <vector>

namespace rask::host {

class Document;
class UiView;

// An open document with its views. Owns both.
class RASK_HOST_EXPORT UiDocument final : public IUiDocument
{
public:
    UiDocument(int id, std::unique_ptr<Document> document);
    // Defined in the source file, because unique_ptr can delete Document and UiView only where
    // their full types are known.
    ~UiDocument() override;

    IDocument* GetDbDocument() const override;
    Document* GetHostDocument() const { return m_document.get(); }
    std::vector<IUiView*> GetAllUiViews() const override;
    void UpdateViews(bool rebuildScene = false) override;
    int GetId() const override { return m_id; }

    UiView* AddView(const std::wstring& name, int width, int height);
    const std::vector<std::unique_ptr<UiView>>& GetHostViews() const { return m_views; }
    int GetUpdateCount() const { return m_updateCount; }

private:
    int m_id;
    // Declared before the views: members are destroyed in reverse order, so the document outlives
    // the views that point into it.
    std::unique_ptr<Document> m_document;
    std::vector<std::unique_ptr<UiView>> m_views;
    // Counts calls of UpdateViews, including those made while there are no views.
    int m_updateCount = 0;
};

} // namespace rask::host
