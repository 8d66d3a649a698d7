#pragma once

#include "model/CategoryIndex.h"
#include "model/ElementBoxIndex.h"
#include "model/ElementCore.h"
#include "model/ElementStore.h"
#include "model/TransactionLog.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/host/HostExport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rask::host {

class UserTransaction;

// A document: its element store (the elements by id, with the indexes kept over them) and its transaction
// log (open transactions, undo and redo, transaction groups). Every change to an element goes through
// here: the store keeps its indexes in step, the log records what a rollback or an undo puts back.
class RASK_HOST_EXPORT Document final : public IDocument
{
public:
    // Ids run from 0 to this; once it is handed out, creation fails.
    static constexpr std::int64_t MaxElementId = ElementStore::MaxId;
    // The texts of the refused changes.
    static constexpr const wchar_t* OutsideTransactionRefusal = L"在事务之外修改模型元素被拒绝";
    static constexpr const wchar_t* DeletedElementRefusal = L"元素不在文档中，修改被拒绝";

    explicit Document(const std::wstring& name, const std::wstring& filePath = std::wstring());
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::wstring GetName() const override { return m_name; }
    std::wstring GetFilePath() const override { return m_filePath; }
    void SetFilePath(const std::wstring& path) { m_filePath = path; }
    int GetRuntimeId() const override { return m_runtimeId; }

    IElement* GetElement(const ElementId& id) const override;
    std::vector<IElement*> GetAllElements() const override;
    std::vector<IElement*> GetElementsByCategory(const UniIdentity& category) const override;
    std::vector<ElementId> GetElementIdsByCategory(const UniIdentity& category) const override;
    // The non-temporary elements of the category with that name, lowest id first.
    std::vector<ElementId> GetElementIdsByCategoryAndName(const UniIdentity& category,
                                                          const std::wstring& name) const;
    std::size_t GetModelElementCount() const override { return m_store.GetModelCount(); }
    std::vector<IElement*> GetTransientElements() const override;
    bool DeleteElement(const ElementId& id, int option = 0) override;
    bool DeleteElements(const std::vector<ElementId>& ids, int option = 0) override;
    IRegenerator* GetRegenerator() override;
    IGraphicsStyleManager* GetGraphicsStyleManager() override;

    bool IsInTransaction() const override { return m_log.IsInTransaction(); }
    std::vector<std::wstring> GetUndoStepNames() const override { return m_log.GetUndoStepNames(); }
    std::vector<std::wstring> GetRedoStepNames() const override { return m_log.GetRedoStepNames(); }
    bool CanUndo() const override { return m_log.CanUndo(); }
    bool CanRedo() const override { return m_log.CanRedo(); }
    bool Undo() override { return m_log.Undo(); }
    bool Redo() override { return m_log.Redo(); }

    // Creates an element of kind T (an ElementImpl) with a new id. Model elements only inside a started
    // transaction; null (with a debug warning) otherwise, and once the ids are used up.
    template <typename T, typename... Args>
    T* CreateElement(ElementClass elementClass, Args&&... args)
    {
        if (!CanCreate(elementClass)) {
            return nullptr;
        }
        auto element =
            std::make_unique<T>(this, m_store.AllocateId(), elementClass, std::forward<Args>(args)...);
        T* result = element.get();
        AddCreated(std::move(element));
        return result;
    }
    ElementCore* FindCore(const ElementId& id) const { return m_store.Find(id); }
    // In id order.
    std::vector<ElementCore*> GetAllCores() const { return m_store.GetAll(); }

    // Called by ElementCore before its state changes; false refuses the change (outside a transaction, or
    // for an element that is not in the document).
    bool PrepareModify(ElementCore& core);
    // After an element's category or name, or its shape, changed: the indexes follow.
    void OnIndexedFieldsChanged(ElementCore& core, const UniIdentity& beforeCategory,
                                const std::wstring& beforeName);
    void OnShapeChanged(ElementCore& core);
    // An index kept over the elements (a spatial index, for example) hears of every change it must follow.
    void AddIndexListener(ElementIndexListener* listener) { m_store.AddIndexListener(listener); }
    void RemoveIndexListener(ElementIndexListener* listener) { m_store.RemoveIndexListener(listener); }
    // The boxes of the model elements, for picks.
    const ElementBoxIndex& GetBoxIndex() const { return m_boxIndex; }

    // Transactions (UserTransaction calls these).
    bool BeginTransaction(UserTransaction* owner);
    bool CommitTransaction(UserTransaction* owner, bool withUndo) { return m_log.Commit(owner, withUndo); }
    bool RollbackTransaction(UserTransaction* owner) { return m_log.Rollback(owner); }
    int GetTransactionDepth() const { return m_log.GetDepth(); }
    // Rolls back the open transactions down to depth (the exception barrier).
    void AbandonTransactionsAbove(int depth) { m_log.AbandonAbove(depth); }
    // Whether the next transaction starts and commits fail (tests); null: none fails.
    void SetTransactionFaults(std::unique_ptr<TransactionFaults> faults)
    {
        m_log.SetFaults(std::move(faults));
    }
    TransactionFaults* GetTransactionFaults() const { return m_log.GetFaults(); }
    // A read-only document (the content of a linked model) starts no transaction, so nothing changes it.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // Transaction groups (see TransactionLog).
    int StartGroup(const std::wstring& name) { return m_log.StartGroup(name); }
    bool AbortGroup(int groupId) { return m_log.AbortGroup(groupId); }
    bool CommitLatestGroupMerged() { return m_log.CommitLatestGroupMerged(); }
    bool IsInGroup() const { return m_log.IsInGroup(); }
    int GetOpenGroupCount() const { return m_log.GetOpenGroupCount(); }
    // Aborts, newest first, the open groups beyond the first count.
    void AbortGroupsAbove(int count) { m_log.AbortGroupsAbove(count); }
    std::vector<std::wstring> AbortGroupsOf(CallOwner owner) { return m_log.AbortGroupsOf(owner); }

    void ClearUndoHistory() { m_log.ClearUndoHistory(); }

    // Reading a file: puts an element under the id it was saved with, outside any transaction and the
    // undo history. False when a transaction is open or the id is invalid or taken.
    bool InsertLoadedElement(std::unique_ptr<ElementCore> element);
    // New ids start at nextId or later (ids are never reused, also across save and open); at most
    // MaxElementId + 1.
    void ReserveIdsBelow(std::int64_t nextId) { m_store.ReserveIdsBelow(nextId); }
    std::int64_t GetNextId() const { return m_store.GetNextId(); }
    DocumentKind GetKind() const { return m_kind; }
    void SetKind(DocumentKind kind) { m_kind = kind; }
    // Top-level fields of the file that this host does not know (JSON text of an object, or empty).
    const std::string& GetPreservedFields() const { return m_preservedFields; }
    void SetPreservedFields(std::string fields) { m_preservedFields = std::move(fields); }
    // The category a graphics style of this document stands for; the empty identity for another id.
    UniIdentity GetGraphicsStyleCategory(const ElementId& styleId) const;
    // The style made so far for a category; invalid when none was asked for (nothing is made).
    ElementId FindGraphicsStyleOfCategory(const UniIdentity& category) const;

    std::weak_ptr<void> GetLifetimeToken() const { return m_alive; }

private:
    class Regenerator;
    class StyleManager;

    bool CanCreate(ElementClass elementClass) const;
    void AddCreated(std::unique_ptr<ElementCore> element);
    bool DeleteOne(const ElementId& id);

    std::wstring m_name;
    std::wstring m_filePath;
    DocumentKind m_kind = DocumentKind::Project;
    std::string m_preservedFields;
    int m_runtimeId;
    // The store outlives the log, whose images and parked elements it does not hold.
    ElementStore m_store;
    CategoryIndex m_categories{m_store};
    ElementBoxIndex m_boxIndex;
    TransactionLog m_log{m_store, *this};
    bool m_readOnly = false;
    std::unique_ptr<Regenerator> m_regenerator;
    std::unique_ptr<StyleManager> m_styleManager;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

RASK_HOST_EXPORT Document* HostDocumentOf(IDocument* document);

} // namespace rask::host
