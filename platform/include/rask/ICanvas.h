#pragma once

#include "rask/RaskExport.h"

#include <QImage>

#include <string>

namespace rask {

class ICamera;

class RASK_EXPORT ICanvas
{
public:
    // The largest width or height of a canvas and of an off-screen image, in pixels.
    static constexpr int MaxSide = 16384;

    virtual ~ICanvas();
    virtual ICamera* GetCamera() = 0;
    virtual const ICamera* GetCamera() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The canvas takes the size, its frame allocated at once. False, with a debug warning and the size
    // unchanged, for a side below 1 or above MaxSide, or a frame that cannot be allocated.
    virtual bool Resize(int width, int height) = 0;
    // Rebuilds the scene from the document and refreshes the displayed frame; counted, so tests can see
    // it. A software scene is always rebuilt whole, so force changes nothing.
    virtual void RebuildScene(bool force = true) = 0;
    virtual int GetRebuildCount() const = 0;
    virtual void Refresh() = 0;

    // The frame shown: rendered from the document, its temporary elements and the actions' temporary
    // graphics when first asked for after the view was redrawn (like a widget painting after update()).
    // A null image, with a debug warning, when the frame cannot be allocated.
    virtual QImage GetDisplayedImage() const = 0;
    // Saves a rectangle of the displayed frame as PNG: canvas pixels with the origin at the lower left,
    // columns [left, right) and rows [bottom, top) counted upwards, clipped to the canvas. False, and no
    // file, when the clipped rectangle is empty or the file cannot be written.
    virtual bool SaveScreenImage(int left, int bottom, int right, int top, const std::wstring& file) = 0;
    // Renders the scene anew at width x height (the same world area, scaled to fit, no overlays) and
    // saves it as PNG. False for a size below 1 or above MaxSide, an image that cannot be allocated (with
    // a debug warning) or a file that cannot be written.
    virtual bool SaveOffScreenImage(int width, int height, const std::wstring& file) = 0;
};

} // namespace rask
