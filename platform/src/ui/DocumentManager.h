#pragma once

#include "rask/IDocumentManager.h"

#include <string>

namespace rask::host {

template <typename T>
class NeverDestroyed;

// The main documents are the documents open in the UI document manager; this adds files to them.
class DocumentManager final : public IDocumentManager
{
public:
    static DocumentManager& Instance();

    IDocument* OpenDocument(const std::wstring& path, std::wstring& error) override;
    bool SaveDocument(IDocument* document, const std::wstring& path, std::wstring& error) override;
    bool SaveDocument(IDocument* document, std::wstring& error) override;
    bool SaveDocument(IDocument* document) override;
    bool CloseDocument(IDocument* document) override;
    std::vector<IDocument*> GetOpenMainDocuments() const override;
    bool IsOpenAsMainDocument(const std::wstring& path) const override;
    const IElementFilter* GetElementFilter() const override;

private:
    // The open main document other than except whose file is path (compared canonically); null when none.
    IDocument* MainDocumentWithFile(const std::wstring& path, const IDocument* except) const;
    template <typename>
    friend class NeverDestroyed;
    DocumentManager() = default;
};

} // namespace rask::host
