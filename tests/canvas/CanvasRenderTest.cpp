/*
 * Checks what a canvas draws for the elements of a document, by redrawing a view and reading
 * single pixels or comparing whole frames. The scenes are built through the scene builder or the
 * fixture's helpers, and the expected pixels follow from the plan view's 10 units per pixel.
 * Together the tests cover camera movement, repeatable output, visibility, stacking order,
 * temporary elements and previews, elements bound to a view, and edge smoothing. Many checks
 * depend on order: a frame taken before a change is the reference for the one after it, and loops
 * delete or replace what the previous case left.
 */
#include "CanvasTestSupport.h"

#include "rask/ActionBase.h"
#include "rask/IBehaviorConfig.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IPureGraphicsElement.h"
#include "rask/testing/EventDriver.h"
#include "tolv/IPipe.h"
#include "tolv/TolvActionBase.h"

#include <set>

using namespace canvastest;
using rask::Vector3d;

namespace {

// The colours expected for the generic model category and for pipes when the elements carry no
// style of their own.
const rask::Color kGeneric(64, 64, 64);
const rask::Color kPipe(0, 0, 200);

// Draws a box around each point it is moved to, as a preview.
class PreviewAction final : public tolv::TolvActionBase
{
public:
    // Half the side is 200 units, which is 20 pixels at the default scale. Each move draws a new
    // shape in place of the last one, so one preview is visible at a time.
    bool OnMovePoint(rask::IUiView*, const Vector3d& pos) override
    {
        DrawTempGraphicsElementShape(BoxShape(pos - Vector3d(200, 200, 0), pos + Vector3d(200, 200, 0)));
        return true;
    }
};

// Gives the test a way to start PreviewAction through the command manager: running the command
// returns the action, and the caller takes ownership of it.
class StartPreviewCommand final : public rask::CommandBase
{
public:
    explicit StartPreviewCommand(const std::wstring& id) : rask::CommandBase(id) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override
    {
        return rask::OwnerPtr<rask::IAction>(rask::MakeOwner<PreviewAction>());
    }
};

} // namespace

// A box from (-1000, -500) to (1000, 500) covers the pixels 300..500 x 250..350; a pipe from (2000, -2000) to
// (3500, -2000) runs along row 500 from column 600 to 750.
class CanvasRenderTest : public CanvasTest
{
protected:
    // Static and given its builder, so that the same scene can be built in a second document.
    // Returns the pipe for tests that move it.
    static tolv::IPipe* BuildScene(rask::testing::SceneBuilder& scene)
    {
        scene.AddBoxElement(L"盒子", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                            Vector3d(-1000, -500, 0), Vector3d(1000, 500, 100));
        return scene.AddPipe(Vector3d(2000, -2000, 0), Vector3d(3500, -2000, 0));
    }
};

TEST_F(CanvasRenderTest, ElementsAppearWhereTheCameraPutsThem)
{
    BuildScene(*m_scene);
    struct Case
    {
        const char* name;
        Vector3d cameraPosition;
        double scale;
        // The box's screen rectangle and a point of the pipe (-1: off the canvas).
        int left, top, right, bottom;
        int pipeX, pipeY;
    };
    // A pixel is x = 400 + (X - camera x) / scale and y = 300 - (Y - camera y) / scale. Panned
    // right by 1000, the box's left edge moves to 400 - 2000 / 10 = 200. Panned up by 1000, the
    // pipe falls on row 300 + 3000 / 10 = 600, one past the last row. At scale 5 it falls on row
    // 700.
    const Case cases[] = {
        {"centred", Vector3d(), 10.0, 300, 250, 500, 350, 650, 500},
        {"panned right", Vector3d(1000, 0, 0), 10.0, 200, 250, 400, 350, 550, 500},
        {"panned up", Vector3d(0, 1000, 0), 10.0, 300, 350, 500, 450, -1, -1},
        {"zoomed in", Vector3d(), 5.0, 200, 200, 600, 400, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Position and scale are both set in each case, so nothing carries over from the case
        // before.
        Camera()->SetPosition(c.cameraPosition);
        Camera()->SetScale(c.scale);
        const QImage image = Frame();
        ASSERT_EQ(image.size(), QSize(800, 600));
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        const int midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(PixelAt(image, (c.left + c.right) / 2, midY), FillOf(kGeneric)) << "inside the box";
        // The outline has the full colour and the inside the light fill, so the edge checks also
        // fix the box's position to the pixel.
        EXPECT_EQ(PixelAt(image, c.left, midY), Rgb(kGeneric)) << "the box's left edge";
        EXPECT_EQ(PixelAt(image, c.right, midY), Rgb(kGeneric)) << "the box's right edge";
        EXPECT_EQ(PixelAt(image, (c.left + c.right) / 2, c.top), Rgb(kGeneric)) << "the box's top edge";
        EXPECT_EQ(PixelAt(image, c.left - 2, midY), kWhite) << "left of the box";
        EXPECT_EQ(PixelAt(image, (c.left + c.right) / 2, c.bottom + 2), kWhite) << "below the box";
        if (c.pipeX >= 0) {
            EXPECT_EQ(PixelAt(image, c.pipeX - 20, c.pipeY), Rgb(kPipe)) << "on the pipe";
            // Three rows above the pipe is already background, which shows that it is drawn as a
            // thin line and not as a filled area.
            EXPECT_EQ(PixelAt(image, c.pipeX - 20, c.pipeY - 3), kWhite) << "above the pipe";
        }
        EXPECT_EQ(PixelAt(image, 20, 20), kWhite) << "background";
    }
}

TEST_F(CanvasRenderTest, EmptyDocumentIsUniformWhite)
{
    const QImage image = Frame();
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(QColor(255, 255, 255));
    EXPECT_EQ(image, white);
}

TEST_F(CanvasRenderTest, SameSceneGivesTheSameBytesAndAChangeShows)
{
    tolv::IPipe* pipe = BuildScene(*m_scene);
    ASSERT_NE(pipe, nullptr);
    // The reference for the rest of the test: the second redraw, the fresh document and the state
    // after undo must all equal it.
    const QImage first = Frame();
    ASSERT_TRUE(Canvas()->SaveScreenImage(0, 0, 800, 600, TempFile(L"a.png")));
    EXPECT_EQ(Frame(), first) << "rendered again";
    ASSERT_TRUE(Canvas()->SaveScreenImage(0, 0, 800, 600, TempFile(L"b.png")));
    // Compares the encoded files and not just the pixels, so the PNG writing has to be repeatable
    // too.
    EXPECT_EQ(FileBytes(TempFile(L"a.png")), FileBytes(TempFile(L"b.png")));

    // The same scene in a fresh document (other ids, another view) renders the same bytes.
    rask::testing::SceneBuilder fresh(L"另一个项目");
    BuildScene(fresh);
    EXPECT_EQ(Frame(fresh.GetView()), first);
    ASSERT_TRUE(fresh.GetView()->GetCanvas()->SaveScreenImage(0, 0, 800, 600, TempFile(L"c.png")));
    EXPECT_EQ(FileBytes(TempFile(L"a.png")), FileBytes(TempFile(L"c.png")));

    // Moving the pipe changes the image; undo brings back the same bytes.
    {
        // The block ends the transaction's lifetime before the undo below. The pipe is regenerated
        // inside it, so the change and its regeneration are undone together.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"移动");
        ASSERT_TRUE(pipe->SetEndPoints(Vector3d(2000, -1000, 0), Vector3d(3500, -1000, 0)));
        Doc()->GetRegenerator()->RegenerateElement(pipe->GetElementId());
        ASSERT_TRUE(transaction->Commit());
    }
    const QImage moved = Frame();
    EXPECT_NE(moved, first);
    // The pipe's y goes from -2000 to -1000, so its row goes from 300 + 200 = 500 to 300 + 100 =
    // 400. Column 630 lies within its 600..750, and row 400 is clear of the box, which ends at row
    // 350.
    EXPECT_EQ(PixelAt(moved, 630, 500), kWhite);
    EXPECT_EQ(PixelAt(moved, 630, 400), Rgb(kPipe));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Frame(), first);
}

TEST_F(CanvasRenderTest, DisplayedFrameChangesOnlyWhenTheViewIsRedrawnOrRebuilt)
{
    const QImage empty = Frame();
    BuildScene(*m_scene);
    // Reads the displayed image directly. Frame() would redraw the view first and hide what is
    // being checked.
    EXPECT_EQ(Canvas()->GetDisplayedImage(), empty) << "not redrawn yet";

    // Compared as a difference, because setting up and the earlier redraw may already have counted
    // rebuilds.
    const int rebuilds = Canvas()->GetRebuildCount();
    Canvas()->RebuildScene(true);
    EXPECT_EQ(Canvas()->GetRebuildCount(), rebuilds + 1);
    const QImage rebuilt = Canvas()->GetDisplayedImage();
    EXPECT_NE(rebuilt, empty);

    AddShaped(BoxShape(Vector3d(-3000, 2000, 0), Vector3d(-2000, 2500, 0)));
    // Committing a new element does not touch the displayed image; it takes the UpdateViews call
    // below to bring the box in.
    EXPECT_EQ(Canvas()->GetDisplayedImage(), rebuilt);
    m_scene->GetUiDocument()->UpdateViews();
    // The new box covers the pixels 100..200 x 50..100.
    EXPECT_EQ(PixelAt(Canvas()->GetDisplayedImage(), 150, 70), FillOf(kGeneric));
}

TEST_F(CanvasRenderTest, HiddenElementsAndNodesAreNotDrawn)
{
    rask::IGenericElement* element = AddShaped(BoxShape(Vector3d(-1000, -500, 0), Vector3d(1000, 500, 0)));
    // One shape with two children, so that hiding a node is shown to affect that node alone. The
    // hidden box would cover 600..700 x 200..300, its sibling covers 100..200 x 200..300.
    auto shape = rask::IGraphicsElementShape::Create();
    auto hidden = rask::IGraphicsBox::Create(Vector3d(2000, 0, 0), Vector3d(3000, 1000, 0));
    hidden->SetVisible(false);
    shape->AddChild(std::move(hidden));
    shape->AddChild(rask::IGraphicsBox::Create(Vector3d(-3000, 0, 0), Vector3d(-2000, 1000, 0)));
    AddShaped(std::move(shape));

    QImage image = Frame();
    EXPECT_EQ(PixelAt(image, 400, 300), FillOf(kGeneric));
    EXPECT_EQ(PixelAt(image, 650, 250), kWhite) << "invisible node";
    EXPECT_EQ(PixelAt(image, 150, 250), FillOf(kGeneric)) << "its visible sibling";

    {
        // Visibility of a model element is document data, so it is changed in a transaction,
        // unlike the node's flag, which was set before the shape was handed over.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"隐藏");
        ASSERT_TRUE(element->GetStatus()->SetIsVisible(false));
        ASSERT_TRUE(transaction->Commit());
    }
    image = Frame();
    EXPECT_EQ(PixelAt(image, 400, 300), kWhite) << "invisible element";
}

// Two overlapping boxes, A (red) made before B (blue): the one on top fills the overlap.
TEST_F(CanvasRenderTest, RenderLayersThenPrioritiesThenModelBeforeTemporary)
{
    struct Case
    {
        const char* name;
        int layerA, priorityA;
        bool temporaryA;
        int layerB, priorityB;
        bool aOnTop;
    };
    // The layer decides first, then the priority, and with both equal a temporary element lies
    // above a model one. In the third case A's priority 9 does not help it against B's higher
    // layer. In the fifth A is on top although it was made first.
    const Case cases[] = {
        {"same layer: the later one on top", 0, 0, false, 0, 0, false},
        {"higher layer on top", 2, 0, false, 1, 0, true},
        {"layer before priority", 0, 9, false, 1, 0, false},
        {"higher priority on top within a layer", 1, 5, false, 1, 0, true},
        {"temporary after model", 0, 0, true, 0, 0, true},
        {"a temporary element on a lower layer stays below", 0, 0, true, 1, 0, false},
    };
    // The styles are made once, outside the loop, and used by every case; just the two boxes are
    // deleted at the end of each round.
    const rask::ElementId red = AddStyle(rask::Color::Red);
    const rask::ElementId blue = AddStyle(rask::Color::Blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A covers 300..450 x 250..400 and B covers 350..500 x 200..350. They share 350..450 x
        // 250..350, whose centre (400, 300) is the pixel that tells which is on top.
        auto a = BoxShape(Vector3d(-1000, -1000, 0), Vector3d(500, 500, 0), c.layerA);
        a->SetRenderPriority(c.priorityA);
        a->SetGraphicsStyleId(red);
        auto b = BoxShape(Vector3d(-500, -500, 0), Vector3d(1000, 1000, 0), c.layerB);
        b->SetRenderPriority(c.priorityB);
        b->SetGraphicsStyleId(blue);
        // The ids are kept for the deletion below. A is added before B in every case, so creation
        // order is fixed and does not explain the cases where A wins.
        const rask::ElementId idA = AddShaped(std::move(a), c.temporaryA)->GetElementId();
        const rask::ElementId idB = AddShaped(std::move(b))->GetElementId();

        const QImage image = Frame();
        EXPECT_EQ(PixelAt(image, 400, 300), FillOf(c.aOnTop ? rask::Color::Red : rask::Color::Blue));
        EXPECT_EQ(PixelAt(image, 320, 380), FillOf(rask::Color::Red)) << "A alone";
        EXPECT_EQ(PixelAt(image, 480, 220), FillOf(rask::Color::Blue)) << "B alone";

        // Clears the canvas for the next case; a leftover box would cover the same pixels.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"删除");
        ASSERT_TRUE(Doc()->DeleteElements({idA, idB}));
        ASSERT_TRUE(transaction->Commit());
    }
}

TEST_F(CanvasRenderTest, TemporaryElementsAndPreviewsShowRolledBackOnesDoNot)
{
    const Vector3d a(-3000, 1000, 0);
    const Vector3d b(-2000, 2000, 0);
    // A temporary element made outside any transaction stays until deleted.
    rask::IGenericElement* temporary = AddShaped(BoxShape(a, b), true);
    EXPECT_EQ(PixelAt(Frame(), 150, 150), FillOf(kGeneric));

    {
        // Never committed, so leaving the block rolls it back. AddShaped commits a transaction of
        // its own inside this one, and its element still goes with the outer rollback.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"放弃");
        AddShaped(BoxShape(Vector3d(2000, 1000, 0), Vector3d(3000, 2000, 0)), false);
        auto made = rask::IGenericElement::Create(Doc(), L"临时",
                                                  rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                                                  rask::ElementCreationOptions::Transient);
        // The first box covers 600..700 x 100..200, this one 600..700 x 400..500, so each can be
        // checked by itself.
        made->GetModelShape()->SetGraphicsElementShape(
            BoxShape(Vector3d(2000, -2000, 0), Vector3d(3000, -1000, 0)));
        // Taken while the transaction is open: drawing does not wait for the commit.
        const QImage during = Frame();
        EXPECT_EQ(PixelAt(during, 650, 150), FillOf(kGeneric)) << "model element in the open transaction";
        EXPECT_EQ(PixelAt(during, 650, 450), FillOf(kGeneric)) << "temporary element in the open transaction";
    }
    const QImage after = Frame();
    EXPECT_EQ(PixelAt(after, 650, 150), kWhite) << "rolled back";
    EXPECT_EQ(PixelAt(after, 650, 450), kWhite) << "went with the rollback";
    EXPECT_EQ(PixelAt(after, 150, 150), FillOf(kGeneric)) << "made before, outside";

    ASSERT_TRUE(Doc()->DeleteElement(temporary->GetElementId()));
    EXPECT_EQ(PixelAt(Frame(), 150, 150), kWhite);

    // An action's preview follows the mouse and goes when the action ends.
    static int counter = 0;
    const std::wstring id = L"Test.Canvas.Preview." + std::to_wstring(++counter);
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"TestModule", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<StartPreviewCommand>(id))));
    ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
    // The driver is made after the command has run, so its mouse moves reach the preview action.
    rask::testing::EventDriver driver(View());
    driver.MoveTo(200, 400);
    QImage preview = Frame();
    // 20 pixels either side of the mouse.
    EXPECT_EQ(PixelAt(preview, 180, 400), Rgb(rask::Color::Black)) << "unstyled preview: black outline";
    EXPECT_EQ(PixelAt(preview, 205, 400), FillOf(rask::Color::Black));
    driver.MoveTo(600, 100);
    preview = Frame();
    EXPECT_EQ(PixelAt(preview, 205, 400), kWhite) << "the old preview is replaced";
    EXPECT_EQ(PixelAt(preview, 605, 100), FillOf(rask::Color::Black));
    driver.PressEscape();
    // The action must really have ended; otherwise the white pixel below would say nothing about
    // cleaning up.
    ASSERT_EQ(driver.GetActionDepth(), 0);
    EXPECT_EQ(PixelAt(Frame(), 605, 100), kWhite);
}

TEST_F(CanvasRenderTest, PureGraphicsElementWithAViewIdShowsOnlyInThatView)
{
    // A second view of the same document and size, so that pixel (400, 300) means the same place
    // in both.
    rask::IUiView* second =
        rask::testing::HostTestApi::AddView(m_scene->GetUiDocument(), L"第二视图", 800, 600);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetModelViewId(), View()->GetModelViewId());

    // The argument 1 makes a transient element, so it can be created and changed below without a
    // transaction.
    rask::IPureGraphicsElement* element = rask::IPureGraphicsElement::Create(Doc(), 1);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsTransient());
    // Goes through the base type on purpose: Cast has to find the same element again.
    EXPECT_EQ(rask::IPureGraphicsElement::Cast(static_cast<rask::IElement*>(element)), element);
    ASSERT_TRUE(
        element->GetBasicInformation()->SetCategoryUid(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE));
    ASSERT_TRUE(element->GetModelShape()->SetGraphicsElementShape(
        BoxShape(Vector3d(-1000, -1000, 0), Vector3d(1000, 1000, 0), 7)));

    struct Case
    {
        const char* name;
        rask::ElementId viewId;
        bool inFirst;
        bool inSecond;
    };
    const Case cases[] = {
        {"no view id: every view", rask::ElementId::InvalidID, true, true},
        {"the first view", View()->GetModelViewId(), true, false},
        {"the second view", second->GetModelViewId(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(element->SetModelViewId(c.viewId));
        EXPECT_EQ(element->GetModelViewId(), c.viewId);
        // Any colour but white counts as shown. The box covers 300..500 x 200..400 around the
        // checked pixel.
        EXPECT_EQ(PixelAt(Frame(View()), 400, 300) != kWhite, c.inFirst);
        EXPECT_EQ(PixelAt(Frame(second), 400, 300) != kWhite, c.inSecond);
    }
    // Relies on the last case, which leaves the element bound to the second view. With no style
    // set, the colour comes from the category given above.
    EXPECT_EQ(PixelAt(Frame(second), 400, 300), FillOf(rask::Color::Orange))
        << "the temporary style's colour";
}

TEST_F(CanvasRenderTest, PureGraphicsModelElementNeedsATransaction)
{
    // No transaction is open yet, so a model element, asked for with 0, is refused. The next line
    // fails for want of a document although it asks for a transient one.
    EXPECT_EQ(rask::IPureGraphicsElement::Create(Doc(), 0), nullptr);
    EXPECT_EQ(rask::IPureGraphicsElement::Create(nullptr, 1), nullptr);
    auto transaction = rask::IUserTransaction::Create(Doc(), L"图形");
    rask::IPureGraphicsElement* element = rask::IPureGraphicsElement::Create(Doc(), 0);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsTransient());
    EXPECT_EQ(element->GetBasicInformation()->GetCategoryUid(),
              rask::BuiltInCategoryUniIdentities::BICU_PURE_GRAPHICS);
    // The id belongs to another kind of element, for which Cast gives null.
    EXPECT_EQ(rask::IPureGraphicsElement::Cast(Doc()->GetElement(View()->GetModelViewId())), nullptr);
    EXPECT_FALSE(rask::IPureGraphicsElement::ClassType().empty());
}

TEST_F(CanvasRenderTest, EnableFsaaSmoothsEdges)
{
    // A diagonal line from pixel (200, 450) to (600, 150).
    AddShaped(LineShape(Vector3d(-2000, -1500, 0), Vector3d(2000, 1500, 0)));
    // Collects the distinct colours around the line, with a margin of 10 pixels on each side. A
    // line without smoothing gives exactly two, and smoothing adds shades between them.
    const auto colours = [this] {
        std::set<QRgb> seen;
        const QImage image = Frame();
        for (int y = 140; y < 460; ++y) {
            for (int x = 190; x < 610; ++x) {
                seen.insert(PixelAt(image, x, y));
            }
        }
        return seen;
    };
    struct Case
    {
        const char* name;
        int value;
        bool smooth;
    };
    const Case cases[] = {
        {"on", 1, true}, {"off", rask::IBehaviorConfig::Off, false}, {"2 is not on", 2, false}};
    const std::set<QRgb> aliased{kWhite, Rgb(kGeneric)};
    // Has to come before the record is added, since it checks the default without one.
    EXPECT_EQ(colours(), aliased) << "no record";
    rask::IBehaviorConfig* config = rask::IBehaviorConfig::Get();
    ASSERT_TRUE(config->AddConfigRecord(rask::IConfigRecord::Create(L"EnableFSAA", 0)));
    // Updating the same record between frames shows that the setting is read again when the view
    // is redrawn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(config->UpdateConfigRecord(L"EnableFSAA", c.value));
        const std::set<QRgb> seen = colours();
        if (c.smooth) {
            EXPECT_GT(seen.size(), 2u) << "intermediate shades on the edge";
        } else {
            EXPECT_EQ(seen, aliased);
        }
    }
}
