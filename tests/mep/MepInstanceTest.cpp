/*
 * Tests placing family instances, fittings as well as devices, and checks their connectors, box
 * shape and moves. The fixture supplies a level at 3000, a tee and a sprinkler family, and a valid
 * input that tests adjust or spoil before handing it to one of two creation functions. Position is
 * the state the rest hangs on: connectors, shape and position points are read after a change to
 * show that they follow it, through undo as well. Creating and moving need an open transaction,
 * except for transient instances, which work without one and stay out of the model count.
 */
#include "MepTestSupport.h"

#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IGraphicsNode.h"
#include "tolv/DronMoveUtils.h"
#include "tolv/IMepInstance.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

#include <algorithm>

using meptest::MepTest;
using meptest::Near;
using rask::ElementId;
using rask::FamilyConnectorDefinition;
using rask::UniIdentity;
using rask::Vector3d;
using tolv::IMepInstance;
using tolv::TolvFamilyUtils;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// Returns the first box among the direct children and does not descend into nested nodes. The loop
// condition tests shape first, so a null shape gives null, as does a shape without a box.
const rask::IGraphicsBox* FindBox(const rask::IGraphicsElementShape* shape)
{
    for (int i = 0; shape && i < shape->GetChildrenCount(); ++i) {
        if (const auto* box = dynamic_cast<const rask::IGraphicsBox*>(shape->GetChild(i))) {
            return box;
        }
    }
    return nullptr;
}

// A tee: three connectors off the insertion point.
const std::vector<FamilyConnectorDefinition> TeeConnectors = {
    {Vector3d(-150.0, 0.0, 0.0), -Vector3d::UnitX},
    {Vector3d(150.0, 0.0, 0.0), Vector3d::UnitX},
    {Vector3d(0.0, 80.0, 20.0), Vector3d::UnitY},
};

// Holds a level and families but no instance. Tests create their own from Input, which leaves the
// transaction, the category and the creation function to them.
class MepInstanceTest : public MepTest
{
protected:
    void SetUp() override
    {
        MepTest::SetUp();
        // The elevation is not zero, so an instance whose height ignores the level would be
        // noticed.
        m_level = m_scene->AddLevel(L"F2", 3000.0);
        m_tee = m_scene->AddFamily(L"三通", Category::BICU_PIPE_FITTING, {L"DN100"}, TeeConnectors);
        // One connector here against three on the tee, so a connector count that did not come from
        // the family would fail for one of the two.
        m_sprinkler = m_scene->AddFamily(L"喷头", Category::BICU_PLUMBING_SPRINKLER, {L"K80"},
                                         {{Vector3d(0.0, 0.0, 60.0), Vector3d::UnitZ}});
    }

    // Gives a complete input that creation accepts, so a failure test can break one field and know
    // the cause. The family must have at least one type, because the first is taken unchecked.
    // Nothing is created here, so no transaction is needed.
    tolv::MepInstanceInput Input(const rask::IFamily* family, const UniIdentity& category) const
    {
        tolv::MepInstanceInput input;
        input.Document = Doc();
        input.InstanceTypeId = family->GetInstanceTypes().front()->GetElementId();
        input.LevelId = m_level->GetElementId();
        input.CategoryUid = category;
        // The height 777 equals neither the level's 3000, the offset's 250 nor their sum 3250, so
        // an instance that kept it would be caught.
        input.Position = Vector3d(1200.0, -800.0, 777.0);
        input.LevelOffset = 250.0;
        return input;
    }

    vem::ILevel* m_level = nullptr;
    rask::IFamily* m_tee = nullptr;
    rask::IFamily* m_sprinkler = nullptr;
};

// A category and the way to create it. fitting picks the tee instead of the sprinkler and means
// the result must not be a device; useDeviceCreate sends the input through IMepDevice instead of
// the general function.
struct KindCase
{
    const char* name;
    UniIdentity category;
    bool fitting;
    bool useDeviceCreate;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstanceKindTest : public MepInstanceTest, public ::testing::WithParamInterface<KindCase>
{};

} // namespace

TEST_P(InstanceKindTest, TheInstanceStandsOnItsLevelWithTheFamilysConnectors)
{
    const KindCase& c = GetParam();
    rask::IFamily* family = c.fitting ? m_tee : m_sprinkler;
    auto transaction = Start(L"放置");
    const tolv::MepInstanceInput input = Input(family, c.category);
    IMepInstance* instance = nullptr;
    if (c.useDeviceCreate) {
        tolv::MepDeviceInput deviceInput;
        // Assigning through a reference to the base class copies the shared fields in one go and
        // leaves anything the device input adds as it was constructed.
        static_cast<tolv::MepInstanceInput&>(deviceInput) = input;
        instance = tolv::IMepDevice::Create(deviceInput);
    } else {
        instance = TolvFamilyUtils::CreateTolvInstance(input);
    }
    ASSERT_NE(instance, nullptr);

    // Each fitting category has its own kind: only the pipe fitting casts to IPipeFitting.
    EXPECT_EQ(tolv::IPipeFitting::Cast(instance) != nullptr, c.category == Category::BICU_PIPE_FITTING);
    // The kind follows from the category and not from the function called: Sprinkler and PipeValve
    // go through the general function and must still come out as devices.
    EXPECT_EQ(tolv::IMepDevice::Cast(instance) != nullptr, !c.fitting);
    EXPECT_EQ(instance->GetBasicInformation()->GetCategoryUid(), c.category);
    // The list must hold the new instance and nothing else, so a family added under the same
    // category does not appear in it.
    EXPECT_EQ(Doc()->GetElementIdsByCategory(c.category), (std::vector<ElementId>{instance->GetElementId()}));
    EXPECT_EQ(instance->GetInstanceTypeId(), input.InstanceTypeId);
    EXPECT_EQ(instance->GetFamilyId(), family->GetElementId());
    EXPECT_EQ(instance->GetLevelId(), m_level->GetElementId());
    EXPECT_EQ(instance->GetLevelOffset(), 250.0);
    EXPECT_FALSE(instance->IsTransient());
    // The input's z is replaced by the level's elevation plus the offset.
    const Vector3d position(1200.0, -800.0, 3250.0);
    EXPECT_EQ(instance->GetPosition(), position);

    const std::vector<FamilyConnectorDefinition> definitions = family->GetConnectorDefinitions();
    tolv::IConnectorManager* connectors = instance->GetConnectorManager();
    // Asserted, not just expected, because the loop uses this count to index definitions and a
    // larger count would read past their end.
    ASSERT_EQ(connectors->GetConnectorCount(), static_cast<int>(definitions.size()));
    for (int i = 0; i < connectors->GetConnectorCount(); ++i) {
        SCOPED_TRACE(i);
        const tolv::IConnector* connector = connectors->GetConnector(i);
        EXPECT_EQ(connector->GetIndex(), i);
        EXPECT_EQ(connector->GetOwnerElementId(), instance->GetElementId());
        // Connector i is definition i shifted by the position, with no turning. For the tee's
        // connector 2 that is (1200, -800, 3250) + (0, 80, 20) = (1200, -720, 3270).
        EXPECT_TRUE(Near(connector->GetPosition(), position + definitions[i].offset));
        EXPECT_TRUE(Near(connector->GetDirection(), definitions[i].direction));
        EXPECT_FALSE(connector->IsConnected());
        EXPECT_EQ(connector->GetConnectedConnector(), nullptr);
    }
    // The nearest indexes outside the range, one below and one above, give null.
    EXPECT_EQ(connectors->GetConnector(-1), nullptr);
    EXPECT_EQ(connectors->GetConnector(connectors->GetConnectorCount()), nullptr);

    // Connectors follow a move, and a rollback takes the instance away.
    ASSERT_TRUE(instance->SetPosition(Vector3d(0.0, 0.0, 100.0)));
    EXPECT_TRUE(
        Near(connectors->GetConnector(0)->GetPosition(), Vector3d(0.0, 0.0, 100.0) + definitions[0].offset));
    // The id is read now because the rollback removes the instance, after which its pointer must
    // not be used.
    const ElementId id = instance->GetElementId();
    ASSERT_TRUE(transaction->Rollback());
    EXPECT_EQ(Doc()->GetElement(id), nullptr);
    EXPECT_TRUE(Doc()->GetElementIdsByCategory(c.category).empty());
}

// DuctFittingCategory and PipeValve use families that were added under a different category. The
// instance must still report the category of the input, so it cannot come from the family.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InstanceKindTest,
    ::testing::Values(KindCase{"PipeFitting", Category::BICU_PIPE_FITTING, true, false},
                      KindCase{"DuctFittingCategory", Category::BICU_HVAC_DUCT_FITTING, true, false},
                      KindCase{"Sprinkler", Category::BICU_PLUMBING_SPRINKLER, false, false},
                      KindCase{"PipeValve", Category::BICU_HVAC_PIPE_VALVE, false, false},
                      KindCase{"DeviceCreate", Category::BICU_PLUMBING_SPRINKLER, false, true}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(MepInstanceTest, ATransientInstanceIsATemporaryElementMadeAtAnyTime)
{
    // The setup's own elements may already be in this count, so later counts are compared with it
    // and not with zero.
    const std::size_t before = Doc()->GetModelElementCount();
    tolv::MepInstanceInput input = Input(m_tee, Category::BICU_PIPE_FITTING);
    input.CreationOption = rask::ElementCreationOptions::Transient;

    // Outside a transaction.
    IMepInstance* preview = TolvFamilyUtils::CreateTolvInstance(input);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsTransient());
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    const auto all = Doc()->GetAllElements();
    // The instance is missing from the model count, the full list and the category search; of the
    // queries used here, GetTransientElements is the one that shows it.
    EXPECT_EQ(std::count(all.begin(), all.end(), preview), 0);
    EXPECT_TRUE(Doc()->GetElementIdsByCategory(Category::BICU_PIPE_FITTING).empty());
    EXPECT_EQ(Doc()->GetTransientElements(), (std::vector<rask::IElement*>{preview}));
    // Moving and deleting work with no transaction open, and the move leaves no undo step. An
    // instance that belongs to the model refuses such a move.
    EXPECT_TRUE(preview->SetPosition(Vector3d(10.0, 20.0, 30.0)));
    EXPECT_FALSE(Doc()->CanUndo());
    EXPECT_TRUE(Doc()->DeleteElement(preview->GetElementId()));
    EXPECT_TRUE(Doc()->GetTransientElements().empty());

    // Inside one, it goes with the rollback.
    {
        auto transaction = Start();
        ASSERT_NE(TolvFamilyUtils::CreateTolvInstance(input), nullptr);
        EXPECT_EQ(Doc()->GetTransientElements().size(), 1u);
        EXPECT_EQ(Doc()->GetModelElementCount(), before);
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
}

namespace {

// What is wrong with the input or with the moment of the call. TypeIsALevel and LevelIsAType use
// ids of existing elements of the wrong kind, so checking that an id is valid is not enough to
// refuse them.
enum class Broken
{
    NoType,
    TypeIsALevel,
    NoLevel,
    LevelIsAType,
    NoDocument,
    CurveCategory,
    NoCategory,
    OutsideTransaction
};

struct FailureCase
{
    const char* name;
    Broken broken;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstanceFailureTest : public MepInstanceTest, public ::testing::WithParamInterface<FailureCase>
{};

} // namespace

TEST_P(InstanceFailureTest, NothingIsMadeAndAWarningIsRaised)
{
    tolv::MepInstanceInput input = Input(m_tee, Category::BICU_PIPE_FITTING);
    switch (GetParam().broken) {
    case Broken::NoType:
        input.InstanceTypeId = ElementId::InvalidID;
        break;
    case Broken::TypeIsALevel:
        input.InstanceTypeId = m_level->GetElementId();
        break;
    case Broken::NoLevel:
        input.LevelId = ElementId::InvalidID;
        break;
    case Broken::LevelIsAType:
        input.LevelId = input.InstanceTypeId;
        break;
    case Broken::NoDocument:
        // The input alone loses its document; Doc() still works for the checks below.
        input.Document = nullptr;
        break;
    case Broken::CurveCategory:
        input.CategoryUid = Category::BICU_PIPE_CURVE;
        break;
    case Broken::NoCategory:
        input.CategoryUid = UniIdentity();
        break;
    case Broken::OutsideTransaction:
        break;
    }
    const std::size_t before = Doc()->GetModelElementCount();
    // Stays empty for OutsideTransaction. In the other cases an open transaction rules out its
    // absence as the reason for the failure.
    rask::OwnerPtr<rask::IUserTransaction> transaction;
    if (GetParam().broken != Broken::OutsideTransaction) {
        transaction = Start();
    }
    // Messages raised earlier would let the check for a warning pass without a new one.
    m_warnings->Clear();
    EXPECT_EQ(TolvFamilyUtils::CreateTolvInstance(input), nullptr);
    EXPECT_FALSE(m_warnings->Messages().empty());
    EXPECT_EQ(Doc()->GetModelElementCount(), before);
    // Together with the count above, this shows that a failed creation leaves no half-made element
    // behind, neither in the model nor among the transient ones.
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
    // The same spoiled input then goes through the device function, which has to refuse it in the
    // same way. The two category cases are tried with the general function alone.
    if (GetParam().broken != Broken::CurveCategory && GetParam().broken != Broken::NoCategory) {
        m_warnings->Clear();
        tolv::MepDeviceInput deviceInput;
        static_cast<tolv::MepInstanceInput&>(deviceInput) = input;
        EXPECT_EQ(tolv::IMepDevice::Create(deviceInput), nullptr);
        EXPECT_FALSE(m_warnings->Messages().empty());
        EXPECT_EQ(Doc()->GetModelElementCount(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstanceFailureTest,
                         ::testing::Values(FailureCase{"NoType", Broken::NoType},
                                           FailureCase{"TypeIsALevel", Broken::TypeIsALevel},
                                           FailureCase{"NoLevel", Broken::NoLevel},
                                           FailureCase{"LevelIsAType", Broken::LevelIsAType},
                                           FailureCase{"NoDocument", Broken::NoDocument},
                                           FailureCase{"CurveCategory", Broken::CurveCategory},
                                           FailureCase{"NoCategory", Broken::NoCategory},
                                           FailureCase{"OutsideTransaction", Broken::OutsideTransaction}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MepInstanceTest, TheShapeIsABoxOfTheTypesSizeCentredOnThePosition)
{
    // Text for the Size parameter with the edge length it should give. Numbers above zero are used
    // as they are, fractions included; text that is no number, zero and negative values fall back
    // to 100.
    const struct
    {
        const wchar_t* size;
        double edge;
    } cases[] = {{L"250", 250.0}, {L"12.5", 12.5}, {L"", 100.0},
                 {L"abc", 100.0}, {L"0", 100.0},   {L"-40", 100.0}};

    for (const auto& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(std::wstring(L"Size=") + c.size));
        auto transaction = Start();
        rask::IInstanceType* type = m_tee->GetInstanceTypes().front();
        // Set on the type before the instance is created, so the shape is built from this size.
        // The same type is reused in the next round, which overwrites the value.
        ASSERT_TRUE(type->SetParameter(L"Size", c.size));
        IMepInstance* instance =
            TolvFamilyUtils::CreateTolvInstance(Input(m_tee, Category::BICU_PIPE_FITTING));
        ASSERT_NE(instance, nullptr);
        // The shape is read after Regenerate, so that it reflects the size just set.
        instance->Regenerate();
        const Vector3d centre = instance->GetPosition();
        // For size 250 the half edge is 125. Around the centre (1200, -800, 3250) the box then
        // runs from (1075, -925, 3125) to (1325, -675, 3375).
        const Vector3d half(c.edge / 2.0, c.edge / 2.0, c.edge / 2.0);
        const rask::IGraphicsBox* box = FindBox(instance->GetGraphicsElementShape());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(Near(box->GetMinPoint(), centre - half));
        EXPECT_TRUE(Near(box->GetMaxPoint(), centre + half));
        // The body has state 0; each connector stub is drawn with state 1, no part of the body for picks.
        EXPECT_EQ(box->GetNodeState(), 0);
        const rask::IGraphicsElementShape* shape = instance->GetGraphicsElementShape();
        // One box and three connector stubs make 4 children. Children 1 to 3 must be lines, so the
        // box found above has to be child 0.
        ASSERT_EQ(shape->GetChildrenCount(), 1 + static_cast<int>(TeeConnectors.size()));
        for (int i = 1; i < shape->GetChildrenCount(); ++i) {
            EXPECT_EQ(shape->GetChild(i)->GetNodeType(), rask::GraphicsNodeType::Line);
            EXPECT_EQ(shape->GetChild(i)->GetNodeState(), 1);
        }
        // The element's model shape is the same shape.
        EXPECT_EQ(instance->GetElementModelShape()->GetGraphicsElementShape(),
                  instance->GetGraphicsElementShape());
    }
}

TEST_F(MepInstanceTest, AnInstanceMovesByItsInsertionPointAndOtherKindsAsBefore)
{
    IMepInstance* instance = nullptr;
    rask::IGenericElement* box =
        m_scene->AddBoxElement(L"箱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL,
                               Vector3d(0, 0, 0), Vector3d(10, 10, 10));
    tolv::IPipe* pipe = m_scene->AddPipe(Vector3d(0, 0, 0), Vector3d(1000, 0, 0), 100.0);
    {
        auto transaction = Start(L"放置");
        instance = TolvFamilyUtils::CreateTolvInstance(Input(m_tee, Category::BICU_PIPE_FITTING));
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    const Vector3d placed = instance->GetPosition();
    // The instance offers one position point, its insertion point, while the box and the pipe
    // offer none. The box can still be moved and the pipe cannot, so a null here does not tell
    // whether an element moves.
    const rask::IElementPositionPoints* points = instance->GetPositionPoints();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->GetCount(), 1);
    EXPECT_EQ(points->GetPoint(0), placed);
    EXPECT_EQ(box->GetPositionPoints(), nullptr);
    EXPECT_EQ(pipe->GetPositionPoints(), nullptr);

    const Vector3d offset(250.0, -40.0, 12.5);
    {
        auto transaction = Start(L"移动");
        EXPECT_TRUE(tolv::DronMoveUtils::MoveElement(instance, offset, nullptr));
        EXPECT_TRUE(tolv::DronMoveUtils::MoveElement(box, offset, nullptr));
        // Neither a pipe, nothing, nor an offset that is not finite moves.
        EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(pipe, offset, nullptr));
        EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(nullptr, offset, nullptr));
        EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(
            instance, Vector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0), nullptr));
        ASSERT_TRUE(transaction->Commit());
    }
    // That is (1200, -800, 3250) + (250, -40, 12.5) = (1450, -840, 3262.5). The refused NaN move
    // came after the good one, so this also shows that it changed nothing.
    EXPECT_TRUE(Near(instance->GetPosition(), placed + offset));
    // points was fetched before the move and still gives the current place; the check after the
    // undo relies on the same object.
    EXPECT_TRUE(Near(points->GetPoint(0), placed + offset));
    EXPECT_TRUE(Near(FindBox(instance->GetGraphicsElementShape())->GetBox().GetCenter(), placed + offset));
    // The lower corner of the box started at the origin, so after the move it equals the offset
    // itself.
    EXPECT_TRUE(Near(FindBox(box->GetElementModelShape()->GetGraphicsElementShape())->GetMinPoint(), offset));
    EXPECT_TRUE(Near(pipe->GetStartPoint(), Vector3d()));

    // Both moves were committed in one transaction, so a single Undo takes back the instance and
    // the box together.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(points->GetPoint(0), placed);
    EXPECT_TRUE(
        Near(FindBox(box->GetElementModelShape()->GetGraphicsElementShape())->GetMinPoint(), Vector3d()));
    // Outside a transaction nothing moves.
    EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(instance, offset, nullptr));
    EXPECT_EQ(instance->GetPosition(), placed);
}

TEST_F(MepInstanceTest, TheShapeFollowsAMoveAndItsUndo)
{
    IMepInstance* instance = nullptr;
    {
        auto transaction = Start(L"放置");
        ASSERT_TRUE(m_tee->GetInstanceTypes().front()->SetParameter(L"Size", L"200"));
        instance = TolvFamilyUtils::CreateTolvInstance(Input(m_tee, Category::BICU_PIPE_FITTING));
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    const Vector3d placed = instance->GetPosition();
    // Fetches the shape anew on each call, so no pointer is kept across a move, an undo or a redo.
    // Without a box it returns (-1, -1, -1), which is none of the places used here, so the
    // comparison fails and no null is dereferenced.
    const auto boxCentre = [&] {
        const rask::IGraphicsBox* box = FindBox(instance->GetGraphicsElementShape());
        return box ? (box->GetMinPoint() + box->GetMaxPoint()) * 0.5 : Vector3d(-1.0, -1.0, -1.0);
    };
    EXPECT_TRUE(Near(boxCentre(), placed));
    {
        auto transaction = Start(L"移动");
        ASSERT_TRUE(instance->SetPosition(Vector3d(5000.0, 0.0, 3000.0)));
        // No Regenerate call stands between the move and this check, so the shape has to follow by
        // itself, even before the commit.
        EXPECT_TRUE(Near(boxCentre(), Vector3d(5000.0, 0.0, 3000.0)));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(instance->GetPosition(), placed);
    // The undo has to bring back the shape along with the position, again without a call to
    // Regenerate. A box left at (5000, 0, 3000) would fail here.
    EXPECT_TRUE(Near(boxCentre(), placed));
    // Connector 2 has an offset in both y and z, (0, 80, 20), so its place has to be derived again
    // from the restored position on both axes.
    EXPECT_TRUE(Near(instance->GetConnectorManager()->GetConnector(2)->GetPosition(),
                     placed + TeeConnectors[2].offset));
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_TRUE(Near(boxCentre(), Vector3d(5000.0, 0.0, 3000.0)));

    // Outside a transaction the instance stays where it is.
    EXPECT_FALSE(instance->SetPosition(Vector3d()));
    EXPECT_EQ(instance->GetPosition(), Vector3d(5000.0, 0.0, 3000.0));
}
