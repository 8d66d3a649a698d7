/*
 * Declares an element that carries free key and value texts, held in its state and not in the
 * element, so that they go wherever the state is cloned or swapped.
 */
#pragma once

#include "model/ElementCore.h"
#include "rask/IGenericElement.h"

#include <map>

namespace rask::host {

struct GenericElementState final : ElementState
{
    std::unique_ptr<ElementState> Clone() const override
    {
        // The copy constructor takes the base fields along with the map, so a copyable field added
        // here is cloned too.
        return std::make_unique<GenericElementState>(*this);
    }
    std::map<std::wstring, std::wstring> parameters;
};

class GenericElement final : public ElementImpl<IGenericElement>
{
public:
    GenericElement(Document* document, ElementId id, ElementClass elementClass, const std::wstring& name,
                   const UniIdentity& category);

    std::wstring GetParameter(const std::wstring& key) const override;
    bool SetParameter(const std::wstring& key, const std::wstring& value) override;
    std::map<std::wstring, std::wstring> GetParameters() const override;
};

} // namespace rask::host
