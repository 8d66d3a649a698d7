#pragma once

#include "rask/IElement.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask {
class IGraphicsElementShape;
}

namespace tolv {

class IMepElement;

// One connection point of an MEP element. Connections are element data: they change inside transactions
// and undo with them.
class RASK_EXPORT IConnector
{
public:
    virtual ~IConnector();
    virtual rask::ElementId GetOwnerElementId() const = 0;
    virtual int GetIndex() const = 0;
    // World position and outward direction.
    virtual rask::Vector3d GetPosition() const = 0;
    virtual rask::Vector3d GetDirection() const = 0;
    virtual bool IsConnected() const = 0;
    virtual rask::ElementId GetConnectedElementId() const = 0;
    virtual int GetConnectedConnectorIndex() const = 0;
    // Null when not connected.
    virtual IConnector* GetConnectedConnector() const = 0;
};

class RASK_EXPORT IConnectorManager
{
public:
    virtual ~IConnectorManager();
    virtual int GetConnectorCount() const = 0;
    // Null for an index out of range.
    virtual IConnector* GetConnector(int index) const = 0;
};

// rask::IElement is a virtual base, so that an MEP instance is one element as an MEP element and as a
// rask::IInstance.
class RASK_EXPORT IMepElement : public virtual rask::IElement
{
public:
    static IMepElement* Cast(rask::IElement* element);
    // The element's name.
    virtual std::wstring GetName() const = 0;
    // Rebuilds the model shape from the element's data; not a model change.
    virtual void Regenerate() = 0;
    virtual const rask::IGraphicsElementShape* GetGraphicsElementShape() const = 0;
    virtual IConnectorManager* GetConnectorManager() const = 0;
};

} // namespace tolv
