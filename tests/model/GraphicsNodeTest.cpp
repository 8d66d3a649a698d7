#include "ModelTestSupport.h"
#include "rask/IGraphicsNode.h"
#include "rask/MoveUtils.h"
#include "vem/GraphicsNodeUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using rask::GraphicsNodeType;
using rask::IGraphicsNode;
using rask::OwnerPtr;
using rask::Vector3d;

namespace {

// Every attribute away from its default, and different for each node, so that a lost or swapped one shows.
void Mark(IGraphicsNode& node, int seed)
{
    node.SetGraphicsStyleId(rask::ElementId(100 + seed));
    node.SetVisible(seed % 2 == 0);
    node.SetRenderPriority(-seed);
    node.SetIsSnappable(false);
    node.SetNodeState(seed);
}

// A shape holding a line, and a group with a box.
OwnerPtr<rask::IGraphicsElementShape> MarkedShape()
{
    OwnerPtr<rask::IGraphicsElementShape> shape = rask::IGraphicsElementShape::Create(4);
    OwnerPtr<rask::IGraphicsLine> line = rask::IGraphicsLine::Create(Vector3d(0, 0, 0), Vector3d(10, 0, 0));
    Mark(*line, 1);
    OwnerPtr<rask::IGraphicsBox> box = rask::IGraphicsBox::Create(Vector3d(-1, -2, -3), Vector3d(1, 2, 3));
    Mark(*box, 2);
    OwnerPtr<rask::IGraphicsNodeGroup> group = rask::IGraphicsNodeGroup::Create();
    group->AddChild(OwnerPtr<IGraphicsNode>(std::move(box)));
    Mark(*group, 3);
    shape->AddChild(OwnerPtr<IGraphicsNode>(std::move(line)));
    shape->AddChild(OwnerPtr<IGraphicsNode>(std::move(group)));
    Mark(*shape, 4);
    return shape;
}

std::wstring Attributes(const IGraphicsNode& node)
{
    std::wstring text = node.GetGraphicsStyleId().AsWString() + (node.IsVisible() ? L" shown" : L" hidden") +
                        L" " + std::to_wstring(node.GetRenderPriority()) +
                        (node.IsSnappable() ? L" snappable" : L" fixed") + L" state " +
                        std::to_wstring(node.GetNodeState());
    if (const auto* group = dynamic_cast<const rask::IGraphicsNodeGroup*>(&node)) {
        for (int i = 0; i < group->GetChildrenCount(); ++i) {
            text += L" [" + Attributes(*group->GetChild(i)) + L"]";
        }
    }
    return text;
}

const rask::IGraphicsLine& LineOf(const rask::IGraphicsNodeGroup& shape)
{
    return dynamic_cast<const rask::IGraphicsLine&>(*shape.GetChild(0));
}

const rask::IGraphicsBox& BoxOf(const rask::IGraphicsNodeGroup& shape)
{
    const auto& group = dynamic_cast<const rask::IGraphicsNodeGroup&>(*shape.GetChild(1));
    return dynamic_cast<const rask::IGraphicsBox&>(*group.GetChild(0));
}

class GraphicsNodeTest : public ModelTest
{};

} // namespace

TEST_F(GraphicsNodeTest, NodeTypesHaveFixedCodesAndTheLineIsFourteen)
{
    EXPECT_EQ(static_cast<int>(GraphicsNodeType::Line), 14);
    const OwnerPtr<rask::IGraphicsLine> line = rask::IGraphicsLine::Create(Vector3d(), Vector3d(1, 0, 0));
    EXPECT_EQ(static_cast<int>(line->GetNodeType()), 14);
    EXPECT_EQ(line->GetNodeState(), 0);
}

TEST_F(GraphicsNodeTest, TheFiveAttributesSurviveCloneTransformAndTransferToAGroup)
{
    const OwnerPtr<rask::IGraphicsElementShape> shape = MarkedShape();
    const std::wstring marked = Attributes(*shape);

    const OwnerPtr<rask::IGraphicsElementShape> clone = shape->CloneShape();
    EXPECT_EQ(Attributes(*clone), marked);

    // A turn by a quarter about Z, then a shift: the line turns, the box becomes the box of its corners.
    rask::Matrix4d turn;
    turn.MakeRotate(Vector3d(), Vector3d::UnitZ, 3.14159265358979323846 / 2.0);
    rask::Matrix4d shift;
    shift.MakeTranslate(Vector3d(100, 0, 5));
    OwnerPtr<rask::IGraphicsElementShape> moved = shape->CloneShape();
    ASSERT_TRUE(moved->Transform(shift * turn));
    EXPECT_EQ(Attributes(*moved), marked);
    EXPECT_TRUE(LineOf(*moved).GetStartPoint().IsEqual(Vector3d(100, 0, 5)));
    EXPECT_TRUE(LineOf(*moved).GetEndPoint().IsEqual(Vector3d(100, 10, 5)));
    EXPECT_TRUE(BoxOf(*moved).GetMinPoint().IsEqual(Vector3d(98, -1, 2)));
    EXPECT_TRUE(BoxOf(*moved).GetMaxPoint().IsEqual(Vector3d(102, 1, 8)));
    EXPECT_EQ(moved->GetRenderLayer(), 4);

    const OwnerPtr<rask::IGraphicsNodeGroup> group =
        vem::GraphicsNodeUtils::TransferGRepToGGroup(shape->CloneShape());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Attributes(*group), marked);
}

TEST_F(GraphicsNodeTest, ATransformThatIsNotFiniteChangesNothing)
{
    const double huge = std::numeric_limits<double>::max();
    rask::Matrix4d overflow;
    overflow.MakeScale(huge);
    rask::Matrix4d notANumber;
    notANumber.MakeTranslate(Vector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    for (const rask::Matrix4d& matrix : {overflow, notANumber}) {
        OwnerPtr<rask::IGraphicsElementShape> shape = MarkedShape();
        EXPECT_FALSE(shape->Transform(matrix));
        EXPECT_TRUE(LineOf(*shape).GetEndPoint().IsEqual(Vector3d(10, 0, 0)));
        EXPECT_TRUE(BoxOf(*shape).GetMaxPoint().IsEqual(Vector3d(1, 2, 3)));
    }
    OwnerPtr<rask::IGraphicsNodeGroup> empty = rask::IGraphicsNodeGroup::Create();
    EXPECT_FALSE(empty->Transform(notANumber));
}

TEST_F(GraphicsNodeTest, AMovedElementKeepsEveryAttributeOfItsNodes)
{
    OwnerPtr<rask::IGraphicsElementShape> shape = MarkedShape();
    const std::wstring marked = Attributes(*shape);
    auto transaction = Begin(L"移动");
    rask::IGenericElement* element = m_elements.front();
    ASSERT_TRUE(element->GetElementModelShape()->SetGraphicsElementShape(std::move(shape)));
    ASSERT_TRUE(rask::MoveUtils::MoveElement(element, Vector3d(0, 0, 7), nullptr));
    ASSERT_TRUE(transaction->Commit());
    const rask::IGraphicsElementShape* moved = element->GetElementModelShape()->GetGraphicsElementShape();
    EXPECT_EQ(Attributes(*moved), marked);
    EXPECT_TRUE(LineOf(*moved).GetEndPoint().IsEqual(Vector3d(10, 0, 7)));
    EXPECT_EQ(moved->GetRenderLayer(), 4);
}
