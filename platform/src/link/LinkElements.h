#pragma once

#include "model/Document.h"
#include "model/ElementCore.h"
#include "rask/IElementFilter.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ILinkElementProxy.h"
#include "rask/host/HostExport.h"

#include <memory>
#include <string>

namespace rask::host {

struct LinkTypeState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<LinkTypeState>(*this); }
    std::wstring path;
    int viewId = -1;
    std::wstring viewName;
    bool loadOnOpen = true;
    // The loaded content. Never changed once loaded, so images taken by transactions share it.
    std::shared_ptr<const IDocument> content;
    std::wstring stamp;
    // As read from the file: whether the link was loaded when the document was saved.
    bool loadedWhenSaved = true;
};

class RASK_HOST_EXPORT LinkDocumentType final : public ElementImpl<ILinkDocumentType>
{
public:
    LinkDocumentType(Document* document, ElementId id, ElementClass elementClass,
                     std::unique_ptr<ElementState> state);

    std::vector<ElementId> GetOwnedElementIds() const override { return GetLinkDocumentElementIds(); }
    void OnStateRestored() override;

    bool GetFilePath(std::wstring& path) const override;
    int Load() override;
    bool Unload(std::wstring& error) override;
    bool IsLoaded() const override { return Data().content != nullptr; }
    IDocument* GetLinkedDocument() const override;
    std::wstring GetLoadStamp() const override { return Data().stamp; }
    std::wstring ReadFileStamp() const override;
    int GetUpdateState() const override;
    bool GetLoadOnOpen() const override { return Data().loadOnOpen; }
    bool WasLoadedWhenSaved() const { return Data().loadedWhenSaved; }
    std::vector<ElementId> GetLinkDocumentElementIds() const override;

private:
    const LinkTypeState& Data() const { return StateAs<LinkTypeState>(); }
    // The checks that need no read of the file, in their fixed order; Loaded when none applies.
    int FindPathProblem() const;
    void RegenerateLinkElements();
};

struct LinkElementState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<LinkElementState>(*this); }
    ElementId linkTypeId;
    Matrix4d transform;
};

class LinkDocumentElement final : public ElementImpl<ILinkDocumentElement>
{
public:
    LinkDocumentElement(Document* document, ElementId id, ElementClass elementClass,
                        std::unique_ptr<ElementState> state);

    void Regenerate() override;
    void OnStateRestored() override { Regenerate(); }
    ElementId GetLinkDocumentTypeId() const override { return StateAs<LinkElementState>().linkTypeId; }
    Matrix4d GetTransform() const override { return StateAs<LinkElementState>().transform; }
    bool SetTransform(const Matrix4d& transform) override;
    Box3d GetBox() const override;
};

struct LinkProxyState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override { return std::make_unique<LinkProxyState>(*this); }
    ElementId ownerId;
    ElementId linkedElementId;
};

class LinkElementProxy final : public ElementImpl<ILinkElementProxy>
{
public:
    using ElementImpl<ILinkElementProxy>::ElementImpl;
    IElement* GetOwnerElement() const override
    {
        return GetHostDocument()->GetElement(StateAs<LinkProxyState>().ownerId);
    }
    ElementId GetLinkedElementId() const override { return StateAs<LinkProxyState>().linkedElementId; }
};

// Counts the document's own model elements that have a model shape: link types, link elements, temporary
// and host elements are left out.
class ModelElementFilter final : public IElementFilter
{
public:
    bool IsElementIncluded(const IElement* element) const override;
};

// A group holding the group's nodes taken through the matrix, with every attribute kept; empty when a point
// leaves the finite range.
OwnerPtr<IGraphicsNodeGroup> TransformedCopy(const IGraphicsNodeGroup& group, const Matrix4d& transform);

// Loads, in id order and in one transaction outside the undo history, every link type of the opened document
// that loads on open and was loaded when the document was saved; each link that does not load stays
// unloaded, with a warning notification saying why.
void LoadLinksOnOpen(IDocument* document);

// The SHA-256 of the file's bytes in hex; empty when it cannot be read.
std::wstring FileContentStamp(const std::wstring& path);

} // namespace rask::host
