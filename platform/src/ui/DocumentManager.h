#pragma once

#include "rask/IDocumentManager.h"

#include "rask/host/HostExport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rask::host {

template <typename T>
class NeverDestroyed;
class Document;

// What the test API makes a tool document fail at, decided when it is read (after its faults of
// transactions are installed).
enum class ToolDocumentFault
{
    None,
    Open,
    Save
};
using ToolDocumentHook = std::function<ToolDocumentFault(Document& document)>;
// Empty: none.
RASK_HOST_EXPORT void SetToolDocumentHook(ToolDocumentHook hook);

// The main documents are the documents open in the UI document manager; this adds files to them.
class DocumentManager final : public IDocumentManager
{
public:
    static DocumentManager& Instance();

    IDocument* OpenDocument(const std::wstring& path, std::wstring& error) override;
    bool SaveDocument(IDocument* document, const std::wstring& path, std::wstring& error) override;
    bool SaveDocument(IDocument* document, std::wstring& error) override;
    bool SaveDocument(IDocument* document) override;
    IDocument* OpenDocument(const std::wstring& path, const DocumentLoadOptions& options,
                            DocumentErrorRecord& record, void* reserved1, void* reserved2) override;
    bool CloseDocument(int runtimeId) override;
    bool CloseDocument(IDocument* document) override;
    // IDocument::Save.
    bool SaveAs(IDocument* document, const std::wstring& path, const bool* overwrite, std::wstring& error);
    // The open tool document whose file is path (compared canonically); null when none.
    IDocument* ToolDocumentWithFile(const std::wstring& path, const IDocument* except) const;
    std::vector<IDocument*> GetOpenMainDocuments() const override;
    bool IsOpenAsMainDocument(const std::wstring& path) const override;
    const IElementFilter* GetElementFilter() const override;

private:
    // The open main document other than except whose file is path (compared canonically); null when none.
    IDocument* MainDocumentWithFile(const std::wstring& path, const IDocument* except) const;
    struct ToolDocument
    {
        std::unique_ptr<Document> document;
        bool failSave = false;
    };
    const ToolDocument* FindTool(const IDocument* document) const;

    template <typename>
    friend class NeverDestroyed;
    DocumentManager() = default;
    std::vector<ToolDocument> m_tools;
};

} // namespace rask::host
