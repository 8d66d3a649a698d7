#pragma once

#include "rask/IElement.h"
#include "rask/IGraphicsStyleData.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

namespace rask {

class IDocument;

// A graphics style element; graphics nodes name it by its id.
class RASK_EXPORT IGraphicsStyle : public IElement
{
public:
    // creationOption 1: a temporary style (at any time); 0: a model style (inside a started transaction).
    // Null on failure.
    static IGraphicsStyle* Create(IDocument* document, int creationOption);
    static IGraphicsStyle* Cast(IElement* element);
    static const IGraphicsStyle* Cast(const IElement* element);

    // A model style changes only inside a started transaction; false otherwise.
    virtual bool SetGraphicsStyleData(const IGraphicsStyleData& data) = 0;
    virtual OwnerPtr<IGraphicsStyleData> GetGraphicsStyleData() const = 0;
};

} // namespace rask
