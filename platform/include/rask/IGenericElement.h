#pragma once

#include "rask/IElement.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <map>
#include <string>

namespace rask {

// A plain model element with a name, a category, a model shape and text parameters.
class RASK_EXPORT IGenericElement : public IElement
{
public:
    // Inside a started transaction (or temporary). Null on failure.
    static IGenericElement* Create(IDocument* document, const std::wstring& name, const UniIdentity& category,
                                   ElementCreationOptions option = ElementCreationOptions::Normal);
    static IGenericElement* Cast(IElement* element);

    virtual std::wstring GetParameter(const std::wstring& key) const = 0;
    virtual bool SetParameter(const std::wstring& key, const std::wstring& value) = 0;
    virtual std::map<std::wstring, std::wstring> GetParameters() const = 0;
};

} // namespace rask
