#pragma once

#include "rask/host/HostExport.h"

#include <vector>

namespace rask::host {

class Document;

// Every host document alive now, UI documents and documents read without a UI alike, in the order they
// were made. Kept by the document's constructor and destructor.
class RASK_HOST_EXPORT LiveDocuments
{
public:
    static void Add(Document* document);
    static void Remove(Document* document);
    static const std::vector<Document*>& All();
};

} // namespace rask::host
