#pragma once

#include "rask/ElementId.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

namespace rask {

class IDocument;
class ILine3d;
class IPickFilter;
class IPickTarget;

// What the view tells a pick about its projection.
struct RASK_EXPORT PickContextValue
{
    // Model units per screen pixel: turns the tolerance in pixels into model units.
    double unitsPerPixel = 1.0;
};

// Which elements of the document the view shows: model elements, without the pure graphics bound to
// another view.
struct RASK_EXPORT PickContextItems
{
    // Invalid: pure graphics bound to any view are left out.
    ElementId modelViewId;
};

// Everything one pick at a point needs. The pick target and the ray are handed over; the filter and the
// document are borrowed and must outlive the pick.
class RASK_EXPORT IPointPickContext
{
public:
    virtual ~IPointPickContext();
    static OwnerPtr<IPointPickContext> Create();

    virtual void SetDocument(IDocument* document) = 0;
    virtual IDocument* GetDocument() const = 0;
    virtual void SetViewValue(const PickContextValue& value) = 0;
    virtual const PickContextValue& GetViewValue() const = 0;
    virtual void SetViewItems(const PickContextItems& items) = 0;
    virtual const PickContextItems& GetViewItems() const = 0;
    // The line through the picked point along the view direction; the pick reaches both ways along it.
    virtual void SetRay(OwnerPtr<ILine3d> ray) = 0;
    virtual const ILine3d* GetRay() const = 0;
    // Screen pixels around the ray within which a node counts as hit (a pipe: around its surface).
    virtual void SetPickTolerance(double pixels) = 0;
    virtual double GetPickTolerance() const = 0;
    // Without one the pick enables every kind.
    virtual void SetPickTarget(OwnerPtr<IPickTarget> target) = 0;
    virtual const IPickTarget* GetPickTarget() const = 0;
    // Null: every candidate is taken.
    virtual void SetPickFilter(IPickFilter* filter) = 0;
    virtual IPickFilter* GetPickFilter() const = 0;
};

} // namespace rask
