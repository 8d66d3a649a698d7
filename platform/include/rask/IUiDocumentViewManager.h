/*
 * Gives callers that hold no view or document a static way to reach the current ones.
 */
#pragma once

#include "rask/RaskExport.h"

#include <vector>

namespace rask {

class IUiDocument;
class IUiView;

class RASK_EXPORT IUiDocumentViewManager
{
public:
    virtual ~IUiDocumentViewManager();
    static IUiDocumentViewManager* Get();
    // Null when no document is open.
    virtual IUiView* GetCurrentUiView() const = 0;
    virtual IUiDocument* GetCurrentUiDocument() const = 0;
    // A list by value: it does not follow documents opened or closed later.
    virtual std::vector<IUiDocument*> GetAllUiDocuments() const = 0;
    virtual bool SetCurrentUiView(IUiView* view) = 0;
};

} // namespace rask
