/*
 * Checks the PNG files a canvas writes: crops of the displayed frame and images rendered at a size
 * of their own. The fixture places two boxes at known pixels; the tests save to temporary files,
 * read them back and compare them with a frame or with single pixels worked out by hand. Screen
 * crops count rows from the bottom while QImage counts them from the top, so the expected
 * rectangles are flipped against the canvas height. The replay test changes process-wide switches,
 * which the base fixture's TearDown puts back.
 */
#include "CanvasTestSupport.h"

#include "rask/testing/EventDriver.h"

#include <QImageReader>

using namespace canvastest;
using rask::Vector3d;

namespace {

// Converts to RGB32, the displayed frame's format, because comparing two QImages also compares
// their formats. An unreadable file gives a null image, which then fails the size checks.
QImage ReadPng(const std::wstring& file)
{
    return QImage(QString::fromStdWString(file), "PNG").convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A canvas 400 x 845 with a box over the pixels 50..150 x 40..140 (near the top) and one over
// 250..350 x 700..800 (near the bottom).
class CanvasImageTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        // The resize comes first, because AddScreenBox turns pixels into world points through the
        // camera of the canvas at its final size.
        Canvas()->Resize(400, 845);
        AddScreenBox(50, 40, 150, 140);
        AddScreenBox(250, 700, 350, 800);
    }
    // Takes pixels with y running down. World y runs up, so (left, bottom) gives the box's low
    // corner and (right, top) its high one.
    void AddScreenBox(int left, int top, int right, int bottom)
    {
        AddShaped(BoxShape(Camera()->ScreenToWorld(left, bottom), Camera()->ScreenToWorld(right, top)));
    }
};

TEST_F(CanvasImageTest, ScreenImageCountsRowsFromTheBottomAndClips)
{
    struct Case
    {
        int left, bottom, right, top;
        // The expected part of the top-down frame.
        QRect rows;
    };
    // After clipping to the canvas, a crop starts at row 845 - top and is top - bottom rows high.
    // The first case gives row 845 - 825 = 20 and height 825 - 445 = 380; in the third, right is
    // cut from 500 to 400, leaving 50 columns.
    const Case cases[] = {
        {10, 445, 300, 825, QRect(10, 20, 290, 380)},  {-50, -10, 1000, 900, QRect(0, 0, 400, 845)},
        {350, 0, 500, 100, QRect(350, 745, 50, 100)},  {0, 800, 400, 845, QRect(0, 0, 400, 45)},
        {200, 0, 400, 200, QRect(200, 645, 200, 200)},
    };
    const QImage frame = Frame();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.left << ", " << c.bottom << ", " << c.right << ", " << c.top << ")");
        // One file per case, because crops 1 and 5 are read again after the loop.
        const std::wstring file = TempFile(L"crop " + std::to_wstring(++n) + L".png");
        ASSERT_TRUE(Canvas()->SaveScreenImage(c.left, c.bottom, c.right, c.top, file));
        const QImage saved = ReadPng(file);
        ASSERT_EQ(saved.size(), c.rows.size());
        EXPECT_EQ(saved, frame.copy(c.rows));
    }
    // The upper box is in the first crop's upper part, the lower one in the last crop.
    const QImage upper = ReadPng(TempFile(L"crop 1.png"));
    // The box's centre (100, 90) in the frame, less the crop's origin (10, 20).
    EXPECT_EQ(PixelAt(upper, 100 - 10, 90 - 20), FillOf(rask::Color(64, 64, 64)));
    const QImage lower = ReadPng(TempFile(L"crop 5.png"));
    EXPECT_EQ(PixelAt(lower, 300 - 200, 750 - 645), FillOf(rask::Color(64, 64, 64)));
}

TEST_F(CanvasImageTest, EmptyRectangleWritesNoFile)
{
    struct Case
    {
        const char* name;
        int left, bottom, right, top;
    };
    // Right and top are exclusive, so the last three cases only touch the canvas: left 400, bottom
    // 845 or top 0 leaves no pixel after clipping.
    const Case cases[] = {
        {"no width", 100, 100, 100, 200},          {"bottom above top", 10, 500, 300, 400},
        {"right of the canvas", 400, 0, 600, 100}, {"above the canvas", 0, 845, 400, 900},
        {"below the canvas", 0, -100, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = TempFile(L"empty.png");
        EXPECT_FALSE(Canvas()->SaveScreenImage(c.left, c.bottom, c.right, c.top, file));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file)));
    }
    // This rectangle is valid; the save fails because of the folder.
    EXPECT_FALSE(Canvas()->SaveScreenImage(0, 0, 10, 10, TempFile(L"missing folder/a.png")));
}

TEST_F(CanvasImageTest, OffScreenImageHasTheSizeAndTheSameWorldArea)
{
    Canvas()->Resize(800, 600);
    // The box over 300..500 x 250..350 of the 800 x 600 frame.
    AddShaped(BoxShape(Vector3d(-1000, -500, 0), Vector3d(1000, 500, 0)));
    struct Case
    {
        int width, height;
        // The box's left edge on the middle row: the scale that fits the frame's 8000 x 6000 units.
        int edge;
    };
    // The larger of 8000 / width and 6000 / height is the number of units per pixel, so the whole
    // frame area fits. For 400 x 600 that is 20, and the edge lies at 200 - 1000 / 20 = 150. For
    // 200 x 100 it is 60, and 1000 / 60 is about 17 pixels left of the centre.
    const Case cases[] = {
        {800, 600, 300},
        {1600, 1200, 600},
        {400, 600, 150},
        {200, 100, 100 - 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // The widths differ, so the 800 file is still there for the comparison after the loop.
        const std::wstring file = TempFile(L"off " + std::to_wstring(c.width) + L".png");
        ASSERT_TRUE(Canvas()->SaveOffScreenImage(c.width, c.height, file));
        const QImage image = ReadPng(file);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        const int midY = c.height / 2;
        EXPECT_EQ(PixelAt(image, c.width / 2, midY), FillOf(rask::Color(64, 64, 64)));
        EXPECT_EQ(PixelAt(image, c.edge, midY), Rgb(rask::Color(64, 64, 64)));
        EXPECT_EQ(PixelAt(image, c.edge - 2, midY), kWhite);
    }
    EXPECT_EQ(ReadPng(TempFile(L"off 800.png")), Frame()) << "at the canvas size: the displayed frame";
    EXPECT_EQ(Canvas()->GetWidth(), 800) << "the canvas keeps its size";
    EXPECT_FALSE(Canvas()->SaveOffScreenImage(0, 100, TempFile(L"none.png")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(TempFile(L"none.png"))));
}

TEST_F(CanvasImageTest, ReplayMarkerOnlyWithTheSwitchOnWhileReplaying)
{
    struct Case
    {
        bool switchOn;
        bool replaying;
        bool marker;
    };
    // The case with both on must stay last: the check after the loop needs the marker still
    // showing.
    const Case cases[] = {
        {false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    rask::testing::EventDriver driver(View());
    driver.MoveTo(200, 400);
    const QImage plain = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "switch " << c.switchOn << ", replaying " << c.replaying);
        rask::DebugModeManager::Singleton().SetDebugMode(L"DisplayMousePositionInReplay", c.switchOn);
        rask::testing::HostTestApi::SetReplaying(c.replaying);
        // Moves again after the switches change, so that the mouse position is reported in the new
        // state.
        driver.MoveTo(200, 400);
        const QImage image = Frame();
        const QRgb expected = c.marker ? qRgb(255, 0, 0) & 0xFFFFFF : kWhite;
        // The marker reaches 4 pixels right of and above the mouse, but not 20 pixels to the
        // right.
        EXPECT_EQ(PixelAt(image, 204, 400), expected);
        EXPECT_EQ(PixelAt(image, 200, 396), expected);
        EXPECT_EQ(PixelAt(image, 220, 400), kWhite);
        if (!c.marker) {
            EXPECT_EQ(image, plain);
        }
        // The off-screen image never has it.
        ASSERT_TRUE(Canvas()->SaveOffScreenImage(400, 845, TempFile(L"off.png")));
        EXPECT_EQ(ReadPng(TempFile(L"off.png")), plain);
    }
    // The marker follows the mouse.
    driver.MoveTo(100, 600);
    const QImage moved = Frame();
    EXPECT_EQ(PixelAt(moved, 104, 600), qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(PixelAt(moved, 204, 400), kWhite);
}
