#pragma once

#include "rask/RaskExport.h"

#include <vector>

namespace rask {

class IDocument;
class IUiView;

class RASK_EXPORT IUiDocument
{
public:
    virtual ~IUiDocument();
    virtual IDocument* GetDbDocument() const = 0;
    virtual std::vector<IUiView*> GetAllUiViews() const = 0;
    // Refreshes every view of the document after a change.
    virtual void UpdateViews(bool rebuildScene = false) = 0;
    virtual int GetId() const = 0;
};

} // namespace rask
