/*
 * Renders a view into an image on demand and writes PNG files from it. Changes only mark the frame
 * stale; GetDisplayedImage paints it at the next read, and SaveScreenImage goes through that same
 * path. SaveOffScreenImage renders separately with its own copy of the camera, so the displayed
 * frame and its stale flag stay as they are.
 */
#include "ui/Canvas.h"

#include "model/Document.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FileSystem.h"
#include "ui/CanvasOverlay.h"
#include "ui/Highlights.h"
#include "ui/SceneRenderer.h"
#include "ui/UiDocument.h"
#include "ui/UiView.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <algorithm>

namespace rask::host {

namespace {

// Gathers afresh what a frame shows, so a render sees the highlights and temporary graphics of
// that moment. The document is null when the view has no UI document.
SceneContent ContentOf(const UiView& view)
{
    SceneContent content;
    content.document = view.GetHostUiDocument() ? view.GetHostUiDocument()->GetHostDocument() : nullptr;
    content.modelViewId = view.GetModelViewId();
    content.highlights = Highlights::Instance().ItemsOf(content.document);
    content.actionGraphics = view.GetTempGraphics();
    return content;
}

// Encoded in memory first, so that the file is replaced whole or not at all.
bool SavePng(const QImage& image, const std::wstring& file)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (file.empty() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return false;
    }
    return FileUtility::WriteAllAtomically(
        file, std::string(png.constData(), static_cast<std::size_t>(png.size())));
}

std::wstring SizeText(int width, int height)
{
    return std::to_wstring(width) + L" x " + std::to_wstring(height);
}

bool IsAllowedSize(int width, int height)
{
    return width >= 1 && height >= 1 && width <= ICanvas::MaxSide && height <= ICanvas::MaxSide;
}

std::wstring NotAllocatedText(int width, int height)
{
    return L"画布图像无法分配：" + SizeText(width, height) + L"像素";
}

} // namespace

bool Canvas::Resize(int width, int height)
{
    if (!IsAllowedSize(width, height)) {
        DBG_WARN(L"画布尺寸超出范围（每边1到" + std::to_wstring(MaxSide) + L"像素）：" +
                     SizeText(width, height),
                 L"host", L"2027-01-12");
        return false;
    }
    // The old frame goes first, so that the two are never held at once.
    m_frame = QImage();
    // Marked stale before the allocation: if that fails, the old width and height still stand and
    // the next read builds a frame of the old size.
    Invalidate();
    QImage frame(width, height, QImage::Format_RGB32);
    if (frame.isNull()) {
        DBG_WARN(NotAllocatedText(width, height), L"host", L"2027-01-12");
        return false;
    }
    m_frame = std::move(frame);
    m_width = width;
    m_height = height;
    // The camera's viewport must match the frame, or points would be projected around the wrong
    // centre.
    m_camera.SetViewport(width, height);
    return true;
}

// Only counts the request and marks the frame stale; force makes no difference, since a stale
// frame is painted whole from the current content.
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
        // The sizes differ when an earlier allocation failed and left a null frame. Clearing it
        // first frees the old pixels before new ones are requested.
        if (m_frame.width() != m_width || m_frame.height() != m_height) {
            m_frame = QImage();
            m_frame = QImage(m_width, m_height, QImage::Format_RGB32);
        }
        if (!PaintScene(m_frame, ContentOf(m_view), m_camera, options)) {
            DBG_WARN(NotAllocatedText(m_width, m_height), L"host", L"2027-01-12");
            // The stale flag stays set, so the next call tries again; callers get a null image and
            // must test for it.
            m_frame = QImage();
            return m_frame;
        }
        m_frameStale = false;
    }
    return m_frame;
}

bool Canvas::SaveScreenImage(int left, int bottom, int right, int top, const std::wstring& file)
{
    // Canvas rows count upwards from the bottom; image rows downwards from the top.
    const int x0 = std::max(0, left);
    const int x1 = std::min(m_width, right);
    // The rectangle is clipped to the frame and its row axis flipped. With a height of 600, bottom
    // 100 and top 300 give y0 = 300 and y1 = 500, so 200 rows are copied. A rectangle that is
    // empty or wholly outside fails before anything is rendered.
    const int y0 = std::max(0, m_height - top);
    const int y1 = std::min(m_height, m_height - bottom);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    const QImage frame = GetDisplayedImage();
    if (frame.isNull()) {
        return false;
    }
    const QImage area = frame.copy(x0, y0, x1 - x0, y1 - y0);
    if (area.isNull()) {
        DBG_WARN(NotAllocatedText(x1 - x0, y1 - y0), L"host", L"2027-01-12");
        return false;
    }
    return SavePng(area, file);
}

bool Canvas::SaveOffScreenImage(int width, int height, const std::wstring& file)
{
    if (!IsAllowedSize(width, height)) {
        return false;
    }
    // The same centre and at least the same world area as the displayed frame.
    Camera camera = m_camera;
    camera.SetViewport(width, height);
    // The larger scale wins, so neither side is cropped. A frame of 800 x 600 at scale 10 saved as
    // 400 x 400 needs 20 for the width and 15 for the height; 20 is used, and the spare height
    // shows more of the world.
    camera.SetScale(std::max(m_camera.GetScale() * m_width / width, m_camera.GetScale() * m_height / height));
    // The marker is left unset, so the replay mouse position does not appear in off-screen images.
    RenderOptions options;
    options.antialias = IsAntialiasingEnabled();
    const QImage image = RenderScene(ContentOf(m_view), camera, width, height, options);
    if (image.isNull()) {
        DBG_WARN(NotAllocatedText(width, height), L"host", L"2027-01-12");
        return false;
    }
    return SavePng(image, file);
}

} // namespace rask::host
