/*
 * Opens, saves and closes documents of two kinds. Main documents belong to the UI document manager
 * and are looked up there; tool documents are owned here in m_tools and have no UI document. Paths
 * are compared in canonical form before a file is opened or written, to keep two documents from
 * claiming one file. IDocument::Save enters through SaveAs, which adds its own checks and then
 * shares SaveDocument with the other save calls.
 */
#include "ui/DocumentManager.h"

#include "file/DocumentFile.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "link/LinkElements.h"
#include "model/Document.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "rask/IDocument.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rask {

IDocumentManager::~IDocumentManager() = default;

bool IDocument::Save(const std::wstring& path, const bool* overwrite, DocumentErrorRecord& record)
{
    return host::DocumentManager::Instance().SaveAs(this, path, overwrite, record.message);
}

IDocumentManager* IDocumentManager::Get()
{
    return &host::DocumentManager::Instance();
}

} // namespace rask

namespace rask::host {

namespace {

// weakly_canonical resolves the part of the path that exists and keeps the rest, so a file not
// written yet can be compared too. If it fails, the absolute path stands in instead of an
// exception.
fs::path CanonicalPath(const std::wstring& path)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(ToFsPath(path), ec);
    return ec ? ToFsPath(file::DocumentFile::AbsolutePath(path)) : canonical;
}

// Maps a document to the UI document that shows it. A null document matches nothing, and a tool
// document is not found here.
UiDocument* FindUiDocument(IDocument* document)
{
    for (IUiDocument* uiDocument : UiDocumentViewManager::Instance().GetAllUiDocuments()) {
        if (document && uiDocument->GetDbDocument() == document) {
            return static_cast<UiDocument*>(uiDocument);
        }
    }
    return nullptr;
}

ToolDocumentHook& ToolHook()
{
    static ToolDocumentHook hook;
    return hook;
}

} // namespace

void SetToolDocumentHook(ToolDocumentHook hook)
{
    ToolHook() = std::move(hook);
}

DocumentManager& DocumentManager::Instance()
{
    static NeverDestroyed<DocumentManager> instance;
    return instance.get();
}

// Opens a main document. An empty path skips the check for an open file and is handed to the
// reader unchanged, not turned into an absolute path.
IDocument* DocumentManager::OpenDocument(const std::wstring& path, std::wstring& error)
{
    if (!path.empty() && IsOpenAsMainDocument(path)) {
        error = path + L": is already open";
        return nullptr;
    }
    const std::wstring absolute = path.empty() ? path : file::DocumentFile::AbsolutePath(path);
    std::unique_ptr<Document> document = file::DocumentFile::Read(absolute, error);
    if (!document) {
        return nullptr;
    }
    // Ownership moves to the UI document manager here; the caller gets a plain pointer that it
    // must not delete.
    UiDocument* uiDocument = UiDocumentViewManager::Instance().OpenDocument(std::move(document));
    return uiDocument->GetDbDocument();
}

IDocument* DocumentManager::OpenDocument(const std::wstring& path, const DocumentLoadOptions& options,
                                         DocumentErrorRecord& record, void* reserved1, void* reserved2)
{
    // The options mean nothing to this host: a document opened with them is always a tool document.
    (void)options;
    if (reserved1 || reserved2) {
        record.message = path + L": the reserved arguments must be null";
        return nullptr;
    }
    if (path.empty()) {
        record.message = L"no file to open";
        return nullptr;
    }
    // Two documents of one file would overwrite each other's saves.
    if (IsOpenAsMainDocument(path)) {
        record.message = path + L": is already open";
        return nullptr;
    }
    if (ToolDocumentWithFile(path, nullptr)) {
        record.message = path + L": is already open in a tool";
        return nullptr;
    }
    const std::wstring absolute = file::DocumentFile::AbsolutePath(path);
    std::unique_ptr<Document> document = file::DocumentFile::Read(absolute, record.message);
    if (!document) {
        return nullptr;
    }
    ToolDocument tool;
    if (ToolHook()) {
        // The hook runs after the file was read but before the document joins m_tools, so an Open
        // fault just destroys it and leaves no entry behind. A Save fault is remembered and takes
        // effect in SaveAs.
        const ToolDocumentFault fault = ToolHook()(*document);
        if (fault == ToolDocumentFault::Open) {
            record.message = absolute + L": cannot be opened (a fault the test set)";
            return nullptr;
        }
        tool.failSave = fault == ToolDocumentFault::Save;
    }
    tool.document = std::move(document);
    // The pointer is taken before the entry moves into the vector. It stays valid when the vector
    // grows, because only the unique_ptr moves, not the document.
    IDocument* opened = tool.document.get();
    m_tools.push_back(std::move(tool));
    return opened;
}

// Looks among the tool documents first, then among the main ones. False means that no open
// document has this id.
bool DocumentManager::CloseDocument(int runtimeId)
{
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        if (it->document->GetRuntimeId() != runtimeId) {
            continue;
        }
        if (it->document->IsInTransaction()) {
            DBG_WARN(it->document->GetFilePath() + L": a transaction was still open; it is rolled back",
                     L"host", L"2026-12-27");
            // Open transactions are rolled back while the document is still whole and listed,
            // before it is taken apart.
            it->document->AbandonTransactionsAbove(0);
        }
        // The document is moved out first so that it outlives its entry: it is destroyed on
        // return, when m_tools no longer holds an empty pointer that a search could dereference.
        // The iterator is invalid after the erase, hence the immediate return.
        std::unique_ptr<Document> closing = std::move(it->document);
        m_tools.erase(it);
        return true;
    }
    for (IDocument* document : GetOpenMainDocuments()) {
        if (document->GetRuntimeId() == runtimeId) {
            return CloseDocument(document);
        }
    }
    return false;
}

const DocumentManager::ToolDocument* DocumentManager::FindTool(const IDocument* document) const
{
    for (const ToolDocument& tool : m_tools) {
        if (tool.document.get() == document) {
            return &tool;
        }
    }
    return nullptr;
}

// The except argument lets a document be saved over its own file without conflicting with itself.
// Documents without a file are skipped, as they claim none.
IDocument* DocumentManager::ToolDocumentWithFile(const std::wstring& path, const IDocument* except) const
{
    if (path.empty()) {
        return nullptr;
    }
    const fs::path wanted = CanonicalPath(path);
    for (const ToolDocument& tool : m_tools) {
        if (tool.document.get() != except && !tool.document->GetFilePath().empty() &&
            CanonicalPath(tool.document->GetFilePath()) == wanted) {
            return tool.document.get();
        }
    }
    return nullptr;
}

// The refusals come before anything is written, so a failed check leaves both the file and the
// document's path unchanged. A null document passes these checks and is reported by SaveDocument.
bool DocumentManager::SaveAs(IDocument* document, const std::wstring& path, const bool* overwrite,
                             std::wstring& error)
{
    if (path.empty()) {
        error = L"no file to save to";
        return false;
    }
    if (document && document->IsInTransaction()) {
        error = path + L": cannot be saved while a transaction is open";
        return false;
    }
    // A null overwrite allows replacing; only a pointer to false protects an existing file.
    if (overwrite && !*overwrite && FileInfo(path).Exists()) {
        error = path + L": the file exists and may not be replaced";
        return false;
    }
    if (IDocument* owner = ToolDocumentWithFile(path, document)) {
        error = path + L": cannot be saved: the tool document \"" + owner->GetName() + L"\" has this file";
        return false;
    }
    // The fault set by the hook comes last, so a genuine refusal is reported ahead of it.
    if (const ToolDocument* tool = FindTool(document); tool && tool->failSave) {
        error = path + L": cannot be saved (a fault the test set)";
        return false;
    }
    return SaveDocument(document, path, error);
}

bool DocumentManager::SaveDocument(IDocument* document, const std::wstring& path, std::wstring& error)
{
    Document* hostDocument = HostDocumentOf(document);
    if (!hostDocument) {
        error = L"no document to save";
        return false;
    }
    const std::wstring absolute = path.empty() ? path : file::DocumentFile::AbsolutePath(path);
    // Two open documents claiming one file would overwrite each other's saves.
    if (IDocument* owner = MainDocumentWithFile(absolute, document)) {
        error =
            absolute + L": cannot be saved: the open document \"" + owner->GetName() + L"\" has this file";
        return false;
    }
    // The document takes the new path only after the write succeeded; otherwise it would claim a
    // file that does not hold its content.
    if (!file::DocumentFile::Write(*hostDocument, absolute, error)) {
        return false;
    }
    hostDocument->SetFilePath(absolute);
    return true;
}

// Saves to the document's current file. A null document is passed on with an empty path, so that
// the three-argument overload supplies the error text.
bool DocumentManager::SaveDocument(IDocument* document, std::wstring& error)
{
    if (document && document->GetFilePath().empty()) {
        error = document->GetName() + L": the document has no file yet";
        return false;
    }
    return SaveDocument(document, document ? document->GetFilePath() : std::wstring(), error);
}

// For callers that take no error text: the reason goes to a debug warning instead.
bool DocumentManager::SaveDocument(IDocument* document)
{
    std::wstring error;
    if (!SaveDocument(document, error)) {
        DBG_WARN(error, L"host", L"2026-12-26");
        return false;
    }
    return true;
}

// Closes main documents only. A tool document gives false here and is closed through its runtime
// id.
bool DocumentManager::CloseDocument(IDocument* document)
{
    UiDocument* uiDocument = FindUiDocument(document);
    if (!uiDocument) {
        return false;
    }
    UiDocumentViewManager::Instance().CloseDocument(uiDocument);
    return true;
}

// Builds a new vector on each call, so a caller may close documents while it holds the list, but
// the pointers to closed ones then dangle.
std::vector<IDocument*> DocumentManager::GetOpenMainDocuments() const
{
    std::vector<IDocument*> documents;
    for (IUiDocument* uiDocument : UiDocumentViewManager::Instance().GetAllUiDocuments()) {
        documents.push_back(uiDocument->GetDbDocument());
    }
    return documents;
}

bool DocumentManager::IsOpenAsMainDocument(const std::wstring& path) const
{
    return MainDocumentWithFile(path, nullptr) != nullptr;
}

IDocument* DocumentManager::MainDocumentWithFile(const std::wstring& path, const IDocument* except) const
{
    if (path.empty()) {
        return nullptr;
    }
    const fs::path wanted = CanonicalPath(path);
    for (IDocument* document : GetOpenMainDocuments()) {
        if (document != except && !document->GetFilePath().empty() &&
            CanonicalPath(document->GetFilePath()) == wanted) {
            return document;
        }
    }
    return nullptr;
}

const IElementFilter* DocumentManager::GetElementFilter() const
{
    // One filter is shared by all callers and lives in static storage, so they must not delete it.
    static const ModelElementFilter filter;
    return &filter;
}

} // namespace rask::host
