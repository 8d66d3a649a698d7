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
class RASK_EXPORT IUserTransaction
{
public:
    virtual ~IUserTransaction();
    // Empty for a null document. With startNow false, Start must be called.
    static OwnerPtr<IUserTransaction> Create(IDocument* document, const std::wstring& name,
                                             bool startNow = true);

    virtual bool Start() = 0;
    // True: committed as one undo step (or folded into the enclosing transaction). A failed commit leaves
    // the transaction open.
    virtual bool Commit() = 0;
    // True: committed; the undo and redo history is cleared.
    virtual bool CommitWithoutUndo() = 0;
    // True: every change since the start is undone.
    virtual bool Rollback() = 0;
    virtual bool IsStarted() const = 0;
    virtual const std::wstring& GetName() const = 0;
    virtual IDocument* GetDocument() const = 0;
};

// Transaction groups: a group marks the undo depth at its start.
class RASK_EXPORT UserTransactionGroupUtils
{
public:
    static bool Start(IDocument* document, const std::wstring& name, int& groupId);
    // Undoes every step committed since the group started (an open transaction is rolled back first) and
    // ends the group and the groups started after it.
    static bool Abort(IDocument* document, int groupId);
    // Ends the latest group; the steps committed since its start become one step named after the group.
    static bool CommitLatestActiveWithTransactionsMergedIntoOne(IDocument* document);
    static bool IsInGroup(IDocument* document);
};

} // namespace rask
