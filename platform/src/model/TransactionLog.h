#pragma once

#include "model/CallOwner.h"
#include "model/ElementCore.h"
#include "model/TransactionFaults.h"
#include "rask/host/HostExport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rask::host {

class ElementStore;
class UserTransaction;

// The open transactions of a document, its undo and redo history and its transaction groups, over the
// document's element store.
//
// A transaction records copy-on-first-write images of the elements it touches and the ids it creates and
// deletes; start, commit and rollback cost what changed, not what the document holds. Deleted elements
// stay alive until the transaction that deleted them ends. A group belongs to the call owner that started
// it; a step committed at the outermost level belongs to the innermost open group of the call owner that
// committed it, or to none.
class RASK_HOST_EXPORT TransactionLog
{
public:
    TransactionLog(ElementStore& store, IDocument& document);
    // Transactions still held by callers become inert.
    ~TransactionLog();
    TransactionLog(const TransactionLog&) = delete;
    TransactionLog& operator=(const TransactionLog&) = delete;

    bool Begin(UserTransaction* owner);
    bool Commit(UserTransaction* owner, bool withUndo);
    bool Rollback(UserTransaction* owner);
    // Rolls back the open transactions down to depth.
    void AbandonAbove(int depth);
    bool IsInTransaction() const { return !m_levels.empty(); }
    int GetDepth() const { return static_cast<int>(m_levels.size()); }

    // What a change records in the innermost open transaction (there must be one).
    void RecordCreated(const ElementId& id);
    // The element's state before its first change in the transaction.
    void RecordBefore(const ElementCore& core);
    // An element the transaction deleted, taken out of the store: it stays alive until the transaction ends.
    void KeepDeleted(std::unique_ptr<ElementCore> element);

    bool CanUndo() const { return m_levels.empty() && m_groups.empty() && !m_undo.empty(); }
    bool CanRedo() const { return m_levels.empty() && m_groups.empty() && !m_redo.empty(); }
    bool Undo();
    bool Redo();
    std::vector<std::wstring> GetUndoStepNames() const;
    std::vector<std::wstring> GetRedoStepNames() const;
    void ClearUndoHistory();

    int StartGroup(const std::wstring& name);
    // Ends the group and the groups its owner started after it, rolls back the open transactions and undoes
    // the steps of the ended groups; other steps stay done.
    bool AbortGroup(int groupId);
    // Ends the caller's latest group: its steps become one step where its last step was.
    bool CommitLatestGroupMerged();
    bool IsInGroup() const { return !m_groups.empty(); }
    int GetOpenGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Aborts, newest first, the open groups beyond the first count.
    void AbortGroupsAbove(int count);
    // Aborts, newest first, the open groups the owner started; their names in that order.
    std::vector<std::wstring> AbortGroupsOf(CallOwner owner);

    // Null: nothing fails.
    void SetFaults(std::unique_ptr<TransactionFaults> faults);
    TransactionFaults* GetFaults() const { return m_faults.get(); }

private:
    struct Level;
    struct UndoStep;
    struct Group
    {
        int id;
        std::wstring name;
        CallOwner owner;
    };

    void ReportCommitFailure(const std::wstring& name) const;
    void RestoreState(ElementCore& core, std::unique_ptr<ElementState>& state);
    void RollbackInnermost();
    void FoldIntoParent(Level& inner, Level& parent);
    std::unique_ptr<UndoStep> MakeUndoStep(Level& level);
    void ApplyUndo(UndoStep& step);
    void ApplyRedo(UndoStep& step);
    void MergeInto(UndoStep& merged, UndoStep& later);
    // The innermost open group of the owner; 0 when it has none.
    int InnermostGroupOf(CallOwner owner) const;
    bool ChangesAnotherOwnersGroup(const Level& level, CallOwner owner) const;

    ElementStore& m_store;
    IDocument& m_document;
    std::vector<std::unique_ptr<Level>> m_levels;
    std::vector<std::unique_ptr<UndoStep>> m_undo;
    std::vector<std::unique_ptr<UndoStep>> m_redo;
    std::vector<Group> m_groups;
    int m_nextGroupId = 1;
    std::unique_ptr<TransactionFaults> m_faults;
};

// Told of every rollback, with the elements its transaction had created, while they still answer (the
// property panel keeps what it shows of them).
using RollbackListener =
    std::function<void(const IDocument& document, const std::vector<const ElementCore*>& discarded)>;
int AddRollbackListener(RollbackListener listener);
void RemoveRollbackListener(int token);

// Tells the user that the commit of the named transaction failed; the user interface installs it (its
// transaction-error box). Without one, a failed commit is told to nobody.
using CommitFailureReporter = void (*)(const std::wstring& transactionName);
void SetCommitFailureReporter(CommitFailureReporter reporter);

} // namespace rask::host
