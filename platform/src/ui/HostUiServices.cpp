// Selection, property panel and main window: host state outside the model.
#include "ui/HostUiServices.h"

#include "foundation/HostSingleton.h"
#include "model/Document.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"

#include <algorithm>
#include <map>

namespace rask {

ISelection::~ISelection() = default;
IPropertyPanel::~IPropertyPanel() = default;
IMainWindow::~IMainWindow() = default;

namespace {

class Selection final : public ISelection
{
public:
    void Clear(IDocument* document) override { m_selected.erase(Key(document)); }
    bool AddElement(IDocument* document, const ElementId& id) override
    {
        if (!document || !document->GetElement(id)) {
            return false;
        }
        auto& ids = m_selected[Key(document)];
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
        return true;
    }
    bool RemoveElement(IDocument* document, const ElementId& id) override
    {
        auto found = m_selected.find(Key(document));
        if (found == m_selected.end()) {
            return false;
        }
        auto& ids = found->second;
        auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end()) {
            return false;
        }
        ids.erase(it);
        return true;
    }
    std::vector<ElementId> GetSelectedElements(IDocument* document) const override
    {
        auto found = m_selected.find(Key(document));
        if (found == m_selected.end()) {
            return {};
        }
        // Elements deleted since they were selected drop out.
        std::vector<ElementId> ids;
        for (const ElementId& id : found->second) {
            if (document->GetElement(id)) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    bool IsSelected(IDocument* document, const ElementId& id) const override
    {
        const auto ids = GetSelectedElements(document);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    void ClearAll() { m_selected.clear(); }

private:
    static int Key(IDocument* document) { return document ? document->GetRuntimeId() : 0; }
    std::map<int, std::vector<ElementId>> m_selected;
};

class PropertyPanel final : public IPropertyPanel
{
public:
    bool ShowElement(const ElementId& id) override
    {
        IUiDocument* uiDocument = IUiDocumentViewManager::Get()->GetCurrentUiDocument();
        IDocument* document = uiDocument ? uiDocument->GetDbDocument() : nullptr;
        if (!document) {
            return false;
        }
        // A copy: the panel outlives the element when its transaction is rolled back, even when the
        // rollback came first.
        if (const IElement* element = document->GetElement(id)) {
            Show(id, element->GetBasicInformation()->GetName(), element->GetBasicInformation()->GetCategoryUid(),
                 element->GetBasicInformation()->GetTypeId());
            return true;
        }
        const host::Document* hostDocument = host::HostDocumentOf(document);
        const host::Document::DiscardedElement* discarded = hostDocument ? hostDocument->FindDiscarded(id) : nullptr;
        if (!discarded) {
            return false;
        }
        Show(id, discarded->name, discarded->category, discarded->typeId);
        return true;
    }
    void Clear() override
    {
        m_id = ElementId::InvalidID;
        m_name.clear();
        m_category = UniIdentity();
        m_typeId = ElementId::InvalidID;
    }
    ElementId GetShownElementId() const override { return m_id; }
    std::wstring GetShownName() const override { return m_name; }
    UniIdentity GetShownCategory() const override { return m_category; }
    ElementId GetShownTypeId() const override { return m_typeId; }

private:
    void Show(const ElementId& id, const std::wstring& name, const UniIdentity& category, const ElementId& typeId)
    {
        m_id = id;
        m_name = name;
        m_category = category;
        m_typeId = typeId;
    }

    ElementId m_id;
    std::wstring m_name;
    UniIdentity m_category;
    ElementId m_typeId;
};

Selection& TheSelection()
{
    static host::NeverDestroyed<Selection> selection;
    return selection.get();
}

PropertyPanel& ThePropertyPanel()
{
    static host::NeverDestroyed<PropertyPanel> panel;
    return panel.get();
}

IMainWindow* s_mainWindow = nullptr;

} // namespace

ISelection* ISelection::Get()
{
    return &TheSelection();
}

IPropertyPanel* IPropertyPanel::Get()
{
    return &ThePropertyPanel();
}

IMainWindow* IMainWindow::GetMainWindow()
{
    return s_mainWindow;
}

} // namespace rask

namespace rask::host {

void SetMainWindow(IMainWindow* window)
{
    s_mainWindow = window;
}

void ResetUiServices()
{
    TheSelection().ClearAll();
    ThePropertyPanel().Clear();
}

} // namespace rask::host
