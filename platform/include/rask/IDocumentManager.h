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

// How a tool opens a document file. The host keeps the nine values as given and gives them no meaning: a
// document opened with options is always a tool document (see IDocumentManager::OpenDocument).
class RASK_EXPORT DocumentLoadOptions
{
public:
    DocumentLoadOptions(bool readOnly, bool withUi, bool silent, bool upgrade, bool loadLinks, bool loadViews,
                        int maxRecentCount, const std::wstring& password, bool keepUnknownData)
        : m_readOnly(readOnly), m_withUi(withUi), m_silent(silent), m_upgrade(upgrade),
          m_loadLinks(loadLinks), m_loadViews(loadViews), m_maxRecentCount(maxRecentCount),
          m_password(password), m_keepUnknownData(keepUnknownData)
    {}
    bool IsReadOnly() const { return m_readOnly; }
    bool IsWithUi() const { return m_withUi; }
    bool IsSilent() const { return m_silent; }
    bool IsUpgrade() const { return m_upgrade; }
    bool IsLoadLinks() const { return m_loadLinks; }
    bool IsLoadViews() const { return m_loadViews; }
    int GetMaxRecentCount() const { return m_maxRecentCount; }
    const std::wstring& GetPassword() const { return m_password; }
    bool IsKeepUnknownData() const { return m_keepUnknownData; }

private:
    bool m_readOnly;
    bool m_withUi;
    bool m_silent;
    bool m_upgrade;
    bool m_loadLinks;
    bool m_loadViews;
    int m_maxRecentCount;
    std::wstring m_password;
    bool m_keepUnknownData;
};

// What went wrong when a document was opened or saved.
struct RASK_EXPORT DocumentErrorRecord
{
    std::wstring message;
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
    // Opens the file as a tool document: owned by the manager, with no UI document and no view, never
    // current, not among GetOpenMainDocuments nor IsOpenAsMainDocument, freed by CloseDocument(runtimeId).
    // Read as strictly as a main document. Null (with the message) when the file cannot be read, or is
    // already open as a main or a tool document. reserved1 and reserved2 must be null (anything else is
    // refused).
    virtual IDocument* OpenDocument(const std::wstring& path, const DocumentLoadOptions& options,
                                    DocumentErrorRecord& record, void* reserved1, void* reserved2) = 0;
    // A tool document is freed at once (an open transaction on it is rolled back first, with a debug
    // warning); a main document is closed as CloseDocument(IDocument*) does. False for an unknown id.
    virtual bool CloseDocument(int runtimeId) = 0;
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
