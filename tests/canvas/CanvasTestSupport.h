/*
 * Shared helpers for the canvas tests: functions that build shapes and read pixels or files, and a
 * fixture that owns a document with a view. Colours are compared as 24-bit values without alpha,
 * so Rgb, FillOf, PixelAt and kWhite can be mixed freely. Tests usually add elements through the
 * fixture, call Frame to redraw the view and then look at pixels of the returned image.
 */
#pragma once

#include "HostTest.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/Color.h"
#include "rask/DebugMode.h"
#include "rask/ICamera.h"
#include "rask/ICanvas.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IGraphicsStyle.h"
#include "rask/IUiDocument.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/Vector3d.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/SceneBuilder.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace canvastest {

constexpr QRgb kWhite = 0xFFFFFF;

// Drops the alpha byte that qRgb sets to 255, to match PixelAt.
inline QRgb Rgb(const rask::Color& c)
{
    return qRgb(c.r, c.g, c.b) & 0xFFFFFF;
}

// The light fill of a box drawn in colour c.
inline QRgb FillOf(const rask::Color& c)
{
    // One part colour and three parts white, rounded down: 64 gives (64 + 765) / 4 = 207, 0 gives
    // 191, and 255 stays 255.
    return qRgb((c.r + 3 * 255) / 4, (c.g + 3 * 255) / 4, (c.b + 3 * 255) / 4) & 0xFFFFFF;
}

// The point must lie inside the image; QImage does not define the result outside it.
inline QRgb PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty string, so
// callers assert first that the save succeeded.
inline std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corners are world points. The caller gets a shape without a style id, so it draws in its
// category's style unless one is set before it is handed on.
inline rask::OwnerPtr<rask::IGraphicsElementShape> BoxShape(const rask::Vector3d& a, const rask::Vector3d& b,
                                                            int renderLayer = 0)
{
    auto shape = rask::IGraphicsElementShape::Create(renderLayer);
    shape->AddChild(rask::IGraphicsBox::Create(a, b));
    return shape;
}

inline rask::OwnerPtr<rask::IGraphicsElementShape> LineShape(const rask::Vector3d& a, const rask::Vector3d& b,
                                                             int renderLayer = 0)
{
    auto shape = rask::IGraphicsElementShape::Create(renderLayer);
    shape->AddChild(rask::IGraphicsLine::Create(a, b));
    return shape;
}

} // namespace canvastest

// A document with one plan view: 800 x 600 pixels, 10 model units per pixel, centred on the origin, so
// the world point (X, Y) lies at the pixel (400 + X / 10, 300 - Y / 10).
class CanvasTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"画布测试");
    }
    void TearDown() override
    {
        // Both settings belong to the process and would leak into the next test. They are reset
        // here and not in the tests, because TearDown also runs after a failed ASSERT.
        rask::testing::HostTestApi::SetReplaying(false);
        rask::DebugModeManager::Singleton().SetDebugMode(L"DisplayMousePositionInReplay", false);
        HostTest::TearDown();
        m_scene.reset();
    }

    rask::IUiView* View() const { return m_scene->GetView(); }
    rask::ICanvas* Canvas() const { return View()->GetCanvas(); }
    rask::ICamera* Camera() const { return Canvas()->GetCamera(); }
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    // The view redrawn, as shown.
    static QImage Frame(rask::IUiView* view)
    {
        // The displayed image does not follow document changes by itself, so the redraw must come
        // first.
        view->Redraw();
        return view->GetCanvas()->GetDisplayedImage();
    }
    QImage Frame() const { return Frame(View()); }

    // An element with the shape, in its own committed transaction (or at once when temporary).
    rask::IGenericElement*
    AddShaped(rask::OwnerPtr<rask::IGraphicsElementShape> shape, bool temporary = false,
              const rask::UniIdentity& category = rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL)
    {
        // Stays null for a temporary element, which needs no transaction. Otherwise it must
        // outlive the creation and the setting of the shape, both of which are committed together.
        rask::OwnerPtr<rask::IUserTransaction> transaction;
        if (!temporary) {
            transaction = rask::IUserTransaction::Create(Doc(), L"添加元素");
        }
        rask::IGenericElement* element = rask::IGenericElement::Create(
            Doc(), L"图形", category,
            temporary ? rask::ElementCreationOptions::Transient : rask::ElementCreationOptions::Normal);
        element->GetModelShape()->SetGraphicsElementShape(std::move(shape));
        if (transaction) {
            transaction->Commit();
        }
        return element;
    }

    // A temporary style element (usable in any document state).
    rask::ElementId AddStyle(const rask::Color& color, double width = 1.0, const std::wstring& lineType = L"")
    {
        // The argument 1 makes the style temporary, so tests can call this without opening a
        // transaction.
        rask::IGraphicsStyle* style = rask::IGraphicsStyle::Create(Doc(), 1);
        auto data = rask::IGraphicsStyleData::Create();
        data->SetColor(color);
        data->SetLineWidth(width);
        data->SetLineTypeName(lineType);
        style->SetGraphicsStyleData(*data);
        return style->GetElementId();
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};
