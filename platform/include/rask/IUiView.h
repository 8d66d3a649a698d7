#pragma once

#include "rask/ElementId.h"
#include "rask/RaskExport.h"

#include <string>

namespace rask {

class ICanvas;
class IUiDocument;
class IModelView;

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
};

class RASK_EXPORT UiViewUtility
{
public:
    // False without a camera.
    static bool WorldPositionToScreenPosition(IUiView* view, const class Vector3d& world, int& x, int& y,
                                              float& depth);
};

} // namespace rask
