#pragma once

#include "HostTest.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "rask/Vector3d.h"
#include "rask/testing/SceneBuilder.h"

#include <memory>
#include <ostream>

namespace rask {
inline void PrintTo(const Vector3d& v, std::ostream* os)
{
    *os << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ")";
}
} // namespace rask

// A document with its plan view current: 800 x 600 pixels, 10 model units per pixel, centred on the origin.
class UiTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"界面测试");
    }
    void TearDown() override
    {
        HostTest::TearDown();
        m_scene.reset();
    }
    rask::IUiView* View() const { return m_scene->GetView(); }
    rask::ICamera* Camera() const { return View()->GetCanvas()->GetCamera(); }
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};
