/*
 * Checks style data, the style elements that hold it, and how a style reaches the pixels. Style
 * elements come in two kinds, model ones that need a transaction and temporary ones that do not,
 * and categories have default styles besides. When drawing, a node's own style goes before the one
 * inherited from its shape, and that goes before the category's. The drawing tests use horizontal
 * lines from column 200 to 600 and measure them with TraceOf or at single pixels.
 */
#include "CanvasTestSupport.h"

#include "rask/IGraphicsStyleData.h"
#include "rask/IPureGraphicsElement.h"

using namespace canvastest;
using rask::Vector3d;

class GraphicsStyleTest : public CanvasTest
{
protected:
    // Rows of column x that have the colour, and the pixels of row y (columns 210..589) with and
    // without it.
    struct Trace
    {
        int thickness = 0;
        int on = 0;
        int off = 0;
        bool onlyTwoColours = true;
    };
    // Takes the thickness from the 21 rows around y in column x, and the gaps from 380 columns of
    // row y, so on + off is 380. The columns stay 10 pixels inside the line's ends at 200 and 600,
    // so the ends cannot count as gaps. The image must be at least 590 wide, with 10 rows on
    // either side of y.
    static Trace TraceOf(const QImage& image, QRgb colour, int x, int y)
    {
        Trace trace;
        for (int row = y - 10; row <= y + 10; ++row) {
            trace.thickness += PixelAt(image, x, row) == colour ? 1 : 0;
        }
        for (int column = 210; column < 590; ++column) {
            const QRgb pixel = PixelAt(image, column, y);
            (pixel == colour ? trace.on : trace.off) += 1;
            // Turns false for good at the first pixel that is neither the colour nor white, such
            // as a blended shade or another element in the row.
            trace.onlyTwoColours = trace.onlyTwoColours && (pixel == colour || pixel == kWhite);
        }
        return trace;
    }
};

TEST_F(GraphicsStyleTest, StyleDataKeepsWhatIsSetAndResets)
{
    auto data = rask::IGraphicsStyleData::Create();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetColor(), rask::Color::Black);
    EXPECT_EQ(data->GetLineWidth(), 1.0);
    EXPECT_EQ(data->GetLineTypeName(), L"");
    // 300 is cut to 255 and -5 to 0, while 10 and the fourth value, 128, are in range and stay.
    data->SetColor(10, 300, -5, 128);
    EXPECT_EQ(data->GetColor(), rask::Color(10, 255, 0, 128)) << "channels clamped to 0..255";
    data->SetColor(rask::Color::Orange);
    data->SetLineWidth(3.5);
    data->SetLineTypeName(L"Overhead");
    EXPECT_EQ(data->GetColor(), rask::Color::Orange);
    EXPECT_EQ(data->GetLineWidth(), 3.5);
    EXPECT_EQ(data->GetLineTypeName(), L"Overhead");
    // All three values were changed from their defaults above, so the checks below show that Reset
    // restores each one.
    data->Reset();
    EXPECT_EQ(data->GetColor(), rask::Color::Black);
    EXPECT_EQ(data->GetLineWidth(), 1.0);
    EXPECT_EQ(data->GetLineTypeName(), L"");
}

TEST_F(GraphicsStyleTest, ModelStylesChangeInTransactionsTemporaryOnesAtAnyTime)
{
    EXPECT_EQ(rask::IGraphicsStyle::Create(Doc(), 0), nullptr) << "a model style outside a transaction";
    EXPECT_EQ(rask::IGraphicsStyle::Create(nullptr, 1), nullptr);
    auto red = rask::IGraphicsStyleData::Create();
    red->SetColor(rask::Color::Red);

    // Counted before the temporary style is made, to show that it does not become a model element.
    const std::size_t modelCount = Doc()->GetModelElementCount();
    rask::IGraphicsStyle* temporary = rask::IGraphicsStyle::Create(Doc(), 1);
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->IsTransient());
    EXPECT_EQ(Doc()->GetModelElementCount(), modelCount);
    EXPECT_TRUE(temporary->SetGraphicsStyleData(*red));
    EXPECT_EQ(temporary->GetGraphicsStyleData()->GetColor(), rask::Color::Red);

    rask::IGraphicsStyle* model = nullptr;
    {
        // Creating the style and giving it data share one transaction, so the single undo below
        // takes back both.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"样式");
        model = rask::IGraphicsStyle::Create(Doc(), 0);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->SetGraphicsStyleData(*red));
        ASSERT_TRUE(transaction->Commit());
    }
    auto blue = rask::IGraphicsStyleData::Create();
    blue->SetColor(rask::Color::Blue);
    EXPECT_FALSE(model->SetGraphicsStyleData(*blue)) << "outside a transaction";
    // The refused call must leave the red in place, not just return false.
    EXPECT_EQ(model->GetGraphicsStyleData()->GetColor(), rask::Color::Red);
    ASSERT_TRUE(Doc()->Undo());
    // Undoing the creation removes the style, so its id finds nothing.
    EXPECT_EQ(Doc()->GetElement(model->GetElementId()), nullptr);
    EXPECT_EQ(rask::IGraphicsStyle::Cast(Doc()->GetElement(View()->GetModelViewId())), nullptr);
}

TEST_F(GraphicsStyleTest, CategoryStylesAreStyleElementsWithDefaults)
{
    rask::IGraphicsStyleManager* manager = Doc()->GetGraphicsStyleManager();
    // Counted before the first lookup, so that a style element made by asking for it would show up
    // if it were a model element.
    const std::size_t modelCount = Doc()->GetModelElementCount();
    const rask::ElementId tempStyleId =
        manager->GetGraphicsStyleIdByCategory(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE);
    // Asking again must give the same id, not a second style element.
    EXPECT_EQ(manager->GetGraphicsStyleIdByCategory(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE),
              tempStyleId);
    EXPECT_EQ(Doc()->GetModelElementCount(), modelCount) << "host elements, not model elements";
    const rask::IGraphicsStyle* tempStyle = rask::IGraphicsStyle::Cast(Doc()->GetElement(tempStyleId));
    ASSERT_NE(tempStyle, nullptr);
    EXPECT_EQ(tempStyle->GetGraphicsStyleData()->GetColor(), rask::Color::Orange);
    EXPECT_EQ(tempStyle->GetGraphicsStyleData()->GetLineTypeName(), L"DASHED");
    EXPECT_NE(manager->GetGraphicsStyleIdByCategory(rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL),
              tempStyleId);
    // An identity that names no category gives an invalid id.
    EXPECT_FALSE(manager->GetGraphicsStyleIdByCategory(rask::UniIdentity()).IsValid());

    // Elements without a style of their own draw in their category's style, also after it changes.
    AddShaped(LineShape(Vector3d(-2000, 0, 0), Vector3d(2000, 0, 0)));
    EXPECT_EQ(PixelAt(Frame(), 400, 300), Rgb(rask::Color(64, 64, 64)));
    rask::IGraphicsStyle* generic = rask::IGraphicsStyle::Cast(Doc()->GetElement(
        manager->GetGraphicsStyleIdByCategory(rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL)));
    ASSERT_NE(generic, nullptr);
    auto green = rask::IGraphicsStyleData::Create();
    green->SetColor(rask::Color::Green);
    // Changes the category's style after the line was drawn. The line is not touched, so the green
    // below shows that the style is looked up again when drawing.
    ASSERT_TRUE(generic->SetGraphicsStyleData(*green)) << "host data: no transaction needed";
    EXPECT_EQ(PixelAt(Frame(), 400, 300), Rgb(rask::Color::Green));
}

TEST_F(GraphicsStyleTest, ColourWidthAndDashShow)
{
    struct Case
    {
        const char* name;
        rask::Color color;
        double width;
        const wchar_t* lineType;
        int thickness;
        bool dashed;
    };
    // Widths are in pixels, with one pixel as the least: 5.0 covers 5 rows and 0.2 still covers 1.
    // A line type name that is not known falls back to solid.
    const Case cases[] = {
        {"red, solid", rask::Color::Red, 1.0, L"", 1, false},
        {"blue, five wide", rask::Color::Blue, 5.0, L"", 5, false},
        {"below one draws one pixel", rask::Color::Blue, 0.2, L"", 1, false},
        {"DASHED", rask::Color::Green, 1.0, L"DASHED", 1, true},
        {"Overhead", rask::Color::Orange, 1.0, L"Overhead", 1, true},
        {"CENTER", rask::Color::Red, 1.0, L"CENTER", 1, true},
        {"an unknown name is solid", rask::Color::Red, 1.0, L"Continuous", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The style on the shape; its lines inherit it.
        auto shape = LineShape(Vector3d(-2000, 0, 0), Vector3d(2000, 0, 0));
        // Set on the shape before it is moved into AddShaped, which takes it over.
        shape->SetGraphicsStyleId(AddStyle(c.color, c.width, c.lineType));
        // A temporary element, so it can be added and deleted in each round without a transaction.
        rask::IGenericElement* element = AddShaped(std::move(shape), true);

        const Trace trace = TraceOf(Frame(), Rgb(c.color), 400, 300);
        EXPECT_TRUE(trace.onlyTwoColours);
        // For dashed lines the thickness is not checked, because column 400 may fall into a gap.
        // The limits are well below the 380 columns, so they ask for both dashes and gaps without
        // fixing the pattern's lengths.
        if (c.dashed) {
            EXPECT_GT(trace.on, 100);
            EXPECT_GT(trace.off, 50) << "gaps";
        } else {
            EXPECT_EQ(trace.thickness, c.thickness);
            // A solid line fills each of the 380 columns.
            EXPECT_EQ(trace.off, 0);
        }
        // The next case draws on the same row, so this line has to go first.
        ASSERT_TRUE(Doc()->DeleteElement(element->GetElementId()));
    }
}

TEST_F(GraphicsStyleTest, OwnStyleWinsOverInheritedAndCategoryStyles)
{
    const rask::ElementId red = AddStyle(rask::Color::Red);
    const rask::ElementId blue = AddStyle(rask::Color::Blue);
    auto shape = rask::IGraphicsElementShape::Create();
    // The red is on the shape, so it passes to each child that brings no usable style of its own.
    shape->SetGraphicsStyleId(red);
    shape->AddChild(rask::IGraphicsLine::Create(Vector3d(-2000, 1000, 0), Vector3d(2000, 1000, 0)));
    auto own = rask::IGraphicsLine::Create(Vector3d(-2000, -1000, 0), Vector3d(2000, -1000, 0));
    own->SetGraphicsStyleId(blue);
    shape->AddChild(std::move(own));
    // An id that names no style draws as if it had none.
    auto stray = rask::IGraphicsLine::Create(Vector3d(-2000, 0, 0), Vector3d(2000, 0, 0));
    // A valid id, but of a view and not of a style.
    stray->SetGraphicsStyleId(View()->GetModelViewId());
    shape->AddChild(std::move(stray));
    AddShaped(std::move(shape));

    const QImage image = Frame();
    // World y 1000, -1000 and 0 are the rows 200, 400 and 300. The first line inherits red instead
    // of the category's grey, the second keeps its own blue, and the stray one falls back to the
    // inherited red.
    EXPECT_EQ(PixelAt(image, 400, 200), Rgb(rask::Color::Red));
    EXPECT_EQ(PixelAt(image, 400, 400), Rgb(rask::Color::Blue));
    EXPECT_EQ(PixelAt(image, 400, 300), Rgb(rask::Color::Red));
}

TEST_F(GraphicsStyleTest, TemporaryStyleCategoryDrawsOrangeDashed)
{
    // Made with 1, so it is transient and no transaction is needed to set its category and shape.
    rask::IPureGraphicsElement* frame = rask::IPureGraphicsElement::Create(Doc(), 1);
    ASSERT_TRUE(
        frame->GetBasicInformation()->SetCategoryUid(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE));
    ASSERT_TRUE(frame->GetModelShape()->SetGraphicsElementShape(
        LineShape(Vector3d(-2000, 0, 0), Vector3d(2000, 0, 0), 7)));
    // Neither the line nor its shape has a style id, so both the orange and the gaps come from the
    // category's style.
    const Trace trace = TraceOf(Frame(), Rgb(rask::Color::Orange), 400, 300);
    EXPECT_TRUE(trace.onlyTwoColours);
    EXPECT_GT(trace.on, 100);
    EXPECT_GT(trace.off, 50);
}
