/*
 * Declares the transaction handle that callers hold while the document does the work. Its state
 * decides which calls are accepted, and it is moved on both by the handle's own methods and by the
 * host through OnEndedByHost.
 */
#pragma once

#include "rask/IUserTransaction.h"

#include <memory>
#include <string>

namespace rask::host {

class Document;

class UserTransaction final : public IUserTransaction
{
public:
    UserTransaction(Document* document, const std::wstring& name);
    ~UserTransaction() override;

    bool Start() override;
    bool Commit() override;
    bool CommitWithoutUndo() override;
    bool Rollback() override;
    bool IsStarted() const override { return m_state == State::Started; }
    const std::wstring& GetName() const override { return m_name; }
    IDocument* GetDocument() const override;

    // The host ended it (an enclosing rollback, a group abort, the exception barrier, the document closing).
    void OnEndedByHost() { m_state = State::Ended; }

private:
    enum class State
    {
        Created,
        Started,
        Ended
    };
    Document* LiveDocument() const;
    bool Finish(bool withUndo);

    Document* m_document;
    // Watches the document without keeping it alive; m_document may be used only while this has
    // not expired.
    std::weak_ptr<void> m_documentAlive;
    std::wstring m_name;
    State m_state = State::Created;
};

} // namespace rask::host
