#pragma once

#include "rask/ICanvas.h"
#include "ui/Camera.h"

namespace rask::host {

class Canvas final : public ICanvas
{
public:
    Canvas(int width, int height) : m_camera(width, height), m_width(width), m_height(height) {}

    ICamera* GetCamera() override { return &m_camera; }
    const ICamera* GetCamera() const override { return &m_camera; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    void Resize(int width, int height) override;
    void RebuildScene() override { ++m_rebuildCount; }
    int GetRebuildCount() const override { return m_rebuildCount; }
    void Refresh() override {}

private:
    Camera m_camera;
    int m_width;
    int m_height;
    int m_rebuildCount = 0;
};

} // namespace rask::host
