/*
 * Keeps one process-wide list of document pointers, without owning them.
 */
#include "model/LiveDocuments.h"

#include "foundation/HostSingleton.h"

#include <algorithm>

namespace rask::host {

namespace {

std::vector<Document*>& Documents()
{
    // Never destroyed, so documents that die during shutdown can still remove themselves.
    static NeverDestroyed<std::vector<Document*>> documents;
    return documents.get();
}

} // namespace

void LiveDocuments::Add(Document* document)
{
    Documents().push_back(document);
}

void LiveDocuments::Remove(Document* document)
{
    auto& documents = Documents();
    // Keeps the others in order; an unlisted pointer changes nothing.
    documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
}

const std::vector<Document*>& LiveDocuments::All()
{
    return Documents();
}

} // namespace rask::host
