#pragma once

#include "rask/ICanvas.h"
#include "ui/Camera.h"

#include <QImage>

namespace rask::host {

class UiView;

// A view's software canvas. The displayed frame is rendered when it is first read after the view was
// redrawn, resized or its scene rebuilt, like a widget that paints after update().
class Canvas final : public ICanvas
{
public:
    Canvas(const UiView& view, int width, int height)
        : m_view(view), m_camera(width, height), m_width(width), m_height(height)
    {}

    ICamera* GetCamera() override { return &m_camera; }
    const ICamera* GetCamera() const override { return &m_camera; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    bool Resize(int width, int height) override;
    void RebuildScene(bool force = true) override;
    int GetRebuildCount() const override { return m_rebuildCount; }
    void Refresh() override { Invalidate(); }

    QImage GetDisplayedImage() const override;
    bool SaveScreenImage(int left, int bottom, int right, int top, const std::wstring& file) override;
    bool SaveOffScreenImage(int width, int height, const std::wstring& file) override;

    // The displayed frame is out of date.
    void Invalidate() { m_frameStale = true; }

private:
    const UiView& m_view;
    Camera m_camera;
    int m_width;
    int m_height;
    int m_rebuildCount = 0;
    mutable QImage m_frame;
    mutable bool m_frameStale = true;
};

} // namespace rask::host
