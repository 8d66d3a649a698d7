#pragma once

#include "rask/IElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/Matrix4d.h"
#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

class IDocument;

// A linked model file known to the document (category BICU_LINK_DOCUMENT_TYPE). Loading reads the file
// into a read-only document of its own; creation, load, unload and deletion are model changes, recorded by
// the open transaction. Deleting a link type deletes its link elements.
class RASK_EXPORT ILinkDocumentType : public IElement
{
public:
    // Load results.
    enum LoadStatus : int
    {
        LoadFailed = 0,
        Loaded = 1,
        FileMissing = 2,
        FileUnreadable = 3,
        OpenAsMainDocument = 4,
        FileHasLinks = 5,
        FamilyFile = 6,
        AlreadyLinked = 7
    };

    // Inside a started transaction; null for an empty path or without a document. viewId and viewName name
    // the linked file's view to show (-1 and empty: the whole model); loadOnOpen is kept with the link.
    static ILinkDocumentType* Create(IDocument* document, const std::wstring& path, int viewId,
                                     const std::wstring& viewName, bool loadOnOpen);
    static ILinkDocumentType* Cast(IElement* element);
    static const ILinkDocumentType* Cast(const IElement* element);

    virtual bool GetFilePath(std::wstring& path) const = 0;
    // Reads the file once; the status says why it is not loaded. Inside a started transaction. The checks
    // run in a fixed order: FileMissing, OpenAsMainDocument, AlreadyLinked (by another link type),
    // FileUnreadable, FamilyFile, FileHasLinks. On a loaded link it reloads: a failed check keeps what is
    // loaded, bytes equal to the stamp change nothing, other bytes replace content and stamp.
    virtual int Load() = 0;
    // Releases the content, keeping the stamp; true also when not loaded. False, with error, when the
    // change is refused (outside a started transaction); error is cleared otherwise.
    virtual bool Unload(std::wstring& error) = 0;
    virtual bool IsLoaded() const = 0;
    // The loaded content, read-only; null when not loaded.
    virtual IDocument* GetLinkedDocument() const = 0;
    // The SHA-256 of the file's bytes at the latest load, for update checks; empty when never loaded.
    virtual std::wstring GetLoadStamp() const = 0;
    // 0: the file's bytes hash to the load stamp; -1: they do not, or the file cannot be read (missing, a
    // folder, unreadable); 1: not loaded, nothing to compare.
    virtual int GetUpdateState() const = 0;
    // The current stamp of the file on disk; empty when it cannot be read.
    virtual std::wstring ReadFileStamp() const = 0;
    virtual bool GetLoadOnOpen() const = 0;
    virtual std::vector<ElementId> GetLinkDocumentElementIds() const = 0;
};

// A placed copy of a linked model (category BICU_LINK_DOCUMENT_ELEMENT): a transform, and a model shape
// built from the linked content.
class RASK_EXPORT ILinkDocumentElement : public IElement
{
public:
    // Inside a started transaction; null when the id is no link type.
    static ILinkDocumentElement* Create(IDocument* document, const ElementId& linkTypeId);
    static ILinkDocumentElement* Cast(IElement* element);
    static const ILinkDocumentElement* Cast(const IElement* element);

    virtual ElementId GetLinkDocumentTypeId() const = 0;
    virtual Matrix4d GetTransform() const = 0;
    virtual bool SetTransform(const Matrix4d& transform) = 0;
    // The box of the placed content; empty when the link is not loaded.
    virtual Box3d GetBox() const = 0;
};

} // namespace rask
