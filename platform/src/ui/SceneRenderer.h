#pragma once

#include "rask/ElementId.h"
#include "ui/Highlights.h"

#include <QImage>
#include <QPointF>

#include <optional>
#include <vector>

namespace rask {
class ICamera;
class IGraphicsNode;
} // namespace rask

namespace rask::host {

class Document;

// What one view shows.
struct SceneContent
{
    const Document* document = nullptr;
    // Pure graphics elements bound to another view are left out.
    ElementId modelViewId;
    // Drawn over the model elements in the highlight style.
    std::vector<HighlightItem> highlights;
    // The running actions' temporary graphics, drawn last.
    std::vector<const IGraphicsNode*> actionGraphics;
};

struct RenderOptions
{
    bool antialias = false;
    // Screen pixel of the replay mouse marker; none: no marker.
    std::optional<QPointF> marker;
};

// Draws the scene through the camera into a white width x height image (Format_RGB32). No text is drawn,
// so the same scene gives the same bytes on every machine and platform plugin. A null image when it
// cannot be allocated.
QImage RenderScene(const SceneContent& content, const ICamera& camera, int width, int height,
                   const RenderOptions& options);
// The same into an image of the camera's viewport size, kept where it is; false when the image is (or
// becomes, when it must be copied to be written) null.
bool PaintScene(QImage& image, const SceneContent& content, const ICamera& camera,
                const RenderOptions& options);

// The per-user behaviour record "EnableFSAA" is 1.
bool IsAntialiasingEnabled();

} // namespace rask::host
