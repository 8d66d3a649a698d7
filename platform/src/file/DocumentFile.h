#pragma once

#include "rask/IDocumentManager.h"
#include "rask/host/HostExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rask::host {
class Document;
}

namespace rask::host::file {

// The host's one document file format: a JSON object with "format": "tolv-document", "version": 1,
// "kind": "project" or "family", "name", "nextId" and "elements" (one record per model element; the
// element kinds are in ElementKinds). Fields this host does not know, at the top level and in element
// records, are kept with the document and written back.
//
// Reading is strict and bounded: a file is refused whole, with a text saying what and where, when it is
// too large, nests too deep, holds too many elements or graphics nodes, or has a field of the wrong type.
class RASK_HOST_EXPORT DocumentFile
{
public:
    static constexpr const char* FormatTag = "tolv-document";
    static constexpr int Version = 1;
    static constexpr std::uintmax_t MaxFileBytes = 64u * 1024u * 1024u;
    // JSON nesting, counting every object and array.
    static constexpr unsigned MaxNestingDepth = 64;
    static constexpr std::size_t MaxElements = 200000;
    static constexpr std::size_t MaxGraphicsNodes = 1000000;

    // The document is not opened anywhere: it has no views and an empty undo history.
    static std::unique_ptr<Document> Read(const std::wstring& path, std::wstring& error);
    static bool ReadKind(const std::wstring& path, DocumentKind& kind, std::wstring& error);
    // Through a temporary file and a rename: the file at path is replaced whole or left as it was.
    static bool Write(const Document& document, const std::wstring& path, std::wstring& error);
    // The bytes Write would write, and a document read from bytes as Read reads a file (path names it in
    // errors and becomes its file path).
    static bool ToBytes(const Document& document, std::string& bytes, std::wstring& error);
    static std::unique_ptr<Document> FromBytes(const std::string& bytes, const std::wstring& path,
                                               std::wstring& error);
    // Absolute and without "." or "..", so that a later change of the working folder does not move a
    // document's file.
    static std::wstring AbsolutePath(const std::wstring& path);
};

} // namespace rask::host::file
