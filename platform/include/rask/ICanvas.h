#pragma once

#include "rask/RaskExport.h"

namespace rask {

class ICamera;

class RASK_EXPORT ICanvas
{
public:
    virtual ~ICanvas();
    virtual ICamera* GetCamera() = 0;
    virtual const ICamera* GetCamera() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void Resize(int width, int height) = 0;
    // Rebuilds the scene from the document; counted, so tests can see it.
    virtual void RebuildScene() = 0;
    virtual int GetRebuildCount() const = 0;
    virtual void Refresh() = 0;
};

} // namespace rask
