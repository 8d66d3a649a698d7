// Selection, property panel and main window: host state outside the model.
#include "ui/HostUiServices.h"

#include "foundation/HostSingleton.h"
#include "model/Document.h"
#include "model/ElementCore.h"
#include "model/LiveDocuments.h"
#include "model/TransactionLog.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IFamily.h"
#include "rask/IGraphicsNodeReference.h"
#include "rask/IPropertyPanelEventHandler.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "ui/Highlights.h"
#include "ui/UiDocumentViewManager.h"
#include "ui/UiView.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace rask {

namespace {

// Null until SetPanelEventDispatcher is called; TellListeningAction checks for that and then
// reports that no action listened.
host::PanelEventDispatcher s_panelEventDispatcher = nullptr;

} // namespace

ISelection::~ISelection() = default;
IPropertyPanel::~IPropertyPanel() = default;
IMainWindow::~IMainWindow() = default;

namespace {

// Holds a separate selection for each document, keyed by runtime id and kept in the order of
// adding. It stores its own clones of the references, so callers may drop theirs after adding.
class Selection final : public ISelection
{
public:
    // The returned pointers are borrowed from the stored clones. They dangle once the reference is
    // removed or the document's selection is cleared, so a caller must not keep them across such
    // calls.
    std::vector<const IGraphicsNodeReference*> GetGraphicsNodeReferences(IDocument* document) const override
    {
        std::vector<const IGraphicsNodeReference*> references;
        auto found = m_selected.find(Key(document));
        if (found != m_selected.end()) {
            for (const auto& reference : found->second) {
                references.push_back(reference.get());
            }
        }
        return references;
    }
    bool AddGraphicsNodeReference(IDocument* document, const IGraphicsNodeReference& reference) override
    {
        // Checked before the map is touched, so a refused reference leaves no empty list behind
        // for the document.
        if (!document || !document->GetElement(reference.GetElementId())) {
            return false;
        }
        auto& references = m_selected[Key(document)];
        // Adding a reference that is already selected changes nothing and still returns true: the
        // result tells that it is selected, not that it is new.
        if (Find(references, reference) == references.end()) {
            references.push_back(reference.Clone());
        }
        return true;
    }
    // The document is not asked whether the element still exists, so a reference to a deleted
    // element can be removed too.
    bool RemoveGraphicsNodeReference(IDocument* document, const IGraphicsNodeReference& reference) override
    {
        auto found = m_selected.find(Key(document));
        if (found == m_selected.end()) {
            return false;
        }
        auto it = Find(found->second, reference);
        if (it == found->second.end()) {
            return false;
        }
        found->second.erase(it);
        return true;
    }
    void Clear(IDocument* document) override { m_selected.erase(Key(document)); }
    bool AddElement(IDocument* document, const ElementId& id) override
    {
        return AddGraphicsNodeReference(document, *IGraphicsNodeReference::Create(id));
    }
    // Drops all references to the element, whichever of its nodes they point to. With two nodes of
    // element 7 and one of element 9 selected, removing 7 leaves just the one of 9.
    bool RemoveElement(IDocument* document, const ElementId& id) override
    {
        auto found = m_selected.find(Key(document));
        if (found == m_selected.end()) {
            return false;
        }
        auto& references = found->second;
        const auto before = references.size();
        references.erase(
            std::remove_if(references.begin(), references.end(),
                           [&id](const auto& reference) { return reference->GetElementId() == id; }),
            references.end());
        return references.size() != before;
    }
    // Each selected element once, in selection order; elements deleted since drop out.
    std::vector<ElementId> GetSelectedElements(IDocument* document) const override
    {
        std::vector<ElementId> ids;
        for (const IGraphicsNodeReference* reference : GetGraphicsNodeReferences(document)) {
            const ElementId id = reference->GetElementId();
            // A deleted element is skipped here, but its reference stays stored and counts again
            // if the document finds the element later. References to 5, 7 and 5, with 7 deleted,
            // give just 5.
            if (document->GetElement(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Goes through GetSelectedElements, so a deleted element is not selected even while its
    // reference is still stored.
    bool IsSelected(IDocument* document, const ElementId& id) const override
    {
        const auto ids = GetSelectedElements(document);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    void ClearAll() { m_selected.clear(); }

private:
    using References = std::vector<OwnerPtr<IGraphicsNodeReference>>;
    // A null document maps to 0, which stands for no document. AddGraphicsNodeReference turns null
    // away before it asks for a key, so null never gets references of its own.
    static int Key(IDocument* document) { return document ? document->GetRuntimeId() : 0; }
    static References::iterator Find(References& references, const IGraphicsNodeReference& reference)
    {
        return std::find_if(references.begin(), references.end(),
                            [&reference](const auto& candidate) { return candidate->IsSame(reference); });
    }
    std::map<int, References> m_selected;
};

// Shows one element at a time as copied values and passes the user's choices on to a running
// action. Two memories are kept apart: the shown values, and per document the elements discarded
// by its latest rollback.
class PropertyPanel final : public IPropertyPanel
{
public:
    // The panel remembers what the latest rollback of each document discarded of the elements it had
    // created, so that an element shown for one of them right after the rollback still has its name,
    // category and type.
    PropertyPanel()
    {
        // The listener keeps this, so the panel must live as long as the listener may be called.
        // ThePropertyPanel holds the one panel in a function static for that reason.
        host::AddRollbackListener(
            [this](const IDocument& document, const std::vector<const host::ElementCore*>& discarded) {
                Remember(document, discarded);
            });
    }

    // A live element wins over a remembered one with the same id. When neither is found the result
    // is false and the panel goes on showing what it showed before.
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
            Show(*document, id, element->GetBasicInformation()->GetName(),
                 element->GetBasicInformation()->GetCategoryUid(),
                 element->GetBasicInformation()->GetTypeId());
            return true;
        }
        auto remembered = m_discarded.find(document->GetRuntimeId());
        if (remembered == m_discarded.end()) {
            return false;
        }
        auto discarded = remembered->second.find(id);
        if (discarded == remembered->second.end()) {
            return false;
        }
        Show(*document, id, discarded->second.name, discarded->second.category, discarded->second.typeId);
        return true;
    }
    void ForgetDiscarded() { m_discarded.clear(); }
    // Empties only what is shown. The discarded elements stay remembered, so ShowElement can still
    // show one of them afterwards; ForgetDiscarded drops those.
    void Clear() override
    {
        m_documentRuntimeId = 0;
        m_id = ElementId::InvalidID;
        m_name.clear();
        m_category = UniIdentity();
        m_typeId = ElementId::InvalidID;
    }
    ElementId GetShownElementId() const override { return m_id; }
    std::wstring GetShownName() const override { return m_name; }
    UniIdentity GetShownCategory() const override { return m_category; }
    ElementId GetShownTypeId() const override { return m_typeId; }

    // The panel offers the instance types of the shown element's family.
    bool ChooseInstanceType(const std::wstring& typeName, std::wstring& error)
    {
        const IInstanceType* shownType = ShownType(error);
        if (!shownType) {
            return false;
        }
        // The family is looked up in the type's own document, because its id has a meaning only
        // there.
        const IFamily* family = IFamily::Cast(shownType->GetDocument()->GetElement(shownType->GetFamilyId()));
        const IInstanceType* chosen = family ? family->GetInstanceTypeByName(typeName) : nullptr;
        if (!chosen) {
            error = L"the property panel offers no instance type " + typeName;
            return false;
        }
        // Set before the action is told, so a handler that asks GetShownTypeId already gets the
        // new type.
        m_typeId = chosen->GetElementId();
        // The lambda captures this copy rather than the member, so the id told stays the chosen
        // one even if the panel shows something else in the meantime.
        const ElementId typeId = m_typeId;
        return TellListeningAction(
            [typeId](IPropertyPanelEventHandler& handler) {
                handler.OnPropertyPanelInstanceTypeChanged(typeId);
            },
            error);
    }

    // And the parameters of its instance type.
    bool ChangeParameter(const std::wstring& key, const std::wstring& value, std::wstring& error)
    {
        const IInstanceType* shownType = ShownType(error);
        if (!shownType) {
            return false;
        }
        // Just the key is checked. The value goes to the handler as the text it came as, and the
        // panel stores nothing of it.
        if (shownType->GetParameters().count(key) == 0) {
            error = L"the property panel shows no parameter " + key;
            return false;
        }
        // The lambda refers to the caller's strings, so a dispatcher must run it before returning
        // and must not store it for later.
        return TellListeningAction(
            [&key, &value](IPropertyPanelEventHandler& handler) {
                handler.OnPropertyPanelParameterChanged(key, value);
            },
            error);
    }

private:
    // The values needed to show an element that its document no longer has, copied out of its
    // ElementState so that no ElementCore pointer has to be kept.
    struct Discarded
    {
        std::wstring name;
        UniIdentity category;
        ElementId typeId;
    };
    void Remember(const IDocument& document, const std::vector<const host::ElementCore*>& discarded)
    {
        // A rollback that discarded nothing still counts as the latest one, so it ends the memory
        // of the one before.
        if (discarded.empty()) {
            m_discarded.erase(document.GetRuntimeId());
            return;
        }
        std::unordered_map<ElementId, Discarded>& memory = m_discarded[document.GetRuntimeId()];
        // The memory is replaced, not added to: after a rollback that discards 12 and 13 and then
        // one that discards 14, only 14 can still be shown.
        memory.clear();
        for (const host::ElementCore* core : discarded) {
            const host::ElementState& state = core->State();
            memory[core->GetId()] = {state.name, state.category, state.typeId};
        }
    }
    // Sets all the shown values together, so that name, category and type belong to the same
    // element and document. A new shown value has to be added here and in Clear.
    void Show(const IDocument& document, const ElementId& id, const std::wstring& name,
              const UniIdentity& category, const ElementId& typeId)
    {
        m_documentRuntimeId = document.GetRuntimeId();
        m_id = id;
        m_name = name;
        m_category = category;
        m_typeId = typeId;
    }

    // The panel belongs to the document of the element it shows: its ids mean nothing in another one,
    // and the action told of a choice is one of the current view.
    const IInstanceType* ShownType(std::wstring& error)
    {
        // The document is looked up by runtime id among the live ones instead of being kept as a
        // pointer, which would dangle once the document is closed.
        const auto& live = host::LiveDocuments::All();
        const auto shown = std::find_if(live.begin(), live.end(), [this](const host::Document* document) {
            return document->GetRuntimeId() == m_documentRuntimeId;
        });
        // Past this check a valid m_id means that shown points to a live document, which the
        // dereferences below rely on. Clear also drops the stale ids, so the next call reports
        // that no element is shown.
        if (m_id.IsValid() && shown == live.end()) {
            Clear();
            error = L"the property panel shows nothing: the document of the element it showed was closed";
            return nullptr;
        }
        IUiDocument* uiDocument = IUiDocumentViewManager::Get()->GetCurrentUiDocument();
        IDocument* current = uiDocument ? uiDocument->GetDbDocument() : nullptr;
        // Also taken when there is no current document, since null differs from the live document
        // found. For a valid m_id, current is therefore not null below.
        if (m_id.IsValid() && current != *shown) {
            error = L"the property panel shows an element of the document " + (*shown)->GetName() +
                    L", not of the current one";
            return nullptr;
        }
        // The type is fetched anew on each call. If it was deleted since, or the shown element has
        // no instance type, the result is null and the error below is set.
        const IInstanceType* type =
            m_id.IsValid() ? IInstanceType::Cast(current->GetElement(m_typeId)) : nullptr;
        if (!type) {
            error = L"the property panel shows no element with an instance type";
        }
        return type;
    }

    // Told to the current view's running action that listens to the panel, through the dispatcher the
    // command layer installs. False, with error, when no action listened: the choice changed nothing
    // but the panel.
    static bool TellListeningAction(const host::PanelEventTell& tell, std::wstring& error)
    {
        host::UiView* view = host::UiDocumentViewManager::Instance().GetCurrentHostView();
        // The dispatcher is called only with a view to hand it and only if one is installed;
        // without either, the choice ends in the same error as when no action listens.
        if (view && s_panelEventDispatcher && s_panelEventDispatcher(*view, tell)) {
            return true;
        }
        error = L"no running action listens to the property panel";
        return false;
    }

    // The runtime id of the shown element's document; 0: none.
    int m_documentRuntimeId = 0;
    ElementId m_id;
    std::wstring m_name;
    UniIdentity m_category;
    ElementId m_typeId;
    // By the document's runtime id.
    std::map<int, std::unordered_map<ElementId, Discarded>> m_discarded;
};

Selection& TheSelection()
{
    static host::NeverDestroyed<Selection> selection;
    return selection.get();
}

// The first call builds the panel and registers its rollback listener. Through s_panelListens this
// happens during static initialisation, so AddRollbackListener must already work at that point.
PropertyPanel& ThePropertyPanel()
{
    static host::NeverDestroyed<PropertyPanel> panel;
    return panel.get();
}

// Made with the library, so that the panel hears of every rollback.
const bool s_panelListens = (ThePropertyPanel(), true);

// Not owned. GetMainWindow returns it as it is, so callers must expect null when no window is set.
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

// Stores the bare pointer, replacing the previous one. A window has to be unset with null before
// it is destroyed, or GetMainWindow would hand out a dangling pointer.
void SetMainWindow(IMainWindow* window)
{
    s_mainWindow = window;
}

// There is one dispatcher for the whole process: a later call replaces the earlier one, and null
// takes it away.
void SetPanelEventDispatcher(PanelEventDispatcher dispatcher)
{
    s_panelEventDispatcher = dispatcher;
}

bool ChoosePanelInstanceType(const std::wstring& typeName, std::wstring& error)
{
    return ThePropertyPanel().ChooseInstanceType(typeName, error);
}

bool ChangePanelParameter(const std::wstring& key, const std::wstring& value, std::wstring& error)
{
    return ThePropertyPanel().ChangeParameter(key, value, error);
}

// Returns the selection, panel and highlights to their empty state for all documents. The main
// window, the dispatcher and the panel's rollback listener stay installed, so the services go on
// working afterwards.
void ResetUiServices()
{
    TheSelection().ClearAll();
    ThePropertyPanel().Clear();
    ThePropertyPanel().ForgetDiscarded();
    Highlights::Instance().Reset();
}

} // namespace rask::host
