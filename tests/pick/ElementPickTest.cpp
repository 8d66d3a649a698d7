/*
 * Drives element picks in a plan view with simulated moves, clicks and Escape, and checks which
 * element, node and point come back and how the picked element is drawn. A test builds its scene
 * first, starts the pick with StartElementPick and, if needed, a function that makes its filter,
 * and then acts through m_driver. The outcome gathers in m_record, while the action depth tells
 * whether the pick still runs: 2 while it waits, 0 once it has ended. The filter chooses the
 * enabled kinds of target and can refuse single elements or nodes. The last test asks for the hits
 * directly and checks their order.
 */
#include "PickTestSupport.h"

#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "tolv/IPipe.h"

using picktest::CaseName;
using picktest::Generic;
using picktest::MakeFilter;
using picktest::Only;
using picktest::PickTest;
using picktest::TestFilter;
using rask::ElementId;
using rask::IPickTarget;
using rask::Vector3d;

namespace {

// The face's normal when the reference is a face, else zero.
Vector3d NormalOf(const rask::IGraphicsNodeReference& reference)
{
    // The path runs from the picked node outward, so a picked face stands at the front. An empty
    // path has no front and must be caught first.
    const std::vector<const rask::IGraphicsNode*> path = reference.GetGraphicsNodePath();
    const auto* face = path.empty() ? nullptr : dynamic_cast<const rask::IGraphicsBRepFace*>(path.front());
    return face ? face->GetNormal() : Vector3d();
}

// Refuses the faces a plan view sees face on, as a wall-face pick does.
bool IsSeenEdgeOn(const rask::IGraphicsNodeReference& reference)
{
    // A normal parallel to the view direction gives a zero cross product: the top face (0, 0, 1)
    // is refused, while a side (1, 0, 0) gives (0, 1, 0) and passes. The zero vector NormalOf
    // returns for anything but a face is refused too.
    return !NormalOf(reference).Cross(-Vector3d::UnitZ).IsZero(rask::Constants::DOUBLE_EPS);
}

// Turns down nodes only. The element as a whole can still be picked while element shapes are
// enabled.
bool RefuseAllNodes(const rask::IGraphicsNodeReference&)
{
    return false;
}

} // namespace

// The pipe runs along X at y = 0, so the y of a cursor position is its distance from the axis in
// plan. Its height of 500 tells a point on the axis from the cursor's own position at z = 0.
class PipeAtHalfAMetreTest : public PickTest
{
protected:
    void SetUp() override
    {
        PickTest::SetUp();
        m_pipe = m_scene->AddPipe(Vector3d(-2000, 0, 500), Vector3d(2000, 0, 500), 100.0)->GetElementId();
    }
    ElementId m_pipe;
};

TEST_F(PipeAtHalfAMetreTest, AClickOnItInAPlanViewPicksItsAxisUnderTheCursor)
{
    StartElementPick();
    // Beyond half the diameter and 6 pixels: nothing to pick, the child goes on.
    m_driver->ClickWorld(Vector3d(300, 120, 0));
    EXPECT_EQ(m_driver->GetActionDepth(), 2);
    EXPECT_TRUE(m_record.references.empty());

    // Half the diameter is 50 and the 6 pixels make up the rest, so 100 from the axis is within
    // reach where 120 was not.
    m_driver->ClickWorld(Vector3d(300, 100, 0));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_EQ(m_record.finished, 1);
    EXPECT_FALSE(m_record.cancelled);
    ASSERT_EQ(m_record.references.size(), 1u);
    const rask::IGraphicsNodeReference& picked = *m_record.references.front();
    EXPECT_EQ(picked.GetElementId(), m_pipe);
    // The pipe's axis is child 0 of its shape, so the index path has this one entry.
    EXPECT_EQ(picked.GetGraphicsNodeIndexPath(), std::vector<int>{0});
    ASSERT_EQ(picked.GetGraphicsNodePath().size(), 1u);
    EXPECT_EQ(picked.GetGraphicsNodePath().front()->GetNodeType(), rask::GraphicsNodeType::Line);
    // The point of the axis nearest the view ray, at the pipe's elevation.
    EXPECT_TRUE(picked.GetPickedPoint().IsEqual(Vector3d(300, 0, 500)));
    EXPECT_TRUE(m_record.point.IsEqual(Vector3d(300, 0, 500)));
}

namespace picktest {
struct RefusalCase
{
    const char* name;
    bool refuseElement;
    // Switches off the element as a whole, which would otherwise be picked although its nodes are
    // refused.
    bool curvesOnly;
    // What an empty pick does: true ends the action, false leaves it waiting for another click.
    bool endOnEmptyPick;
};
} // namespace picktest

class PickRefusalTest : public PipeAtHalfAMetreTest,
                        public ::testing::WithParamInterface<picktest::RefusalCase>
{};

TEST_P(PickRefusalTest, AFilterThatRefusesThePipeMakesThePickEmpty)
{
    const picktest::RefusalCase& c = GetParam();
    StartElementPick(
        [c] {
            return MakeFilter([c](TestFilter& filter) {
                filter.allowElement = [c](const ElementId&) { return !c.refuseElement; };
                // Nodes are refused in each row, which leaves only the pipe as a whole. The
                // refused element or the curves-only option then closes that way too, so the pick
                // comes out empty.
                filter.allowNode = RefuseAllNodes;
                if (c.curvesOnly) {
                    filter.setOptions = Only({&IPickTarget::EnableCurve});
                }
            });
        },
        c.endOnEmptyPick);
    m_driver->ClickWorld(Vector3d(300, 0, 0));
    EXPECT_TRUE(m_record.references.empty());
    EXPECT_EQ(m_driver->GetActionDepth(), c.endOnEmptyPick ? 0 : 2);
    // A pick that ends on nothing counts as finished and not as cancelled.
    EXPECT_EQ(m_record.finished, c.endOnEmptyPick ? 1 : 0);
    EXPECT_FALSE(m_record.cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickRefusalTest,
    ::testing::Values(picktest::RefusalCase{"ElementRefused", true, false, false},
                      picktest::RefusalCase{"ElementRefusedEndingOnEmpty", true, false, true},
                      picktest::RefusalCase{"NodeRefusedWithCurvesOnly", false, true, false}),
    CaseName<picktest::RefusalCase>);

TEST_F(PipeAtHalfAMetreTest, ThePickedPipeIsDrawnHighlightedUntilTheHighlightsAreCleared)
{
    // A second pipe that is not picked serves as the control: its colour must stay plain
    // throughout.
    m_scene->AddPipe(Vector3d(-2000, 1000, 0), Vector3d(2000, 1000, 0));
    const Vector3d onPicked(300, 0, 500);
    const Vector3d onOther(300, 1000, 0);
    const QRgb plain = PixelOver(onPicked);
    const QRgb highlight = picktest::Rgb(rask::IHighlights::HighlightColor);
    // Both pipes have to start in the same colour, and that colour has to differ from the
    // highlight, or the comparisons below would prove nothing.
    ASSERT_EQ(PixelOver(onOther), plain);
    ASSERT_NE(plain, highlight);

    StartElementPick();
    m_driver->ClickWorld(Vector3d(300, -30, 0));
    ASSERT_EQ(m_record.references.size(), 1u);
    ASSERT_EQ(m_record.references.front()->GetElementId(), m_pipe);

    EXPECT_EQ(PixelOver(onPicked), highlight);
    // Three pixels wide, across the one-pixel line.
    EXPECT_EQ(PixelOver(Vector3d(300, 10, 500)), highlight);
    EXPECT_EQ(PixelOver(onOther), plain);

    // The highlight outlasts the click that made it and goes only when it is cleared.
    rask::IHighlights::Get()->Clear();
    EXPECT_EQ(PixelOver(onPicked), plain);
}

TEST_F(PipeAtHalfAMetreTest, WhatAClickWouldPickIsPreHighlightedUnderTheCursor)
{
    const Vector3d onPipe(-800, 0, 500);
    const QRgb plain = PixelOver(onPipe);
    const QRgb pre = picktest::Rgb(rask::IHighlights::PreHighlightColor);
    StartElementPick();

    // No click is made here. The cursor passes at 60, then 400, then 60 on the other side of the
    // axis, and only the 60s are within reach, so the pixel goes from pre-highlighted to plain and
    // back.
    m_driver->MoveToWorld(Vector3d(-800, 60, 0));
    EXPECT_EQ(PixelOver(onPipe), pre);
    m_driver->MoveToWorld(Vector3d(-800, 400, 0));
    EXPECT_EQ(PixelOver(onPipe), plain);
    m_driver->MoveToWorld(Vector3d(-800, -60, 0));
    EXPECT_EQ(PixelOver(onPipe), pre);

    // Escape ends the pick and its pre-highlight.
    m_driver->PressEscape();
    EXPECT_TRUE(m_record.cancelled);
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_EQ(PixelOver(onPipe), plain);
    EXPECT_TRUE(rask::IHighlights::Get()->IsEmpty());

    // A pipe the filter refuses is not pre-highlighted.
    StartElementPick([] {
        return MakeFilter(
            [](TestFilter& filter) { filter.allowElement = [](const ElementId&) { return false; }; });
    });
    // The cursor is right over the axis, so only the filter can keep the pipe plain.
    m_driver->MoveToWorld(Vector3d(-800, 0, 0));
    EXPECT_EQ(PixelOver(onPipe), plain);
}

namespace picktest {
struct FaceCase
{
    const char* name;
    Vector3d cursor;
    // Adds IsSeenEdgeOn as the node filter, which rules out the top face and leaves the sides.
    bool edgeOnOnly;
    Vector3d normal;
    Vector3d point;
};
} // namespace picktest

class FacePickTest : public PickTest, public ::testing::WithParamInterface<picktest::FaceCase>
{};

// A wall-like box: 1000 x 200 in plan, 3000 high; the plan view sees its top face on and its sides edge on.
TEST_P(FacePickTest, AFacePickReturnsTheFacesNormalAndWhereThePickMeetsIt)
{
    const picktest::FaceCase& c = GetParam();
    const ElementId wall =
        m_scene->AddBoxElement(L"墙", Generic(), Vector3d(-500, -100, 0), Vector3d(500, 100, 3000))
            ->GetElementId();
    m_scene->AddPipe(Vector3d(-2000, -1000, 0), Vector3d(2000, -1000, 0));
    StartElementPick([edgeOnOnly = c.edgeOnOnly] {
        return MakeFilter([edgeOnOnly](TestFilter& filter) {
            // With faces as the only target, the click cannot return an edge or the box as a
            // whole.
            filter.setOptions = Only({&IPickTarget::EnableFace});
            if (edgeOnOnly) {
                filter.allowNode = IsSeenEdgeOn;
            }
        });
    });
    m_driver->ClickWorld(c.cursor);
    ASSERT_EQ(m_record.references.size(), 1u);
    const rask::IGraphicsNodeReference& face = *m_record.references.front();
    EXPECT_EQ(face.GetElementId(), wall);
    EXPECT_TRUE(NormalOf(face).IsEqual(c.normal)) << testing::PrintToString(NormalOf(face));
    EXPECT_TRUE(face.GetPickedPoint().IsEqual(c.point)) << testing::PrintToString(face.GetPickedPoint());
    // The face, then the box it bounds.
    ASSERT_EQ(face.GetGraphicsNodePath().size(), 2u);
    EXPECT_EQ(face.GetGraphicsNodePath()[1]->GetNodeType(), rask::GraphicsNodeType::Box);
}

// The side rows click near the face they expect and not on it, 20 inside and 50 outside. The
// picked point moves onto the face at the box's top: (480, 0) gives (500, 0, 3000), and (-300,
// -150) gives (-300, -100, 3000).
INSTANTIATE_TEST_SUITE_P(Cases, FacePickTest,
                         ::testing::Values(picktest::FaceCase{"TopFaceOn", Vector3d(200, 50, 0), false,
                                                              Vector3d::UnitZ, Vector3d(200, 50, 3000)},
                                           picktest::FaceCase{"SideEdgeOnInside", Vector3d(480, 0, 0), true,
                                                              Vector3d::UnitX, Vector3d(500, 0, 3000)},
                                           picktest::FaceCase{"SideEdgeOnOutside", Vector3d(-300, -150, 0),
                                                              true, -Vector3d::UnitY,
                                                              Vector3d(-300, -100, 3000)}),
                         CaseName<picktest::FaceCase>);

namespace picktest {
struct TargetCase
{
    const char* name;
    // An empty function leaves the target as it was given, with every kind enabled. Only({}) is
    // the opposite and enables none.
    std::function<void(IPickTarget&)> options;
    bool refuseNodes;
    // What the click picks: 'p' the pipe's axis, 'P' the pipe as a whole, 'f' the box's top face, 0 nothing.
    char picked;
};
} // namespace picktest

class PickTargetOptionTest : public PickTest, public ::testing::WithParamInterface<picktest::TargetCase>
{};

// A pipe at 500 mm over a box 100 mm high: the pipe is nearer along the plan ray.
TEST_P(PickTargetOptionTest, TheFiltersTargetOptionsDecideWhatTheClickPicks)
{
    const picktest::TargetCase& c = GetParam();
    const ElementId pipe = m_scene->AddPipe(Vector3d(-2000, 0, 500), Vector3d(2000, 0, 500))->GetElementId();
    const ElementId box =
        m_scene->AddBoxElement(L"设备", Generic(), Vector3d(-400, -400, 0), Vector3d(400, 400, 100))
            ->GetElementId();
    // Shared with the filter that the function below makes, so the test can read what the filter
    // saw without holding the filter itself.
    auto seen = std::make_shared<TestFilter::Seen>();
    StartElementPick(
        [&c, seen] {
            return MakeFilter([&c, seen](TestFilter& filter) {
                filter.seen = seen;
                filter.setOptions = c.options;
                if (c.refuseNodes) {
                    filter.allowNode = RefuseAllNodes;
                }
            });
        },
        true);
    // The filter sets its options once, on a fresh target that enables every kind.
    EXPECT_TRUE(seen->given);
    EXPECT_TRUE(seen->shapes && seen->curves && seen->faces);

    m_driver->ClickWorld(Vector3d(100, 20, 0));
    // The pick was started to end on an empty result too, so one click ends it in each row,
    // whether or not something was hit.
    ASSERT_EQ(m_driver->GetActionDepth(), 0);
    if (c.picked == 0) {
        EXPECT_TRUE(m_record.references.empty());
        return;
    }
    ASSERT_EQ(m_record.references.size(), 1u);
    const rask::IGraphicsNodeReference& picked = *m_record.references.front();
    const bool onPipe = c.picked == 'p' || c.picked == 'P';
    EXPECT_EQ(picked.GetElementId(), onPipe ? pipe : box);
    // {0} is the pipe's axis and {0, 5} is face 5, the top one, of the box that is child 0. An
    // empty path stands for the element as a whole.
    const std::vector<int> expectedPath = c.picked == 'p'   ? std::vector<int>{0}
                                          : c.picked == 'f' ? std::vector<int>{0, 5}
                                                            : std::vector<int>{};
    EXPECT_EQ(picked.GetGraphicsNodeIndexPath(), expectedPath);
    // The pipe gives the point on its axis, at y = 0, even when it is picked as a whole. The box
    // gives the point straight below the cursor on its top face.
    EXPECT_TRUE(picked.GetPickedPoint().IsEqual(onPipe ? Vector3d(100, 0, 500) : Vector3d(100, 20, 100)));
}

// The pipe wins wherever one of its targets is enabled and allowed, because it is nearer: with
// shapes and faces both on, the whole pipe still comes before the box's face. With faces only, the
// pipe has nothing to offer and the pick goes through to the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickTargetOptionTest,
    ::testing::Values(
        picktest::TargetCase{"LeftAsGiven", {}, false, 'p'},
        // A node refused is taken as the element as a whole while element shapes are enabled.
        picktest::TargetCase{"LeftAsGivenNodesRefused", {}, true, 'P'},
        picktest::TargetCase{"ElementShapesOnly", Only({&IPickTarget::EnableGraphicsElementShape}), true,
                             'P'},
        picktest::TargetCase{"FacesOnly", Only({&IPickTarget::EnableFace}), false, 'f'},
        picktest::TargetCase{"CurvesOff", [](IPickTarget& t) { t.DisableCurve(); }, false, 'P'},
        picktest::TargetCase{"ShapesAndFaces",
                             Only({&IPickTarget::EnableGraphicsElementShape, &IPickTarget::EnableFace}),
                             false, 'P'},
        picktest::TargetCase{"CurvesOnlyNodesRefused", Only({&IPickTarget::EnableCurve}), true, 0},
        picktest::TargetCase{"NothingEnabled", Only({}), false, 0}),
    CaseName<picktest::TargetCase>);

// The elements are added as low, pipe, high, beside and have to come out as high, pipe, beside,
// low, so the order of creation cannot pass for the order of the hits.
TEST_F(PickTest, TheResultListsTheHitsNearestAlongTheRayFirst)
{
    const ElementId low =
        m_scene->AddBoxElement(L"低", Generic(), Vector3d(-400, -400, 0), Vector3d(400, 400, 100))
            ->GetElementId();
    const ElementId pipe = m_scene->AddPipe(Vector3d(-2000, 0, 500), Vector3d(2000, 0, 500))->GetElementId();
    const ElementId high =
        m_scene->AddBoxElement(L"高", Generic(), Vector3d(-100, -100, 2000), Vector3d(100, 100, 3000))
            ->GetElementId();
    // At the same depth the one nearer the ray comes first.
    const ElementId beside =
        m_scene->AddPipe(Vector3d(-2000, 60, 500), Vector3d(2000, 60, 500))->GetElementId();

    // At y = 20 the ray passes 20 from the first pipe and 40 from the second. Both lie at 500, so
    // that distance decides between them.
    rask::OwnerPtr<rask::IPickResult> result = PickAt(Vector3d(0, 20, 0));
    EXPECT_EQ(ElementsOf(*result), (std::vector<ElementId>{high, pipe, beside, low}));
    ASSERT_FALSE(result->IsEmpty());
    // The high box's top face first.
    EXPECT_EQ(result->GetFront()->GetGraphicsNodeIndexPath(), (std::vector<int>{0, 5}));

    // Hidden elements are not picked, nor temporary ones.
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"隐藏");
        // Hiding is a model change and is refused outside a transaction.
        Doc()->GetElement(high)->GetStatus()->SetIsVisible(false);
        ASSERT_TRUE(transaction->Commit());
    }
    rask::IGenericElement* temporary =
        rask::IGenericElement::Create(Doc(), L"临时", Generic(), rask::ElementCreationOptions::Transient);
    auto shape = rask::IGraphicsElementShape::Create();
    // Spans 5000 to 6000, above everything else in the scene, so it would head the list if
    // temporary elements were picked.
    shape->AddChild(rask::IGraphicsBox::Create(Vector3d(-100, -100, 5000), Vector3d(100, 100, 6000)));
    ASSERT_TRUE(temporary->GetElementModelShape()->SetGraphicsElementShape(std::move(shape)));
    EXPECT_EQ(ElementsOf(*PickAt(Vector3d(0, 20, 0))), (std::vector<ElementId>{pipe, beside, low}));
}
