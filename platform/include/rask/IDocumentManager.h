#pragma once

#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>
#include <vector>

namespace rask {

class IDocument;
class IElementFilter;

// What a document file holds: a project (*.vem, *.oxt, *.tolv) or a component family (*.kef).
enum class DocumentKind
{
    Project,
    Family
};

// Opens, saves and closes document files. Paths are absolute or relative to the working folder; every
// failure leaves the open documents as they were and says what went wrong in error.
class RASK_EXPORT IDocumentManager
{
public:
    virtual ~IDocumentManager();
    static IDocumentManager* Get();

    // Opens the file as a main document with a UI document and one view, made current. Null (with error)
    // when the file cannot be read or is already open as a main document.
    virtual IDocument* OpenDocument(const std::wstring& path, std::wstring& error) = 0;
    // Writes the document to path (through a temporary file, so an existing file is replaced whole or not
    // at all); the document's file path becomes path. Refused while a transaction is open, for the file of
    // another open main document (the error names it), for a read-only file, and with the system's reason
    // when the file cannot be written. A symbolic link is saved through: its target is replaced.
    virtual bool SaveDocument(IDocument* document, const std::wstring& path, std::wstring& error) = 0;
    // To the document's own file path.
    virtual bool SaveDocument(IDocument* document, std::wstring& error) = 0;
    virtual bool SaveDocument(IDocument* document) = 0;
    // Closes a main document with its UI document and views; false when it is not one.
    virtual bool CloseDocument(IDocument* document) = 0;
    virtual std::vector<IDocument*> GetOpenMainDocuments() const = 0;
    // Compares canonical paths, so "a/../b.vem" and a link to the file name the same document.
    virtual bool IsOpenAsMainDocument(const std::wstring& path) const = 0;
    // Which elements count as a document's own model (for boxes and centres): its model elements with a
    // model shape; link types, link elements, proxies and temporary elements do not count. Never null.
    virtual const IElementFilter* GetElementFilter() const = 0;

    // Reads a document file without opening it (no UI document, no view): for linked models and tools.
    // Null (with error) when the file cannot be read.
    static OwnerPtr<IDocument> ReadDocumentFile(const std::wstring& path, std::wstring& error);
    // Checks the file's format tag, version and kind without building its elements.
    static bool ReadDocumentKind(const std::wstring& path, DocumentKind& kind, std::wstring& error);
};

} // namespace rask
