#pragma once

#include "rask/ElementId.h"
#include "rask/IPointPickContext.h"
#include "rask/OwnerPtr.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class ICanvas;
class IUiDocument;
class IModelView;
class ILine3d;
class Vector3d;

class RASK_EXPORT IUiView
{
public:
    virtual ~IUiView();
    virtual ICanvas* GetCanvas() = 0;
    virtual IUiDocument* GetUiDocument() const = 0;
    virtual IModelView* GetModelView() const = 0;
    virtual ElementId GetModelViewId() const = 0;
    virtual std::wstring GetName() const = 0;
    virtual void Redraw() = 0;
    virtual int GetRedrawCount() const = 0;
    // What a pick in this view needs of it: its scale, and which elements it shows.
    virtual PickContextValue GetPickContextValue() const = 0;
    virtual PickContextItems GetPickContextItems() const = 0;
};

class RASK_EXPORT UiViewUtility
{
public:
    // The pixel of a world point, to the nearest, and its depth. False, with x, y and depth unchanged,
    // without a camera or when the pixel lies beyond 2^31 - 1 either way (or the point is not finite).
    static bool WorldPositionToScreenPosition(IUiView* view, const Vector3d& world, int& x, int& y,
                                              float& depth);
    // The line through the world point along the view's camera direction; null without a camera.
    static OwnerPtr<ILine3d> WorldPositionToWorldRay(IUiView* view, const Vector3d& world);
    // Screen pixels around the cursor within which an element counts as under it.
    static double GetPickTolerance(IUiView* view);
    static constexpr double DefaultPickTolerance = 6.0;
};

} // namespace rask
