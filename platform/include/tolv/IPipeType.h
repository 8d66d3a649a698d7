#pragma once

#include "rask/RaskExport.h"
#include "tolv/IMepElement.h"

#include <string>

namespace rask {
class IDocument;
}

namespace tolv {

class IMepCurve;
class IRoutingPreferenceManager;

// A pipe type: a named set of routing preferences, a model element of category BICU_PIPE_TYPE whose name
// is unique among the document's pipe types. It has no shape and no connectors. A pipe is of a type when
// its basic information's type id names it.
class RASK_EXPORT IPipeType : public IMepElement
{
public:
    // Inside a started transaction; null (with a debug warning) for no document, an empty name or one
    // another pipe type has. A new type has no rules and junction type 0.
    static IPipeType* Create(rask::IDocument* document, const std::wstring& name);
    static IPipeType* Cast(rask::IElement* element);
    static const IPipeType* Cast(const rask::IElement* element);
    // The pipe type the curve's type id names; null when it names none (or no longer exists).
    static IPipeType* GetPipeTypeOf(const IMepCurve* curve);

    // Never null.
    virtual IRoutingPreferenceManager* GetRoutingPreferenceManager() = 0;
    virtual const IRoutingPreferenceManager* GetRoutingPreferenceManager() const = 0;
    virtual rask::IElement* GetElement() = 0;
    virtual const rask::IElement* GetElement() const = 0;
};

} // namespace tolv
