#pragma once

#include "rask/testing/TestingExport.h"

#include <string>

namespace rask {
class IDocument;
}

namespace rask::testing {

// Writes the document to path in the document file format without making path its file: a journal
// recorded from the window starts from such a copy.
RASK_TESTING_EXPORT bool SaveDocumentCopy(IDocument* document, const std::wstring& path, std::wstring& error);

} // namespace rask::testing
