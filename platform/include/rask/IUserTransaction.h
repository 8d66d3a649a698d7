#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class IDocument;

// A named change of one document.
//
// One transaction is open per document at a time at each level: a transaction started while another is
// open on the same document is nested in it. Its commit folds its changes into the enclosing transaction
// (no undo step of its own); its rollback undoes only its own changes. The enclosing one cannot commit
// while a nested one is open; rolling it back rolls back the nested ones first.
//
// A nested transaction committed with CommitWithoutUndo marks the enclosing one: when the outermost
// transaction then commits (with either call), the undo and redo history is cleared; when it is rolled
// back, the nested changes go with it and the history stays.
//
// A commit that changed nothing in the model (no element created, deleted or set; temporary elements do
// not count) succeeds, pushes no undo step and leaves what can be redone. CommitWithoutUndo clears the
// undo and redo history even when nothing changed.
class RASK_EXPORT IUserTransaction
{
public:
    virtual ~IUserTransaction();
    // Empty for a null document. With startNow false, Start must be called.
    static OwnerPtr<IUserTransaction> Create(IDocument* document, const std::wstring& name,
                                             bool startNow = true);

    virtual bool Start() = 0;
    // True: committed as one undo step (or folded into the enclosing transaction; no step when nothing
    // changed). A failed commit leaves the transaction open.
    virtual bool Commit() = 0;
    // True: committed; the undo and redo history is cleared.
    virtual bool CommitWithoutUndo() = 0;
    // True: every change since the start is undone.
    virtual bool Rollback() = 0;
    virtual bool IsStarted() const = 0;
    virtual const std::wstring& GetName() const = 0;
    virtual IDocument* GetDocument() const = 0;
};

// Transaction groups. A group belongs to the caller that started it: the action whose call (a handler,
// or a command run from one) started it, or, for a group started outside every action call, that outside
// context. A step belongs to the innermost open group of the caller that committed it; a step committed by
// another caller (a command run while an action waits with its group open, a second action stacked on the
// first) is no step of the group. So that a group can always undo its own steps, a commit by another caller
// that changes an element one of the group's steps changed is refused like a failed commit (the host's
// transaction-error box; the transaction stays open). Undo and redo are refused while a group is open.
class RASK_EXPORT UserTransactionGroupUtils
{
public:
    static bool Start(IDocument* document, const std::wstring& name, int& groupId);
    // Rolls back the open transactions, undoes the group's own steps (newest first; other callers' steps
    // stay done) and ends the group and the groups its caller started after it.
    static bool Abort(IDocument* document, int groupId);
    // Ends the caller's latest group: its steps become one step named after the group, in the place of its
    // last step (no step when it has none). False when the caller has no open group or a transaction is
    // open.
    static bool CommitLatestActiveWithTransactionsMergedIntoOne(IDocument* document);
    // Whether any group is open on the document.
    static bool IsInGroup(IDocument* document);
};

} // namespace rask
