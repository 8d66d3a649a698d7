#include "ui/DocumentManager.h"

#include "file/DocumentFile.h"
#include "foundation/HostPaths.h"
#include "foundation/HostSingleton.h"
#include "link/LinkElements.h"
#include "model/Document.h"
#include "rask/DebugMessageMgr.h"
#include "ui/UiDocument.h"
#include "ui/UiDocumentViewManager.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rask {

IDocumentManager::~IDocumentManager() = default;

IDocumentManager* IDocumentManager::Get()
{
    return &host::DocumentManager::Instance();
}

} // namespace rask

namespace rask::host {

namespace {

fs::path CanonicalPath(const std::wstring& path)
{
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(ToFsPath(path), ec);
    return ec ? ToFsPath(file::DocumentFile::AbsolutePath(path)) : canonical;
}

UiDocument* FindUiDocument(IDocument* document)
{
    for (IUiDocument* uiDocument : UiDocumentViewManager::Instance().GetAllUiDocuments()) {
        if (document && uiDocument->GetDbDocument() == document) {
            return static_cast<UiDocument*>(uiDocument);
        }
    }
    return nullptr;
}

} // namespace

DocumentManager& DocumentManager::Instance()
{
    static NeverDestroyed<DocumentManager> instance;
    return instance.get();
}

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
    UiDocument* uiDocument = UiDocumentViewManager::Instance().OpenDocument(std::move(document));
    LoadLinksOnOpen(uiDocument->GetDbDocument());
    return uiDocument->GetDbDocument();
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
    if (!file::DocumentFile::Write(*hostDocument, absolute, error)) {
        return false;
    }
    hostDocument->SetFilePath(absolute);
    return true;
}

bool DocumentManager::SaveDocument(IDocument* document, std::wstring& error)
{
    if (document && document->GetFilePath().empty()) {
        error = document->GetName() + L": the document has no file yet";
        return false;
    }
    return SaveDocument(document, document ? document->GetFilePath() : std::wstring(), error);
}

bool DocumentManager::SaveDocument(IDocument* document)
{
    std::wstring error;
    if (!SaveDocument(document, error)) {
        DBG_WARN(error, L"host", L"2026-12-26");
        return false;
    }
    return true;
}

bool DocumentManager::CloseDocument(IDocument* document)
{
    UiDocument* uiDocument = FindUiDocument(document);
    if (!uiDocument) {
        return false;
    }
    UiDocumentViewManager::Instance().CloseDocument(uiDocument);
    return true;
}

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
    static const ModelElementFilter filter;
    return &filter;
}

} // namespace rask::host
