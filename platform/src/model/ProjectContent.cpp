/*
 * Collects maker functions and runs them on project documents, new or already existing.
 */
#include "model/ProjectContent.h"

#include "model/Document.h"

#include <vector>

namespace rask::host {

namespace {
std::vector<ProjectContentRegistration::Maker>& Makers()
{
    // Created on first use, so static registrations in other sources work whatever order they are
    // initialized in.
    static std::vector<ProjectContentRegistration::Maker> makers;
    return makers;
}
} // namespace

ProjectContentRegistration::ProjectContentRegistration(Maker maker)
{
    Makers().push_back(maker);
}

std::unique_ptr<Document> NewProjectDocument(const std::wstring& name)
{
    auto document = std::make_unique<Document>(name);
    CompleteProjectDocument(*document);
    return document;
}

void CompleteProjectDocument(Document& document)
{
    if (document.GetKind() != DocumentKind::Project) {
        return;
    }
    // Runs in registration order, so makers should not rely on one another.
    for (ProjectContentRegistration::Maker maker : Makers()) {
        maker(document);
    }
}

} // namespace rask::host
