#include "model/Document.h"

#include "model/GraphicsStyle.h"
#include "model/LiveDocuments.h"
#include "model/UserTransaction.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/DebugMessageMgr.h"
#include "rask/DebugMode.h"
#include "ui/HostDialogs.h"

#include <algorithm>
#include <limits>

namespace rask {
IDocument::~IDocument() = default;
IRegenerator::~IRegenerator() = default;
IGraphicsStyleManager::~IGraphicsStyleManager() = default;
} // namespace rask

namespace rask::host {

namespace {

// With it on, a failed commit shows no box.
DebugMode s_noTransactionErrorBox(L"UiTransactionErrorNotShowMessageBox", L"提交事务失败时不弹出提示框",
                                  L"事务", L"host", L"2026-12-26", L"事务失败不弹框");

int s_nextRuntimeId = 1;

} // namespace

// One open transaction.
struct Document::Level
{
    UserTransaction* owner = nullptr;
    // Images of the elements that existed when the level started, taken before their first change.
    std::unordered_map<ElementId, std::unique_ptr<ElementState>> before;
    std::unordered_set<ElementId> created;
    // Elements that existed at the start and were deleted: kept alive until the level ends.
    std::unordered_map<ElementId, std::unique_ptr<ElementCore>> deleted;
    // Elements created and deleted again within the level.
    std::vector<std::unique_ptr<ElementCore>> graveyard;
};

// One committed transaction. Each entry holds the state that is not in the document now: the state
// before the change while the step is done, the state after it while undone. Created and deleted
// elements that are not in the document now are parked here, keeping their addresses.
struct Document::UndoStep
{
    enum class Kind
    {
        Modified,
        Created,
        Deleted
    };
    struct Entry
    {
        Kind kind = Kind::Modified;
        std::unique_ptr<ElementState> other;
        std::unique_ptr<ElementCore> parked;
    };
    std::wstring name;
    std::map<ElementId, Entry> entries;
};

class Document::Regenerator final : public IRegenerator
{
public:
    explicit Regenerator(Document& document) : m_document(document) {}
    void RegenerateDocument() override
    {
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
        auto* style = m_document.CreateElement<GraphicsStyle>(ElementClass::System, category.GetDebugString(),
                                                              DefaultStyleOfCategory(category));
        m_styles.emplace(category, style->GetElementId());
        return style->GetElementId();
    }
    ElementId FindStyleOfCategory(const UniIdentity& category) const
    {
        auto found = m_styles.find(category);
        return found == m_styles.end() ? ElementId::InvalidID : found->second;
    }
    UniIdentity GetCategoryOfStyle(const ElementId& styleId) const
    {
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
    LiveDocuments::Add(this);
}

Document::~Document()
{
    LiveDocuments::Remove(this);
    // Transactions still held by callers become inert.
    for (auto& level : m_levels) {
        if (level->owner) {
            level->owner->OnEndedByHost();
        }
    }
}

IElement* Document::GetElement(const ElementId& id) const
{
    ElementCore* core = FindCore(id);
    return core ? core->AsElement() : nullptr;
}

ElementCore* Document::FindCore(const ElementId& id) const
{
    auto found = m_elements.find(id);
    return found == m_elements.end() ? nullptr : found->second.get();
}

std::vector<ElementCore*> Document::GetAllCores() const
{
    std::vector<ElementCore*> cores;
    cores.reserve(m_elements.size());
    for (const auto& [id, core] : m_elements) {
        cores.push_back(core.get());
    }
    std::sort(cores.begin(), cores.end(),
              [](ElementCore* a, ElementCore* b) { return a->GetId() < b->GetId(); });
    return cores;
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

std::vector<ElementId> Document::GetElementIdsByCategory(const UniIdentity& category) const
{
    std::vector<ElementId> ids;
    auto found = m_byCategory.find(category);
    if (found == m_byCategory.end()) {
        return ids;
    }
    for (const ElementId& id : found->second.ids) {
        ElementCore* core = FindCore(id);
        if (core && core->GetClass() != ElementClass::Transient) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<ElementId> Document::GetElementIdsByCategoryAndName(const UniIdentity& category,
                                                                const std::wstring& name) const
{
    std::vector<ElementId> ids;
    auto found = m_byCategory.find(category);
    if (found == m_byCategory.end()) {
        return ids;
    }
    auto named = found->second.byName.find(name);
    if (named == found->second.byName.end()) {
        return ids;
    }
    for (const ElementId& id : named->second) {
        ElementCore* core = FindCore(id);
        if (core && core->GetClass() != ElementClass::Transient) {
            ids.push_back(id);
        }
    }
    return ids;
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
    if (elementClass == ElementClass::Model && m_levels.empty()) {
        DBG_WARN(L"在事务之外创建模型元素被拒绝", L"host", L"2026-12-26");
        return false;
    }
    return true;
}

void Document::AddToIndex(const ElementCore& core)
{
    CategoryIndex& index = m_byCategory[core.State().category];
    index.ids.insert(core.GetId());
    index.byName[core.State().name].insert(core.GetId());
}

void Document::RemoveFromIndex(const ElementId& id, const UniIdentity& category, const std::wstring& name)
{
    auto index = m_byCategory.find(category);
    if (index == m_byCategory.end()) {
        return;
    }
    index->second.ids.erase(id);
    auto named = index->second.byName.find(name);
    if (named != index->second.byName.end()) {
        named->second.erase(id);
        if (named->second.empty()) {
            index->second.byName.erase(named);
        }
    }
    if (index->second.ids.empty()) {
        m_byCategory.erase(index);
    }
}

void Document::Attach(std::unique_ptr<ElementCore> element)
{
    ElementCore& core = *element;
    AddToIndex(core);
    if (core.GetClass() == ElementClass::Model) {
        ++m_modelCount;
    }
    m_elements.emplace(core.GetId(), std::move(element));
    m_boxIndex.Update(core);
}

std::unique_ptr<ElementCore> Document::Detach(const ElementId& id)
{
    auto found = m_elements.find(id);
    if (found == m_elements.end()) {
        return nullptr;
    }
    std::unique_ptr<ElementCore> element = std::move(found->second);
    m_elements.erase(found);
    RemoveFromIndex(id, element->State().category, element->State().name);
    m_boxIndex.Remove(id);
    if (element->GetClass() == ElementClass::Model) {
        --m_modelCount;
    }
    return element;
}

void Document::AddCreated(std::unique_ptr<ElementCore> element)
{
    const ElementId id = element->GetId();
    const bool recorded = element->GetClass() != ElementClass::System && !m_levels.empty();
    Attach(std::move(element));
    if (recorded) {
        m_levels.back()->created.insert(id);
    }
}

bool Document::PrepareModify(ElementCore& core)
{
    if (core.GetClass() == ElementClass::System) {
        return true;
    }
    if (m_levels.empty()) {
        if (core.GetClass() == ElementClass::Transient) {
            return true;
        }
        DBG_WARN(L"在事务之外修改模型元素被拒绝", L"host", L"2026-12-26");
        return false;
    }
    Level& level = *m_levels.back();
    const ElementId id = core.GetId();
    if (level.created.count(id) == 0 && level.before.count(id) == 0) {
        level.before.emplace(id, core.State().Clone());
    }
    return true;
}

void Document::OnIndexedFieldsChanged(ElementCore& core, const UniIdentity& beforeCategory,
                                      const std::wstring& beforeName)
{
    if (beforeCategory == core.State().category && beforeName == core.State().name) {
        return;
    }
    RemoveFromIndex(core.GetId(), beforeCategory, beforeName);
    AddToIndex(core);
}

void Document::RestoreState(ElementCore& core, std::unique_ptr<ElementState>& state)
{
    const UniIdentity category = core.State().category;
    const std::wstring name = core.State().name;
    state = core.SwapState(std::move(state));
    OnIndexedFieldsChanged(core, category, name);
    core.OnStateRestored();
    m_boxIndex.Update(core);
}

void Document::OnShapeChanged(const ElementCore& core)
{
    // An element out of the document (parked by a transaction or the undo history) has no box here.
    if (FindCore(core.GetId()) == &core) {
        m_boxIndex.Update(core);
    }
}

bool Document::DeleteElement(const ElementId& id, int option)
{
    ElementCore* core = FindCore(id);
    if (!core) {
        return false;
    }
    if (core->GetClass() == ElementClass::System) {
        DBG_WARN(L"不能删除宿主元素", L"host", L"2026-12-26");
        return false;
    }
    if (core->GetClass() == ElementClass::Model && m_levels.empty()) {
        DBG_WARN(L"在事务之外删除模型元素被拒绝", L"host", L"2026-12-26");
        return false;
    }
    return DeleteOne(id);
}

bool Document::DeleteElements(const std::vector<ElementId>& ids)
{
    bool all = true;
    for (const ElementId& id : ids) {
        all = DeleteElement(id) && all;
    }
    return all;
}

bool Document::DeleteOne(const ElementId& id)
{
    ElementCore* core = FindCore(id);
    if (!core) {
        return false;
    }
    for (const ElementId& owned : core->GetOwnedElementIds()) {
        DeleteOne(owned);
    }
    if (m_levels.empty()) {
        // Only temporary elements get here: they go at once.
        Detach(id);
        return true;
    }
    Level& level = *m_levels.back();
    if (level.before.count(id) == 0 && level.created.count(id) == 0) {
        level.before.emplace(id, core->State().Clone());
    }
    std::unique_ptr<ElementCore> element = Detach(id);
    if (level.created.erase(id) > 0) {
        level.graveyard.push_back(std::move(element));
    } else {
        level.deleted.emplace(id, std::move(element));
    }
    return true;
}

bool Document::BeginTransaction(UserTransaction* owner)
{
    if (m_readOnly) {
        DBG_WARN(L"只读文档不能开始事务", L"host", L"2026-12-26");
        return false;
    }
    if (m_startFailures.NextFails()) {
        return false;
    }
    auto level = std::make_unique<Level>();
    level->owner = owner;
    m_levels.push_back(std::move(level));
    return true;
}

bool Document::CommitTransaction(UserTransaction* owner, bool withUndo)
{
    if (m_levels.empty() || m_levels.back()->owner != owner) {
        DBG_WARN(L"事务内仍有未结束的嵌套事务，不能提交", L"host", L"2026-12-26");
        return false;
    }
    if (m_commitFailures.NextFails()) {
        ShowCommitFailure(owner->GetName());
        return false;
    }
    std::unique_ptr<Level> level = std::move(m_levels.back());
    m_levels.pop_back();
    if (!m_levels.empty()) {
        FoldIntoParent(*level, *m_levels.back());
        return true;
    }
    if (!withUndo) {
        // Deleted elements and the images go with the level.
        ClearUndoHistory();
        return true;
    }
    std::unique_ptr<UndoStep> step = MakeUndoStep(*level);
    step->name = owner->GetName();
    m_undo.push_back(std::move(step));
    m_redo.clear();
    return true;
}

bool Document::ShowCommitFailure(const std::wstring& name) const
{
    if (s_noTransactionErrorBox.IsOn()) {
        return false;
    }
    ShowHostMessageBox(L"错误", L"事务“" + name + L"”提交失败。", 1);
    return true;
}

void Document::FoldIntoParent(Level& inner, Level& parent)
{
    for (auto& [id, image] : inner.before) {
        if (parent.before.count(id) == 0 && parent.created.count(id) == 0) {
            parent.before.emplace(id, std::move(image));
        }
    }
    for (const ElementId& id : inner.created) {
        parent.created.insert(id);
    }
    for (auto& [id, element] : inner.deleted) {
        if (parent.created.erase(id) > 0) {
            parent.before.erase(id);
            parent.graveyard.push_back(std::move(element));
        } else {
            parent.deleted.emplace(id, std::move(element));
        }
    }
    for (auto& element : inner.graveyard) {
        parent.graveyard.push_back(std::move(element));
    }
}

std::unique_ptr<Document::UndoStep> Document::MakeUndoStep(Level& level)
{
    auto step = std::make_unique<UndoStep>();
    for (auto& [id, image] : level.before) {
        UndoStep::Entry entry;
        auto deleted = level.deleted.find(id);
        if (deleted != level.deleted.end()) {
            // The parked object keeps the state it had before the transaction.
            entry.kind = UndoStep::Kind::Deleted;
            deleted->second->SwapState(std::move(image));
            entry.parked = std::move(deleted->second);
        } else {
            entry.kind = UndoStep::Kind::Modified;
            entry.other = std::move(image);
        }
        step->entries.emplace(id, std::move(entry));
    }
    for (const ElementId& id : level.created) {
        UndoStep::Entry entry;
        entry.kind = UndoStep::Kind::Created;
        step->entries.emplace(id, std::move(entry));
    }
    return step;
}

bool Document::RollbackTransaction(UserTransaction* owner)
{
    auto found = std::find_if(m_levels.begin(), m_levels.end(),
                              [owner](const std::unique_ptr<Level>& level) { return level->owner == owner; });
    if (found == m_levels.end()) {
        return false;
    }
    // Nested transactions go first.
    while (m_levels.back()->owner != owner) {
        UserTransaction* inner = m_levels.back()->owner;
        RollbackInnermost();
        if (inner) {
            inner->OnEndedByHost();
        }
    }
    RollbackInnermost();
    return true;
}

void Document::RollbackInnermost()
{
    std::unique_ptr<Level> level = std::move(m_levels.back());
    m_levels.pop_back();
    std::vector<std::unique_ptr<ElementCore>> dropped;
    m_lastDiscarded.clear();
    for (const ElementId& id : level->created) {
        dropped.push_back(Detach(id));
        const ElementState& state = dropped.back()->State();
        m_lastDiscarded[id] = {state.name, state.category, state.typeId};
    }
    for (auto& [id, element] : level->deleted) {
        Attach(std::move(element));
    }
    for (auto& [id, image] : level->before) {
        ElementCore* core = FindCore(id);
        if (core) {
            RestoreState(*core, image);
        }
    }
    // Created elements are destroyed last, after every restored element is back in place.
    dropped.clear();
    level->graveyard.clear();
}

void Document::AbandonTransactionsAbove(int depth)
{
    while (static_cast<int>(m_levels.size()) > depth) {
        UserTransaction* owner = m_levels.back()->owner;
        RollbackInnermost();
        if (owner) {
            owner->OnEndedByHost();
        }
    }
}

void Document::ApplyUndo(UndoStep& step)
{
    for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) {
        UndoStep::Entry& entry = it->second;
        switch (entry.kind) {
        case UndoStep::Kind::Created:
            entry.parked = Detach(it->first);
            break;
        case UndoStep::Kind::Deleted:
            Attach(std::move(entry.parked));
            FindCore(it->first)->OnStateRestored();
            break;
        case UndoStep::Kind::Modified:
            if (ElementCore* core = FindCore(it->first)) {
                RestoreState(*core, entry.other);
            }
            break;
        }
    }
}

void Document::ApplyRedo(UndoStep& step)
{
    for (auto& [id, entry] : step.entries) {
        switch (entry.kind) {
        case UndoStep::Kind::Created:
            Attach(std::move(entry.parked));
            FindCore(id)->OnStateRestored();
            break;
        case UndoStep::Kind::Deleted:
            entry.parked = Detach(id);
            break;
        case UndoStep::Kind::Modified:
            if (ElementCore* core = FindCore(id)) {
                RestoreState(*core, entry.other);
            }
            break;
        }
    }
}

bool Document::Undo()
{
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能撤销", L"host", L"2026-12-26");
        return false;
    }
    if (m_undo.empty()) {
        return false;
    }
    std::unique_ptr<UndoStep> step = std::move(m_undo.back());
    m_undo.pop_back();
    ApplyUndo(*step);
    m_redo.push_back(std::move(step));
    ClampGroupMarks();
    return true;
}

bool Document::Redo()
{
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能重做", L"host", L"2026-12-26");
        return false;
    }
    if (m_redo.empty()) {
        return false;
    }
    std::unique_ptr<UndoStep> step = std::move(m_redo.back());
    m_redo.pop_back();
    ApplyRedo(*step);
    m_undo.push_back(std::move(step));
    return true;
}

std::vector<std::wstring> Document::GetUndoStepNames() const
{
    std::vector<std::wstring> names;
    for (const auto& step : m_undo) {
        names.push_back(step->name);
    }
    return names;
}

std::vector<std::wstring> Document::GetRedoStepNames() const
{
    std::vector<std::wstring> names;
    for (auto it = m_redo.rbegin(); it != m_redo.rend(); ++it) {
        names.push_back((*it)->name);
    }
    return names;
}

void Document::ClearUndoHistory()
{
    m_undo.clear();
    m_redo.clear();
    ClampGroupMarks();
}

void Document::ClampGroupMarks()
{
    for (Group& group : m_groups) {
        group.mark = std::min(group.mark, m_undo.size());
    }
}

int Document::StartGroup(const std::wstring& name)
{
    const int id = m_nextGroupId++;
    m_groups.push_back({id, name, m_undo.size()});
    return id;
}

bool Document::AbortGroup(int groupId)
{
    auto found =
        std::find_if(m_groups.begin(), m_groups.end(), [groupId](const Group& g) { return g.id == groupId; });
    if (found == m_groups.end()) {
        return false;
    }
    const std::size_t mark = found->mark;
    m_groups.erase(found, m_groups.end());
    AbandonTransactionsAbove(0);
    while (m_undo.size() > mark) {
        std::unique_ptr<UndoStep> step = std::move(m_undo.back());
        m_undo.pop_back();
        ApplyUndo(*step);
    }
    return true;
}

void Document::AbortGroupsAbove(int count)
{
    while (static_cast<int>(m_groups.size()) > std::max(count, 0)) {
        AbortGroup(m_groups.back().id);
    }
}

bool Document::CommitLatestGroupMerged()
{
    if (m_groups.empty()) {
        return false;
    }
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能提交事务组", L"host", L"2026-12-26");
        return false;
    }
    const Group group = m_groups.back();
    m_groups.pop_back();
    if (m_undo.size() <= group.mark) {
        return true;
    }
    auto merged = std::make_unique<UndoStep>();
    merged->name = group.name;
    for (std::size_t i = group.mark; i < m_undo.size(); ++i) {
        MergeInto(*merged, *m_undo[i]);
    }
    m_undo.resize(group.mark);
    m_undo.push_back(std::move(merged));
    return true;
}

void Document::MergeInto(UndoStep& merged, UndoStep& later)
{
    using Kind = UndoStep::Kind;
    for (auto& [id, entry] : later.entries) {
        auto found = merged.entries.find(id);
        if (found == merged.entries.end()) {
            merged.entries.emplace(id, std::move(entry));
            continue;
        }
        UndoStep::Entry& first = found->second;
        if (entry.kind != Kind::Deleted) {
            // A later change keeps the first step's image: the merged step undoes to the oldest state.
            continue;
        }
        if (first.kind == Kind::Created) {
            merged.entries.erase(found);
            continue;
        }
        entry.parked->SwapState(std::move(first.other));
        first.kind = Kind::Deleted;
        first.parked = std::move(entry.parked);
    }
}

bool Document::InsertLoadedElement(std::unique_ptr<ElementCore> element)
{
    // The largest id is refused too: the next id must stay representable.
    if (!element || !m_levels.empty() || !element->GetId().IsValid() ||
        element->GetId().AsInt64() == std::numeric_limits<std::int64_t>::max() ||
        FindCore(element->GetId())) {
        return false;
    }
    ReserveIdsBelow(element->GetId().AsInt64() + 1);
    Attach(std::move(element));
    return true;
}

ElementId Document::FindGraphicsStyleOfCategory(const UniIdentity& category) const
{
    return m_styleManager->FindStyleOfCategory(category);
}

UniIdentity Document::GetGraphicsStyleCategory(const ElementId& styleId) const
{
    return styleId.IsValid() ? m_styleManager->GetCategoryOfStyle(styleId) : UniIdentity();
}

const Document::DiscardedElement* Document::FindDiscarded(const ElementId& id) const
{
    auto found = m_lastDiscarded.find(id);
    return found == m_lastDiscarded.end() ? nullptr : &found->second;
}

Document* HostDocumentOf(IDocument* document)
{
    return dynamic_cast<Document*>(document);
}

} // namespace rask::host
