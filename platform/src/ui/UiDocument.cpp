/*
 * Ties an open document to the views that show it. AddView pairs each UiView with a ModelView
 * element of the document, reusing saved ones first, and UpdateViews redraws them all. On
 * destruction the listeners hear of the closing while all views still exist, and only then are the
 * views destroyed.
 */
#include "ui/UiDocument.h"

#include "model/Document.h"
#include "model/ModelView.h"
#include "ui/UiView.h"

#include <algorithm>

namespace rask {
IUiDocument::~IUiDocument() = default;
}

namespace rask::host {

UiDocument::UiDocument(int id, std::unique_ptr<Document> document) : m_id(id), m_document(std::move(document))
{}

UiDocument::~UiDocument()
{
    // Actions go before the views and the document they use.
    for (auto& view : m_views) {
        // A document closed through UiDocumentViewManager has already sent Closed once, so
        // listeners must cope with hearing it twice.
        NotifyViewEvent(*view, ViewEvent::Closed);
    }
    m_views.clear();
}

IDocument* UiDocument::GetDbDocument() const
{
    return m_document.get();
}

std::vector<IUiView*> UiDocument::GetAllUiViews() const
{
    std::vector<IUiView*> views;
    for (const auto& view : m_views) {
        views.push_back(view.get());
    }
    return views;
}

void UiDocument::UpdateViews(bool rebuildScene)
{
    ++m_updateCount;
    for (auto& view : m_views) {
        // The scene is rebuilt before the redraw so that the new picture shows it; without the
        // flag the views repaint from the scene they have.
        if (rebuildScene) {
            view->GetCanvas()->RebuildScene();
        }
        view->Redraw();
    }
}

UiView* UiDocument::AddView(const std::wstring& name, int width, int height)
{
    // A view saved with the document comes back with its settings before a new one is made.
    ModelView* modelView = nullptr;
    // Takes the first ModelView that no open view uses. With two saved, the first two calls reuse
    // them and a third creates a new one.
    for (ElementCore* core : m_document->GetAllCores()) {
        auto* saved = dynamic_cast<ModelView*>(core);
        if (saved &&
            std::none_of(m_views.begin(), m_views.end(), [saved](const std::unique_ptr<UiView>& view) {
                return view->GetModelView() == saved;
            })) {
            modelView = saved;
            break;
        }
    }
    if (!modelView) {
        modelView = m_document->CreateElement<ModelView>(ElementClass::View, name, L"PlanView");
    }
    m_views.push_back(std::make_unique<UiView>(this, modelView, name, width, height));
    return m_views.back().get();
}

} // namespace rask::host
