#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"
#include "rask/UniIdentity.h"

#include <string>
#include <vector>

namespace rask {

class IElement;
class IRegenerator;
class IGraphicsStyleManager;
struct DocumentErrorRecord;

class RASK_EXPORT IDocument
{
public:
    virtual ~IDocument();

    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetFilePath() const = 0;
    // Unique among the documents of this process run.
    virtual int GetRuntimeId() const = 0;

    // Any element, temporary ones included; null when none (or deleted).
    virtual IElement* GetElement(const ElementId& id) const = 0;
    // Model elements (no temporary elements), in id order.
    virtual std::vector<IElement*> GetAllElements() const = 0;
    virtual std::vector<IElement*> GetElementsByCategory(const UniIdentity& category) const = 0;
    virtual std::vector<ElementId> GetElementIdsByCategory(const UniIdentity& category) const = 0;
    virtual std::size_t GetModelElementCount() const = 0;
    virtual std::vector<IElement*> GetTransientElements() const = 0;

    // Inside a started transaction for model elements; temporary ones at any time. The option is kept for
    // callers that pass one and has no effect.
    virtual bool DeleteElement(const ElementId& id, int option = 0) = 0;
    virtual bool DeleteElements(const std::vector<ElementId>& ids) = 0;

    virtual IRegenerator* GetRegenerator() = 0;
    virtual IGraphicsStyleManager* GetGraphicsStyleManager() = 0;

    virtual bool IsInTransaction() const = 0;
    // Undo history, oldest step first.
    virtual std::vector<std::wstring> GetUndoStepNames() const = 0;
    virtual std::vector<std::wstring> GetRedoStepNames() const = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    // Refused while a transaction or a transaction group is open.
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;

    // Writes the document to path with the writer of IDocumentManager::SaveDocument (atomic, unknown fields
    // kept; the document's file path becomes path). overwrite null or true replaces an existing file, false
    // refuses one. Refused while a transaction is open and for a path another open document (main or tool)
    // holds. A symbolic link is written through and stays.
    bool Save(const std::wstring& path, const bool* overwrite, DocumentErrorRecord& record);
};

class RASK_EXPORT IRegenerator
{
public:
    virtual ~IRegenerator();
    // Recomputes derived data (graphics from parameters); not a model change.
    virtual void RegenerateDocument() = 0;
    virtual bool RegenerateElement(const ElementId& id) = 0;
};

class RASK_EXPORT IGraphicsStyleManager
{
public:
    virtual ~IGraphicsStyleManager();
    // The document's graphics style of a category; the invalid id for an invalid category.
    virtual ElementId GetGraphicsStyleIdByCategory(const UniIdentity& category) = 0;
    ElementId GetGraphicsStyleIdByCategoryUid(const UniIdentity& category)
    {
        return GetGraphicsStyleIdByCategory(category);
    }
};

} // namespace rask
