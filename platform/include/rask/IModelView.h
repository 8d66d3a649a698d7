#pragma once

#include "rask/ElementId.h"
#include "rask/IElement.h"
#include "rask/IPlane.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"
#include "rask/Vector3d.h"

#include <string>

namespace rask {

// A view of the model, stored in the document as an element.
class RASK_EXPORT IModelView : public IElement
{
public:
    static IModelView* Cast(IElement* element);
    virtual std::wstring GetViewType() const = 0;
    // The element the view works on (a level or a work plane); invalid when none.
    virtual ElementId GetWorkPlaneId() const = 0;
    virtual bool SetWorkPlaneId(const ElementId& id) = 0;
    // The plane picked points lie on when the work-plane element gives none.
    virtual Vector3d GetWorkPlaneOrigin() const = 0;
    virtual Vector3d GetWorkPlaneNormal() const = 0;
    virtual bool SetWorkPlane(const Vector3d& origin, const Vector3d& normal) = 0;
    // The plane picked points lie on: the horizontal plane at a level's elevation, a reference plane's plane,
    // or the view's own plane without a work-plane element. Empty when the id names nothing or an element of
    // another kind.
    virtual OwnerPtr<IPlane> GetWorkPlane() const = 0;
};

} // namespace rask
