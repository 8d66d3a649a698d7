#pragma once

#include "model/ElementBoxIndex.h"
#include "model/ElementCore.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rask::host {

class UserTransaction;

// A document: its elements by id, a category index, the open transactions and the undo history.
//
// A transaction records copy-on-first-write images of the elements it touches and the ids it creates
// and deletes; start, commit and rollback cost what changed, not what the document holds. Deleted
// elements stay alive until the transaction that deleted them ends.
class Document final : public IDocument
{
public:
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
    std::size_t GetModelElementCount() const override { return m_modelCount; }
    std::vector<IElement*> GetTransientElements() const override;
    bool DeleteElement(const ElementId& id, int option = 0) override;
    bool DeleteElements(const std::vector<ElementId>& ids) override;
    IRegenerator* GetRegenerator() override;
    IGraphicsStyleManager* GetGraphicsStyleManager() override;

    bool IsInTransaction() const override { return !m_levels.empty(); }
    std::vector<std::wstring> GetUndoStepNames() const override;
    std::vector<std::wstring> GetRedoStepNames() const override;
    bool CanUndo() const override { return m_levels.empty() && !m_undo.empty(); }
    bool CanRedo() const override { return m_levels.empty() && !m_redo.empty(); }
    bool Undo() override;
    bool Redo() override;

    // Creates an element of kind T (an ElementImpl) with a new id. Model elements only inside a started
    // transaction; null (with a debug warning) otherwise.
    template <typename T, typename... Args>
    T* CreateElement(ElementClass elementClass, Args&&... args)
    {
        if (!CanCreate(elementClass)) {
            return nullptr;
        }
        auto element = std::make_unique<T>(this, AllocateId(), elementClass, std::forward<Args>(args)...);
        T* result = element.get();
        AddCreated(std::move(element));
        return result;
    }
    ElementCore* FindCore(const ElementId& id) const;
    std::vector<ElementCore*> GetAllCores() const;

    // Called by ElementCore before its state changes; false refuses the change.
    bool PrepareModify(ElementCore& core);
    // After the element's category or name changed: the indexes follow.
    void OnIndexedFieldsChanged(ElementCore& core, const UniIdentity& beforeCategory,
                                const std::wstring& beforeName);
    // After the element's shape was replaced (a setter or regeneration): the box index follows.
    void OnShapeChanged(const ElementCore& core);
    const ElementBoxIndex& GetBoxIndex() const { return m_boxIndex; }

    // Transactions (UserTransaction calls these).
    bool BeginTransaction(UserTransaction* owner);
    bool CommitTransaction(UserTransaction* owner, bool withUndo);
    bool RollbackTransaction(UserTransaction* owner);
    int GetTransactionDepth() const { return static_cast<int>(m_levels.size()); }
    // Rolls back the open transactions down to depth (the exception barrier).
    void AbandonTransactionsAbove(int depth);
    void FailNextCommits(int count) { FailCommitsAfter(0, count); }
    // The next `pass` commits succeed, then `count` fail.
    void FailCommitsAfter(int pass, int count) { m_commitFailures = {pass, count}; }
    // The next `pass` transaction starts succeed, then `count` fail.
    void FailTransactionStartsAfter(int pass, int count) { m_startFailures = {pass, count}; }
    // A read-only document (the content of a linked model) starts no transaction, so nothing changes it.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // Transaction groups.
    int StartGroup(const std::wstring& name);
    bool AbortGroup(int groupId);
    bool CommitLatestGroupMerged();
    bool IsInGroup() const { return !m_groups.empty(); }
    int GetOpenGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Aborts, newest first, the open groups beyond the first count.
    void AbortGroupsAbove(int count);

    void ClearUndoHistory();

    // Reading a file: puts an element under the id it was saved with, outside any transaction and the
    // undo history. False when a transaction is open or the id is invalid or taken.
    bool InsertLoadedElement(std::unique_ptr<ElementCore> element);
    // New ids start at nextId or later (ids are never reused, also across save and open).
    void ReserveIdsBelow(std::int64_t nextId) { m_nextId = std::max(m_nextId, nextId); }
    std::int64_t GetNextId() const { return m_nextId; }
    DocumentKind GetKind() const { return m_kind; }
    void SetKind(DocumentKind kind) { m_kind = kind; }
    // Top-level fields of the file that this host does not know (JSON text of an object, or empty).
    const std::string& GetPreservedFields() const { return m_preservedFields; }
    void SetPreservedFields(std::string fields) { m_preservedFields = std::move(fields); }
    // The category a graphics style of this document stands for; the empty identity for another id.
    UniIdentity GetGraphicsStyleCategory(const ElementId& styleId) const;
    // The style made so far for a category; invalid when none was asked for (nothing is made).
    ElementId FindGraphicsStyleOfCategory(const UniIdentity& category) const;

    // What the latest rollback discarded of the elements it had created, so that a panel shown for one
    // of them right after the rollback still has its name, category and type.
    struct DiscardedElement
    {
        std::wstring name;
        UniIdentity category;
        ElementId typeId;
    };
    const DiscardedElement* FindDiscarded(const ElementId& id) const;
    std::weak_ptr<void> GetLifetimeToken() const { return m_alive; }

private:
    struct Level;
    struct UndoStep;
    struct Group
    {
        int id;
        std::wstring name;
        std::size_t mark;
    };
    class Regenerator;
    class StyleManager;

    bool CanCreate(ElementClass elementClass) const;
    ElementId AllocateId() { return ElementId(m_nextId++); }
    void AddCreated(std::unique_ptr<ElementCore> element);
    void Attach(std::unique_ptr<ElementCore> element);
    std::unique_ptr<ElementCore> Detach(const ElementId& id);
    bool DeleteOne(const ElementId& id);
    void RestoreState(ElementCore& core, std::unique_ptr<ElementState>& state);
    void RollbackInnermost();
    void FoldIntoParent(Level& inner, Level& parent);
    std::unique_ptr<UndoStep> MakeUndoStep(Level& level);
    void ApplyUndo(UndoStep& step);
    void ApplyRedo(UndoStep& step);
    void MergeInto(UndoStep& merged, UndoStep& later);
    void ClampGroupMarks();
    bool ShowCommitFailure(const std::wstring& name) const;

    std::wstring m_name;
    std::wstring m_filePath;
    DocumentKind m_kind = DocumentKind::Project;
    std::string m_preservedFields;
    int m_runtimeId;
    std::int64_t m_nextId = 1;
    std::unordered_map<ElementId, std::unique_ptr<ElementCore>> m_elements;
    // Elements by category, and within a category by name.
    struct CategoryIndex
    {
        std::set<ElementId> ids;
        std::unordered_map<std::wstring, std::set<ElementId>> byName;
    };
    void AddToIndex(const ElementCore& core);
    void RemoveFromIndex(const ElementId& id, const UniIdentity& category, const std::wstring& name);
    std::unordered_map<UniIdentity, CategoryIndex> m_byCategory;
    ElementBoxIndex m_boxIndex;
    std::size_t m_modelCount = 0;
    std::vector<std::unique_ptr<Level>> m_levels;
    std::vector<std::unique_ptr<UndoStep>> m_undo;
    std::vector<std::unique_ptr<UndoStep>> m_redo;
    std::vector<Group> m_groups;
    int m_nextGroupId = 1;
    // Failure injection: after `pass` more calls succeed, the next `fail` ones fail.
    struct InjectedFailures
    {
        int pass = 0;
        int fail = 0;
        bool NextFails()
        {
            if (pass > 0) {
                --pass;
                return false;
            }
            if (fail > 0) {
                --fail;
                return true;
            }
            return false;
        }
    };
    InjectedFailures m_commitFailures;
    InjectedFailures m_startFailures;
    bool m_readOnly = false;
    std::unique_ptr<Regenerator> m_regenerator;
    std::unique_ptr<StyleManager> m_styleManager;
    std::unordered_map<ElementId, DiscardedElement> m_lastDiscarded;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

Document* HostDocumentOf(IDocument* document);

} // namespace rask::host
