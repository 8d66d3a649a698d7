/*
 * Holds a document's elements and decides which changes to them are allowed. Creating, modifying
 * and deleting depend on the element's class and on whether a transaction is open: model elements
 * need one, temporary elements may also change outside it, and system elements change unrecorded.
 * Allowed changes inside a transaction go to m_log, so that they can be undone. The store passes
 * attachments and field changes on to its indexes, from which the category queries are answered.
 */
#include "model/Document.h"

#include "model/GraphicsStyle.h"
#include "model/LiveDocuments.h"
#include "rask/DebugMessageMgr.h"

#include <algorithm>
#include <map>

namespace rask {
IDocument::~IDocument() = default;
IRegenerator::~IRegenerator() = default;
IGraphicsStyleManager::~IGraphicsStyleManager() = default;
} // namespace rask

namespace rask::host {

namespace {
// Runtime ids count up from 1 within the process and are not given back when a document closes.
int s_nextRuntimeId = 1;
} // namespace

class Document::Regenerator final : public IRegenerator
{
public:
    explicit Regenerator(Document& document) : m_document(document) {}
    void RegenerateDocument() override
    {
        // Goes over all cores whatever their class, so system, view and temporary elements are
        // regenerated along with the model.
        for (ElementCore* core : m_document.GetAllCores()) {
            core->Regenerate();
        }
    }
    bool RegenerateElement(const ElementId& id) override
    {
        ElementCore* core = m_document.FindCore(id);
        if (!core) {
            return false;
        }
        core->Regenerate();
        return true;
    }

private:
    Document& m_document;
};

// One style element per category, made on first request. Styles are host data, not model changes.
class Document::StyleManager final : public IGraphicsStyleManager
{
public:
    explicit StyleManager(Document& document) : m_document(document) {}
    ElementId GetGraphicsStyleIdByCategory(const UniIdentity& category) override
    {
        if (!category.IsValid()) {
            return ElementId::InvalidID;
        }
        auto found = m_styles.find(category);
        if (found != m_styles.end()) {
            return found->second;
        }
        // CanCreate asks no transaction for the System class and AddCreated does not record it, so
        // a style can be requested at any time and outlasts a rollback.
        auto* style = m_document.CreateElement<GraphicsStyle>(ElementClass::System, category.GetDebugString(),
                                                              DefaultStyleOfCategory(category));
        m_styles.emplace(category, style->GetElementId());
        return style->GetElementId();
    }
    // Unlike GetGraphicsStyleIdByCategory this does not create a missing style, so it can be const
    // and returns the invalid id instead.
    ElementId FindStyleOfCategory(const UniIdentity& category) const
    {
        auto found = m_styles.find(category);
        return found == m_styles.end() ? ElementId::InvalidID : found->second;
    }
    UniIdentity GetCategoryOfStyle(const ElementId& styleId) const
    {
        // The map runs from category to style, so the reverse question takes a walk over it. A
        // default identity is returned when the id is no style made here.
        for (const auto& [category, id] : m_styles) {
            if (id == styleId) {
                return category;
            }
        }
        return UniIdentity();
    }

private:
    Document& m_document;
    std::map<UniIdentity, ElementId> m_styles;
};

Document::Document(const std::wstring& name, const std::wstring& filePath)
    : m_name(name), m_filePath(filePath), m_runtimeId(s_nextRuntimeId++),
      m_regenerator(std::make_unique<Regenerator>(*this)),
      m_styleManager(std::make_unique<StyleManager>(*this))
{
    m_store.AddIndexListener(&m_boxIndex);
    // The document joins the list last, so that code walking the live documents meets it with its
    // index listener in place. The destructor undoes the two steps in reverse.
    LiveDocuments::Add(this);
}

Document::~Document()
{
    LiveDocuments::Remove(this);
    m_store.RemoveIndexListener(&m_boxIndex);
}

IElement* Document::GetElement(const ElementId& id) const
{
    ElementCore* core = FindCore(id);
    return core ? core->AsElement() : nullptr;
}

std::vector<IElement*> Document::GetAllElements() const
{
    std::vector<IElement*> elements;
    for (ElementCore* core : GetAllCores()) {
        if (core->GetClass() == ElementClass::Model) {
            elements.push_back(core->AsElement());
        }
    }
    return elements;
}

std::vector<IElement*> Document::GetTransientElements() const
{
    std::vector<IElement*> elements;
    for (ElementCore* core : GetAllCores()) {
        if (core->GetClass() == ElementClass::Transient) {
            elements.push_back(core->AsElement());
        }
    }
    return elements;
}

namespace {

// Drops temporary elements and ids the store does not find. System and view elements stay in, so a
// category query can return elements that GetAllElements leaves out. The order of the ids is kept.
std::vector<ElementId> WithoutTransient(std::vector<ElementId> ids, const ElementStore& store)
{
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&store](const ElementId& id) {
                                 const ElementCore* core = store.Find(id);
                                 return !core || core->GetClass() == ElementClass::Transient;
                             }),
              ids.end());
    return ids;
}

} // namespace

std::vector<ElementId> Document::GetElementIdsByCategory(const UniIdentity& category) const
{
    return WithoutTransient(m_categories.GetIds(category), m_store);
}

std::vector<ElementId> Document::GetElementIdsByCategoryAndName(const UniIdentity& category,
                                                                const std::wstring& name) const
{
    return WithoutTransient(m_categories.GetIds(category, name), m_store);
}

std::vector<IElement*> Document::GetElementsByCategory(const UniIdentity& category) const
{
    std::vector<IElement*> elements;
    for (const ElementId& id : GetElementIdsByCategory(category)) {
        elements.push_back(GetElement(id));
    }
    return elements;
}

IRegenerator* Document::GetRegenerator()
{
    return m_regenerator.get();
}

IGraphicsStyleManager* Document::GetGraphicsStyleManager()
{
    return m_styleManager.get();
}

bool Document::CanCreate(ElementClass elementClass) const
{
    if (elementClass == ElementClass::Model && !m_log.IsInTransaction()) {
        DBG_WARN(L"在事务之外创建模型元素被拒绝", L"host", L"2026-12-26");
        return false;
    }
    // The supply of ids is tested for all classes, whereas the transaction rule above concerns
    // model elements alone.
    if (!m_store.HasIdsLeft()) {
        DBG_WARN(L"文档的元素ID已用完，不能再创建元素", L"host", L"2026-12-26");
        return false;
    }
    return true;
}

void Document::AddCreated(std::unique_ptr<ElementCore> element)
{
    // The id is taken now because the move into the store leaves element null.
    const ElementId id = element->GetId();
    // Views and the host's own elements are made by the host, never by a change that a rollback undoes.
    const bool recorded =
        (element->GetClass() == ElementClass::Model || element->GetClass() == ElementClass::Transient) &&
        m_log.IsInTransaction();
    m_store.Attach(std::move(element));
    // A temporary element made inside a transaction is recorded and so goes with a rollback; one
    // made outside stays until it is deleted.
    if (recorded) {
        m_log.RecordCreated(id);
    }
}

// To be called before the change, which must be dropped on false. The tests run from strict to
// lenient: a detached element is refused whatever its class, a system element is then accepted
// unrecorded, and outside a transaction just temporary elements pass.
bool Document::PrepareModify(ElementCore& core)
{
    // Deleted (until its transaction ends, or parked in the undo history): it answers but no longer changes.
    if (!m_store.Contains(core)) {
        DBG_WARN(DeletedElementRefusal, L"host", L"2026-12-26");
        return false;
    }
    if (core.GetClass() == ElementClass::System) {
        return true;
    }
    if (!m_log.IsInTransaction()) {
        if (core.GetClass() == ElementClass::Transient) {
            return true;
        }
        DBG_WARN(OutsideTransactionRefusal, L"host", L"2026-12-26");
        return false;
    }
    // The log has to see the core while it still holds its old state, or there would be nothing to
    // go back to.
    m_log.RecordBefore(core);
    return true;
}

void Document::OnIndexedFieldsChanged(ElementCore& core, const UniIdentity& beforeCategory,
                                      const std::wstring& beforeName)
{
    m_store.OnCategoryOrNameChanged(core, beforeCategory, beforeName);
}

void Document::OnShapeChanged(ElementCore& core)
{
    m_store.OnShapeChanged(core);
}

bool Document::DeleteElement(const ElementId& id, int option)
{
    (void)option;
    ElementCore* core = FindCore(id);
    if (!core) {
        return false;
    }
    if (core->GetClass() == ElementClass::System || core->GetClass() == ElementClass::View) {
        DBG_WARN(L"不能删除宿主元素", L"host", L"2026-12-26");
        return false;
    }
    if (core->GetClass() == ElementClass::Model && !m_log.IsInTransaction()) {
        DBG_WARN(L"在事务之外删除模型元素被拒绝", L"host", L"2026-12-26");
        return false;
    }
    // The class and transaction rules were applied to the named element; DeleteOne takes along
    // what it owns without repeating them.
    return DeleteOne(id);
}

bool Document::DeleteElements(const std::vector<ElementId>& ids, int option)
{
    bool all = true;
    for (const ElementId& id : ids) {
        // The call stands left of && so that it runs even after a failure: for {5, 6, 7} with 6
        // missing, 5 and 7 are still deleted and the result is false. An element already deleted
        // along with its owner earlier in the list also counts as missing.
        all = DeleteElement(id, option) && all;
    }
    return all;
}

bool Document::DeleteOne(const ElementId& id)
{
    ElementCore* core = FindCore(id);
    if (!core) {
        return false;
    }
    // Owned elements go first, while the owner is still in the store. An owned id that is already
    // gone makes the nested call return false, which is ignored.
    for (const ElementId& owned : core->GetOwnedElementIds()) {
        DeleteOne(owned);
    }
    if (!m_log.IsInTransaction()) {
        // Only temporary elements get here: they go at once.
        m_store.Detach(id);
        return true;
    }
    // The order matters: the state is recorded while the element is attached, and then the log
    // takes ownership of the detached core. Without KeepDeleted the core would be destroyed here
    // and an undo could not bring it back.
    m_log.RecordBefore(*core);
    m_log.KeepDeleted(m_store.Detach(id));
    return true;
}

bool Document::BeginTransaction(UserTransaction* owner)
{
    // Refusing the transaction is enough to block creating, modifying and deleting model elements,
    // since CanCreate, PrepareModify and DeleteElement turn these away outside one.
    if (m_readOnly) {
        DBG_WARN(L"只读文档不能开始事务", L"host", L"2026-12-26");
        return false;
    }
    return m_log.Begin(owner);
}

bool Document::InsertLoadedElement(std::unique_ptr<ElementCore> element)
{
    // Loaded elements bring their own ids, so an invalid, too large or already used id is refused
    // and the element is destroyed with the parameter. Loading inside a transaction is refused
    // too, as the insertion is not recorded.
    if (!element || m_log.IsInTransaction() || !element->GetId().IsValid() ||
        element->GetId().AsInt64() > MaxElementId || FindCore(element->GetId())) {
        return false;
    }
    // Ids up to the loaded one are set aside so that new elements do not collide with it: for a
    // loaded id of 41 the argument is 42.
    ReserveIdsBelow(element->GetId().AsInt64() + 1);
    m_store.Attach(std::move(element));
    return true;
}

ElementId Document::FindGraphicsStyleOfCategory(const UniIdentity& category) const
{
    return m_styleManager->FindStyleOfCategory(category);
}

UniIdentity Document::GetGraphicsStyleCategory(const ElementId& styleId) const
{
    // An invalid id gets the default identity without a search, the same answer as for an id that
    // is no style.
    return styleId.IsValid() ? m_styleManager->GetCategoryOfStyle(styleId) : UniIdentity();
}

Document* HostDocumentOf(IDocument* document)
{
    // Gives null for a null document and for one of another implementation, so callers test the
    // result.
    return dynamic_cast<Document*>(document);
}

} // namespace rask::host
