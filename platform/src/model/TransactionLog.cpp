#include "model/TransactionLog.h"

#include "foundation/HostSingleton.h"
#include "foundation/ListenerRegistry.h"
#include "model/ElementStore.h"
#include "model/TransactionFaults.h"
#include "model/UserTransaction.h"
#include "rask/DebugMessageMgr.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace rask::host {

TransactionFaults::~TransactionFaults() = default;

namespace {

CommitFailureReporter s_commitFailureReporter = nullptr;

ListenerRegistry<const IDocument&, const std::vector<const ElementCore*>&>& RollbackListeners()
{
    static NeverDestroyed<ListenerRegistry<const IDocument&, const std::vector<const ElementCore*>&>>
        listeners;
    return listeners.get();
}

} // namespace

int AddRollbackListener(RollbackListener listener)
{
    return RollbackListeners().Add(std::move(listener));
}

void RemoveRollbackListener(int token)
{
    RollbackListeners().Remove(token);
}

void SetCommitFailureReporter(CommitFailureReporter reporter)
{
    s_commitFailureReporter = reporter;
}

// One open transaction.
struct TransactionLog::Level
{
    UserTransaction* owner = nullptr;
    // Images of the elements that existed when the level started, taken before their first change.
    std::unordered_map<ElementId, std::unique_ptr<ElementState>> before;
    std::unordered_set<ElementId> created;
    // Elements that existed at the start and were deleted: kept alive until the level ends.
    std::unordered_map<ElementId, std::unique_ptr<ElementCore>> deleted;
    // Elements created and deleted again within the level.
    std::vector<std::unique_ptr<ElementCore>> graveyard;
    // A nested transaction committed without undo: the commit of the outermost one clears the history.
    bool withoutUndo = false;
};

// One committed transaction. Each entry holds the state that is not in the document now: the state
// before the change while the step is done, the state after it while undone. Created and deleted
// elements that are not in the document now are parked here, keeping their addresses.
struct TransactionLog::UndoStep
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
    // The transaction group the step belongs to; 0 for none.
    int groupId = 0;
};

TransactionLog::TransactionLog(ElementStore& store, IDocument& document)
    : m_store(store), m_document(document)
{}

TransactionLog::~TransactionLog()
{
    for (auto& level : m_levels) {
        if (level->owner) {
            level->owner->OnEndedByHost();
        }
    }
}

bool TransactionLog::Begin(UserTransaction* owner)
{
    if (m_faults && m_faults->NextStartFails()) {
        return false;
    }
    auto level = std::make_unique<Level>();
    level->owner = owner;
    m_levels.push_back(std::move(level));
    return true;
}

void TransactionLog::RecordCreated(const ElementId& id)
{
    m_levels.back()->created.insert(id);
}

void TransactionLog::RecordBefore(const ElementCore& core)
{
    Level& level = *m_levels.back();
    const ElementId id = core.GetId();
    if (level.created.count(id) == 0 && level.before.count(id) == 0) {
        level.before.emplace(id, core.State().Clone());
    }
}

void TransactionLog::KeepDeleted(std::unique_ptr<ElementCore> element)
{
    Level& level = *m_levels.back();
    const ElementId id = element->GetId();
    if (level.created.erase(id) > 0) {
        level.graveyard.push_back(std::move(element));
    } else {
        level.deleted.emplace(id, std::move(element));
    }
}

void TransactionLog::RestoreState(ElementCore& core, std::unique_ptr<ElementState>& state)
{
    state = m_store.ReplaceState(core, std::move(state));
    core.OnStateRestored();
}

void TransactionLog::SetFaults(std::unique_ptr<TransactionFaults> faults)
{
    m_faults = std::move(faults);
}

bool TransactionLog::Commit(UserTransaction* owner, bool withUndo)
{
    if (m_levels.empty() || m_levels.back()->owner != owner) {
        DBG_WARN(L"事务内仍有未结束的嵌套事务，不能提交", L"host", L"2026-12-26");
        return false;
    }
    if (m_faults && m_faults->NextCommitFails()) {
        ReportCommitFailure(owner->GetName());
        return false;
    }
    // A group's abort must undo its own steps without touching the steps of other callers.
    if (m_levels.size() == 1 && ChangesAnotherOwnersGroup(*m_levels.back(), CurrentCallOwner())) {
        DBG_WARN(L"事务修改了其他调用者的事务组已修改的元素，不能提交", L"host", L"2026-12-26");
        ReportCommitFailure(owner->GetName());
        return false;
    }
    std::unique_ptr<Level> level = std::move(m_levels.back());
    m_levels.pop_back();
    if (!m_levels.empty()) {
        FoldIntoParent(*level, *m_levels.back());
        m_levels.back()->withoutUndo = m_levels.back()->withoutUndo || !withUndo;
        return true;
    }
    if (!withUndo || level->withoutUndo) {
        // Deleted elements and the images go with the level.
        ClearUndoHistory();
        return true;
    }
    std::unique_ptr<UndoStep> step = MakeUndoStep(*level);
    // Nothing changed in the model: no step, and what could be redone stays.
    if (step->entries.empty()) {
        return true;
    }
    step->name = owner->GetName();
    step->groupId = InnermostGroupOf(CurrentCallOwner());
    m_undo.push_back(std::move(step));
    m_redo.clear();
    return true;
}

void TransactionLog::ReportCommitFailure(const std::wstring& name) const
{
    if (s_commitFailureReporter) {
        s_commitFailureReporter(name);
    }
}

void TransactionLog::FoldIntoParent(Level& inner, Level& parent)
{
    parent.withoutUndo = parent.withoutUndo || inner.withoutUndo;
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

std::unique_ptr<TransactionLog::UndoStep> TransactionLog::MakeUndoStep(Level& level)
{
    auto step = std::make_unique<UndoStep>();
    // Temporary elements never enter the undo history: those deleted go with the level.
    const auto isTransient = [](const ElementCore* core) {
        return core && core->GetClass() == ElementClass::Transient;
    };
    for (auto& [id, image] : level.before) {
        UndoStep::Entry entry;
        auto deleted = level.deleted.find(id);
        if (isTransient(deleted != level.deleted.end() ? deleted->second.get() : m_store.Find(id))) {
            continue;
        }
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
        if (isTransient(m_store.Find(id))) {
            continue;
        }
        UndoStep::Entry entry;
        entry.kind = UndoStep::Kind::Created;
        step->entries.emplace(id, std::move(entry));
    }
    return step;
}

bool TransactionLog::Rollback(UserTransaction* owner)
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

void TransactionLog::RollbackInnermost()
{
    std::unique_ptr<Level> level = std::move(m_levels.back());
    m_levels.pop_back();
    std::vector<std::unique_ptr<ElementCore>> dropped;
    for (const ElementId& id : level->created) {
        dropped.push_back(m_store.Detach(id));
    }
    for (auto& [id, element] : level->deleted) {
        m_store.Attach(std::move(element));
    }
    for (auto& [id, image] : level->before) {
        ElementCore* core = m_store.Find(id);
        if (core) {
            RestoreState(*core, image);
        }
    }
    std::vector<const ElementCore*> discarded;
    for (const auto& core : dropped) {
        discarded.push_back(core.get());
    }
    RollbackListeners().Notify(m_document, discarded);
    // Created elements are destroyed last, after every restored element is back in place.
    dropped.clear();
    level->graveyard.clear();
}

void TransactionLog::AbandonAbove(int depth)
{
    while (static_cast<int>(m_levels.size()) > depth) {
        UserTransaction* owner = m_levels.back()->owner;
        RollbackInnermost();
        if (owner) {
            owner->OnEndedByHost();
        }
    }
}

void TransactionLog::ApplyUndo(UndoStep& step)
{
    for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) {
        UndoStep::Entry& entry = it->second;
        switch (entry.kind) {
        case UndoStep::Kind::Created:
            entry.parked = m_store.Detach(it->first);
            break;
        case UndoStep::Kind::Deleted:
            if (entry.parked) {
                m_store.Attach(std::move(entry.parked));
                m_store.Find(it->first)->OnStateRestored();
            }
            break;
        case UndoStep::Kind::Modified:
            if (ElementCore* core = m_store.Find(it->first)) {
                RestoreState(*core, entry.other);
            }
            break;
        }
    }
}

void TransactionLog::ApplyRedo(UndoStep& step)
{
    for (auto& [id, entry] : step.entries) {
        switch (entry.kind) {
        case UndoStep::Kind::Created:
            if (entry.parked) {
                m_store.Attach(std::move(entry.parked));
                m_store.Find(id)->OnStateRestored();
            }
            break;
        case UndoStep::Kind::Deleted:
            entry.parked = m_store.Detach(id);
            break;
        case UndoStep::Kind::Modified:
            if (ElementCore* core = m_store.Find(id)) {
                RestoreState(*core, entry.other);
            }
            break;
        }
    }
}

bool TransactionLog::Undo()
{
    // Says which one is open: the user closes that one before trying again.
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能撤销", L"host", L"2026-12-26");
        return false;
    }
    if (!m_groups.empty()) {
        DBG_WARN(L"事务组未结束时不能撤销", L"host", L"2026-12-26");
        return false;
    }
    if (m_undo.empty()) {
        return false;
    }
    std::unique_ptr<UndoStep> step = std::move(m_undo.back());
    m_undo.pop_back();
    ApplyUndo(*step);
    m_redo.push_back(std::move(step));
    return true;
}

bool TransactionLog::Redo()
{
    // Says which one is open: the user closes that one before trying again.
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能重做", L"host", L"2026-12-26");
        return false;
    }
    if (!m_groups.empty()) {
        DBG_WARN(L"事务组未结束时不能重做", L"host", L"2026-12-26");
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

std::vector<std::wstring> TransactionLog::GetUndoStepNames() const
{
    std::vector<std::wstring> names;
    for (const auto& step : m_undo) {
        names.push_back(step->name);
    }
    return names;
}

std::vector<std::wstring> TransactionLog::GetRedoStepNames() const
{
    std::vector<std::wstring> names;
    for (auto it = m_redo.rbegin(); it != m_redo.rend(); ++it) {
        names.push_back((*it)->name);
    }
    return names;
}

void TransactionLog::ClearUndoHistory()
{
    m_undo.clear();
    m_redo.clear();
}

int TransactionLog::StartGroup(const std::wstring& name)
{
    const int id = m_nextGroupId++;
    m_groups.push_back({id, name, CurrentCallOwner()});
    return id;
}

int TransactionLog::InnermostGroupOf(CallOwner owner) const
{
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
        if (it->owner == owner) {
            return it->id;
        }
    }
    return 0;
}

bool TransactionLog::ChangesAnotherOwnersGroup(const Level& level, CallOwner owner) const
{
    std::unordered_set<int> others;
    for (const Group& group : m_groups) {
        if (group.owner != owner) {
            others.insert(group.id);
        }
    }
    if (others.empty()) {
        return false;
    }
    // Elements created in the level are new to every step; only those it changed or deleted can clash.
    for (const auto& step : m_undo) {
        if (others.count(step->groupId) == 0) {
            continue;
        }
        for (const auto& [id, entry] : step->entries) {
            if (level.before.count(id) > 0) {
                return true;
            }
        }
    }
    return false;
}

bool TransactionLog::AbortGroup(int groupId)
{
    auto found =
        std::find_if(m_groups.begin(), m_groups.end(), [groupId](const Group& g) { return g.id == groupId; });
    if (found == m_groups.end()) {
        return false;
    }
    // The group and the groups its owner started after it (nested in it) end together.
    const CallOwner owner = found->owner;
    std::unordered_set<int> ended{groupId};
    for (auto it = found + 1; it != m_groups.end(); ++it) {
        if (it->owner == owner) {
            ended.insert(it->id);
        }
    }
    m_groups.erase(
        std::remove_if(found, m_groups.end(), [&ended](const Group& g) { return ended.count(g.id) > 0; }),
        m_groups.end());
    AbandonAbove(0);
    // Newest first. A step of another caller never changed what the ended groups' steps changed, so undoing
    // these below it leaves it valid.
    for (std::size_t i = m_undo.size(); i-- > 0;) {
        if (ended.count(m_undo[i]->groupId) > 0) {
            ApplyUndo(*m_undo[i]);
            m_undo.erase(m_undo.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

void TransactionLog::AbortGroupsAbove(int count)
{
    while (static_cast<int>(m_groups.size()) > std::max(count, 0)) {
        AbortGroup(m_groups.back().id);
    }
}

std::vector<std::wstring> TransactionLog::AbortGroupsOf(CallOwner owner)
{
    std::vector<std::wstring> names;
    while (const int groupId = InnermostGroupOf(owner)) {
        auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                  [groupId](const Group& g) { return g.id == groupId; });
        names.push_back(found->name);
        AbortGroup(groupId);
    }
    return names;
}

bool TransactionLog::CommitLatestGroupMerged()
{
    const CallOwner owner = CurrentCallOwner();
    auto found = std::find_if(m_groups.rbegin(), m_groups.rend(),
                              [owner](const Group& g) { return g.owner == owner; });
    if (found == m_groups.rend()) {
        if (!m_groups.empty()) {
            DBG_WARN(L"没有本调用者开始的事务组", L"host", L"2026-12-26");
        }
        return false;
    }
    if (!m_levels.empty()) {
        DBG_WARN(L"事务未结束时不能提交事务组", L"host", L"2026-12-26");
        return false;
    }
    const Group group = *found;
    m_groups.erase(std::next(found).base());
    std::vector<std::size_t> own;
    for (std::size_t i = 0; i < m_undo.size(); ++i) {
        if (m_undo[i]->groupId == group.id) {
            own.push_back(i);
        }
    }
    if (own.empty()) {
        return true;
    }
    auto merged = std::make_unique<UndoStep>();
    merged->name = group.name;
    merged->groupId = InnermostGroupOf(owner);
    for (std::size_t i : own) {
        MergeInto(*merged, *m_undo[i]);
    }
    // The merged step takes the place of the group's last step: steps of other callers in between never
    // changed what the earlier steps of the group changed.
    const std::size_t last = own.back();
    own.pop_back();
    if (merged->entries.empty()) {
        m_undo.erase(m_undo.begin() + static_cast<std::ptrdiff_t>(last));
    } else {
        m_undo[last] = std::move(merged);
    }
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        m_undo.erase(m_undo.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return true;
}

void TransactionLog::MergeInto(UndoStep& merged, UndoStep& later)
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
} // namespace rask::host
