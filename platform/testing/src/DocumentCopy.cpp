/*
 * Resolves the interface pointer to its host document and writes that to the path; without one,
 * nothing is written and the error text says so.
 */
#include "rask/testing/DocumentCopy.h"

#include "file/DocumentFile.h"
#include "model/Document.h"

namespace rask::testing {

bool SaveDocumentCopy(IDocument* document, const std::wstring& path, std::wstring& error)
{
    host::Document* hostDocument = host::HostDocumentOf(document);
    if (!hostDocument) {
        error = L"no document to save";
        return false;
    }
    return host::file::DocumentFile::Write(*hostDocument, path, error);
}

} // namespace rask::testing
