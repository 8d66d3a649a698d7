#include "ui/Canvas.h"

#include "model/Document.h"
#include "ui/CanvasOverlay.h"
#include "ui/Highlights.h"
#include "ui/SceneRenderer.h"
#include "ui/UiDocument.h"
#include "ui/UiView.h"

#include <QString>

#include <algorithm>

namespace rask::host {

namespace {

SceneContent ContentOf(const UiView& view)
{
    SceneContent content;
    content.document = view.GetHostUiDocument() ? view.GetHostUiDocument()->GetHostDocument() : nullptr;
    content.modelViewId = view.GetModelViewId();
    content.highlights = Highlights::Instance().ItemsOf(content.document);
    content.actionGraphics = view.GetTempGraphics();
    return content;
}

bool SavePng(const QImage& image, const std::wstring& file)
{
    return !file.empty() && image.save(QString::fromStdWString(file), "PNG");
}

} // namespace

void Canvas::Resize(int width, int height)
{
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
        m_camera.SetViewport(width, height);
        Invalidate();
    }
}

void Canvas::RebuildScene(bool /*force*/)
{
    ++m_rebuildCount;
    Invalidate();
}

QImage Canvas::GetDisplayedImage() const
{
    if (m_frameStale) {
        RenderOptions options;
        options.antialias = IsAntialiasingEnabled();
        if (IsMousePositionMarkerOn() && m_view.HasLastMousePosition()) {
            options.marker = m_view.GetLastMousePosition();
        }
        m_frame = RenderScene(ContentOf(m_view), m_camera, m_width, m_height, options);
        m_frameStale = false;
    }
    return m_frame;
}

bool Canvas::SaveScreenImage(int left, int bottom, int right, int top, const std::wstring& file)
{
    // Canvas rows count upwards from the bottom; image rows downwards from the top.
    const int x0 = std::max(0, left);
    const int x1 = std::min(m_width, right);
    const int y0 = std::max(0, m_height - top);
    const int y1 = std::min(m_height, m_height - bottom);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    return SavePng(GetDisplayedImage().copy(x0, y0, x1 - x0, y1 - y0), file);
}

bool Canvas::SaveOffScreenImage(int width, int height, const std::wstring& file)
{
    if (width < 1 || height < 1) {
        return false;
    }
    // The same centre and at least the same world area as the displayed frame.
    Camera camera = m_camera;
    camera.SetViewport(width, height);
    camera.SetScale(std::max(m_camera.GetScale() * m_width / width, m_camera.GetScale() * m_height / height));
    RenderOptions options;
    options.antialias = IsAntialiasingEnabled();
    return SavePng(RenderScene(ContentOf(m_view), camera, width, height, options), file);
}

} // namespace rask::host
