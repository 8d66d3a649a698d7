#pragma once

#include "rask/host/HostExport.h"

#include <memory>
#include <string>

namespace rask::host {

class Document;

// What every project document holds from the start, outside the undo history. Each area with such an
// element registers its maker at start-up, with a static registration in its own source; a maker adds
// its element to a project document that lacks it.
class ProjectContentRegistration
{
public:
    using Maker = void (*)(Document& document);
    explicit ProjectContentRegistration(Maker maker);
};

// A new project document holding what every project holds: the one place new projects are made.
RASK_HOST_EXPORT std::unique_ptr<Document> NewProjectDocument(const std::wstring& name);
// Adds what a project document lacks (one read from a file written without it); a component document is
// left as it is.
RASK_HOST_EXPORT void CompleteProjectDocument(Document& document);

} // namespace rask::host
