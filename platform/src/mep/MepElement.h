#pragma once

#include "model/Document.h"
#include "model/ElementCore.h"
#include "tolv/IMepElement.h"

#include <memory>
#include <vector>

namespace rask::host {

// The far end of a connection: the element and the index of its connector.
struct ConnectorLink
{
    ElementId element;
    int index = -1;
    bool IsConnected() const { return element.IsValid() && index >= 0; }
};

struct MepState : ElementState
{
    std::vector<ConnectorLink> links;
};

class MepCore;

class Connector final : public tolv::IConnector
{
public:
    Connector(MepCore& owner, int index) : m_owner(owner), m_index(index) {}
    ElementId GetOwnerElementId() const override;
    int GetIndex() const override { return m_index; }
    Vector3d GetPosition() const override;
    Vector3d GetDirection() const override;
    bool IsConnected() const override;
    ElementId GetConnectedElementId() const override;
    int GetConnectedConnectorIndex() const override;
    tolv::IConnector* GetConnectedConnector() const override;
    MepCore& GetOwner() const { return m_owner; }

private:
    MepCore& m_owner;
    int m_index;
};

// What every MEP element shares: connectors whose links are kept in the element's state.
class MepCore : public tolv::IConnectorManager
{
public:
    explicit MepCore(ElementCore& core) : m_core(core) {}
    virtual ~MepCore();

    int GetConnectorCount() const override { return static_cast<int>(Links().size()); }
    tolv::IConnector* GetConnector(int index) const override;

    virtual Vector3d ConnectorPosition(int index) const = 0;
    virtual Vector3d ConnectorDirection(int index) const = 0;

    ElementCore& Core() const { return m_core; }
    const std::vector<ConnectorLink>& Links() const { return m_core.StateAs<MepState>().links; }
    // Inside a transaction; false when refused.
    bool SetLink(int index, const ConnectorLink& link);

private:
    ElementCore& m_core;
    mutable std::vector<std::unique_ptr<Connector>> m_connectors;
};

MepCore* MepCoreOf(const IElement* element);

// Implements tolv::IMepElement (or an interface derived from it) over an element core and its connectors.
template <typename Interface>
class MepElementImpl : public ElementImpl<Interface>, public MepCore
{
public:
    MepElementImpl(Document* document, ElementId id, ElementClass elementClass,
                   std::unique_ptr<ElementState> state)
        : ElementImpl<Interface>(document, id, elementClass, std::move(state)),
          MepCore(static_cast<ElementCore&>(*this))
    {}
    const IGraphicsElementShape* GetGraphicsElementShape() const override
    {
        return this->State().shape.get();
    }
    tolv::IConnectorManager* GetConnectorManager() const override
    {
        return const_cast<MepElementImpl*>(this);
    }
    std::wstring GetName() const override { return this->State().name; }
};

// Another element of the kind, filed under the category, that has the name; null when none.
template <typename Kind>
const Kind* FindOtherNamed(const Document& document, const UniIdentity& category, const std::wstring& name,
                           const ElementId& self)
{
    for (const ElementId& id : document.GetElementIdsByCategoryAndName(category, name)) {
        const auto* element = dynamic_cast<const Kind*>(document.FindCore(id));
        if (element && id != self) {
            return element;
        }
    }
    return nullptr;
}

} // namespace rask::host
