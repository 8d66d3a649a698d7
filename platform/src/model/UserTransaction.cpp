/*
 * Opens, commits and rolls back transactions and transaction groups on a document. The static
 * functions turn the public document pointer into the host one and forward to it. A transaction
 * object keeps its own state, runs once from Created through Started to Ended, and hands itself to
 * the document, which does the actual work.
 */
#include "model/UserTransaction.h"

#include "model/Document.h"
#include "rask/DebugMessageMgr.h"

namespace rask {

IUserTransaction::~IUserTransaction() = default;

OwnerPtr<IUserTransaction> IUserTransaction::Create(IDocument* document, const std::wstring& name,
                                                    bool startNow)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        DBG_WARN(L"document为空", L"host", L"2026-12-26");
        return OwnerPtr<IUserTransaction>();
    }
    auto transaction = MakeOwner<host::UserTransaction>(hostDocument, name);
    // When the start fails, the new object is destroyed here while still Created, so its
    // destructor rolls nothing back.
    if (startNow && !transaction->Start()) {
        return OwnerPtr<IUserTransaction>();
    }
    return OwnerPtr<IUserTransaction>(std::move(transaction));
}

bool UserTransactionGroupUtils::Start(IDocument* document, const std::wstring& name, int& groupId)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        return false;
    }
    // Written only once a host document is found; otherwise the caller's groupId keeps its old
    // value.
    groupId = hostDocument->StartGroup(name);
    return true;
}

bool UserTransactionGroupUtils::Abort(IDocument* document, int groupId)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    return hostDocument && hostDocument->AbortGroup(groupId);
}

bool UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(IDocument* document)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    return hostDocument && hostDocument->CommitLatestGroupMerged();
}

bool UserTransactionGroupUtils::IsInGroup(IDocument* document)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    return hostDocument && hostDocument->IsInGroup();
}

} // namespace rask

namespace rask::host {

// The document must not be null, as its lifetime token is read here.
UserTransaction::UserTransaction(Document* document, const std::wstring& name)
    : m_document(document), m_documentAlive(document->GetLifetimeToken()), m_name(name)
{}

UserTransaction::~UserTransaction()
{
    // Released uncommitted: abandoned.
    if (m_state == State::Started) {
        if (Document* document = LiveDocument()) {
            document->RollbackTransaction(this);
        }
    }
}

Document* UserTransaction::LiveDocument() const
{
    // The raw pointer cannot tell that the document is gone; the expired token does, and callers
    // then get null.
    return m_documentAlive.expired() ? nullptr : m_document;
}

IDocument* UserTransaction::GetDocument() const
{
    return LiveDocument();
}

bool UserTransaction::Start()
{
    Document* document = LiveDocument();
    if (!document || m_state != State::Created) {
        DBG_WARN(L"事务已开始或已结束", L"host", L"2026-12-26");
        return false;
    }
    // A refused begin leaves the state at Created, so Start may be tried again.
    if (!document->BeginTransaction(this)) {
        return false;
    }
    m_state = State::Started;
    return true;
}

bool UserTransaction::Finish(bool withUndo)
{
    Document* document = LiveDocument();
    if (!document || m_state != State::Started) {
        DBG_WARN(L"事务未开始", L"host", L"2026-12-26");
        return false;
    }
    // Failure does not set Ended here, so a transaction that is still Started can be rolled back,
    // at the latest by the destructor.
    if (!document->CommitTransaction(this, withUndo)) {
        return false;
    }
    m_state = State::Ended;
    return true;
}

bool UserTransaction::Commit()
{
    return Finish(true);
}

bool UserTransaction::CommitWithoutUndo()
{
    return Finish(false);
}

bool UserTransaction::Rollback()
{
    Document* document = LiveDocument();
    if (!document || m_state != State::Started) {
        return false;
    }
    // Set before the call, so the transaction counts as ended even if the document reports
    // failure, and the destructor does not roll back a second time.
    m_state = State::Ended;
    return document->RollbackTransaction(this);
}

} // namespace rask::host
