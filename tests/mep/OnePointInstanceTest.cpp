/*
 * Tests the placing of family instances by one point: the plane given by id sets where the
 * instance stands, and the family's category sets which MEP interfaces it answers to. The fixture
 * builds one scene with a level, an inclined reference plane, a generic element and three
 * families, and its helpers map the enums to ids and type names and place an instance in a
 * transaction. The tests then run each plane against each kind, feed in bad input one fault at a
 * time, and move a plain instance through undo and redo. Refusals are checked by a null result, a
 * warning text and an unchanged element count.
 */
#include "MepTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IElementPositionPoints.h"
#include "rask/IFamily.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/IInstance.h"
#include "rask/IReferencePlane.h"
#include "tolv/DronMoveUtils.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

using meptest::MepTest;
using meptest::Near;
using rask::ElementId;
using rask::IInstance;
using rask::IOnePointInstanceInput;
using rask::Vector3d;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// The values index planeNames in the first test, so the order here and there must match.
enum class Plane
{
    Level,
    ReferencePlane,
    GenericElement,
    InvalidId
};

// The values index kindNames in the first test and are the keys of m_families and of the map in
// TypeName, so a new kind needs an entry in each.
enum class Kind
{
    Device,
    Fitting,
    Other
};

// Differs from the level's (0, 0, 3000) in every coordinate, so an instance put on the wrong plane
// can't pass by chance.
const Vector3d kPlaneOrigin(120.0, -340.5, 1500.0);

// Gives null when there is no graphics shape, when it has no children or when its first child is
// not a box. The element itself must be non-null and have a model shape.
const rask::IGraphicsBox* FirstBox(const rask::IElement* element)
{
    const rask::IGraphicsElementShape* shape = element->GetElementModelShape()->GetGraphicsElementShape();
    return shape && shape->GetChildrenCount() > 0
               ? dynamic_cast<const rask::IGraphicsBox*>(shape->GetChild(0))
               : nullptr;
}

class OnePointInstanceTest : public MepTest
{
protected:
    void SetUp() override
    {
        // Must come first, as it creates the m_scene that the rest builds on.
        MepTest::SetUp();
        m_level = m_scene->AddLevel(L"L2", 3000.0);
        m_referencePlane =
            m_scene->AddReferencePlane(L"斜面", kPlaneOrigin, Vector3d(1, 0, 1), Vector3d(0, 1, 0));
        // A real element with a valid id that is neither a level nor a reference plane, for the
        // refused case.
        m_generic = m_scene->AddElement(L"墙", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
        m_families[Kind::Device] = m_scene->AddFamily(L"水泵", Category::BICU_PLUMBING_PUMP, {L"标准"});
        // Three connectors, each a position and an outward direction; the first test compares
        // their number with that of the placed fitting.
        m_families[Kind::Fitting] = m_scene->AddFamily(L"三通", Category::BICU_PIPE_FITTING, {L"DN100"},
                                                       {{Vector3d(-50, 0, 0), -Vector3d::UnitX},
                                                        {Vector3d(50, 0, 0), Vector3d::UnitX},
                                                        {Vector3d(0, 50, 0), Vector3d::UnitY}});
        m_families[Kind::Other] =
            m_scene->AddFamily(L"柱", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {L"方柱"});
        // Parameters are set inside a transaction. The 350 comes back in the first test as the
        // edge length of the box of a placed instance.
        auto transaction = Start(L"尺寸");
        ASSERT_TRUE(m_families[Kind::Other]->GetInstanceTypes()[0]->SetParameter(L"Size", L"350"));
        ASSERT_TRUE(transaction->Commit());
        // Drops the steps made by the setup, so the undo history holds only what a test does
        // itself.
        m_scene->ClearUndoHistory();
    }

    ElementId PlaneId(Plane plane) const
    {
        switch (plane) {
        case Plane::Level:
            return m_level->GetElementId();
        case Plane::ReferencePlane:
            return m_referencePlane->GetElementId();
        case Plane::GenericElement:
            return m_generic->GetElementId();
        case Plane::InvalidId:
            break;
        }
        return ElementId::InvalidID;
    }

    // Returns a reference into a static map, so it stays valid after the call. The names must
    // equal the type names given to AddFamily in SetUp.
    const std::wstring& TypeName(Kind kind) const
    {
        static const std::map<Kind, std::wstring> names = {
            {Kind::Device, L"标准"}, {Kind::Fitting, L"DN100"}, {Kind::Other, L"方柱"}};
        return names.at(kind);
    }

    // In a transaction of its own, committed when something was made.
    IInstance* Create(rask::IDocument* document, const ElementId& planeId, const ElementId& familyId,
                      const std::wstring& typeName)
    {
        // Start opens the transaction on Doc(), whatever document is passed, so the two should be
        // the same. After a refused placement it goes out of scope uncommitted.
        auto transaction = Start(L"放置");
        IInstance* instance = IInstance::CreateByOnePoint(
            *IOnePointInstanceInput::Create(document, planeId, familyId, typeName), true, false);
        if (instance) {
            // EXPECT and not ASSERT, because GoogleTest's fatal assertions can't be used in a
            // function that returns a value.
            EXPECT_TRUE(transaction->Commit());
        }
        return instance;
    }

    // Filled by SetUp for each test, as GoogleTest builds a new fixture every time; the fixture
    // doesn't delete them.
    vem::ILevel* m_level = nullptr;
    rask::IReferencePlane* m_referencePlane = nullptr;
    rask::IGenericElement* m_generic = nullptr;
    std::map<Kind, rask::IFamily*> m_families;
};

} // namespace

// Four planes by three kinds give twelve cases: the six on the generic element or the invalid id
// must be refused, the other six must place an instance.
TEST_F(OnePointInstanceTest, TheKindFollowsTheFamilyAndTheInstanceStandsAtTheRelatedPlanesOrigin)
{
    const char* planeNames[] = {"level", "reference plane", "generic element", "invalid id"};
    const char* kindNames[] = {"device", "fitting", "other category"};
    for (Plane plane : {Plane::Level, Plane::ReferencePlane, Plane::GenericElement, Plane::InvalidId}) {
        for (Kind kind : {Kind::Device, Kind::Fitting, Kind::Other}) {
            SCOPED_TRACE(std::string(planeNames[static_cast<int>(plane)]) + " x " +
                         kindNames[static_cast<int>(kind)]);
            const rask::IFamily* family = m_families[kind];
            // Taken anew in each round, because instances from earlier rounds stay in the
            // document.
            const std::size_t countBefore = Doc()->GetModelElementCount();
            // Without this, a warning from an earlier round would satisfy WarnedAbout.
            m_warnings->Clear();
            IInstance* instance = Create(Doc(), PlaneId(plane), family->GetElementId(), TypeName(kind));
            if (plane == Plane::GenericElement || plane == Plane::InvalidId) {
                EXPECT_EQ(instance, nullptr);
                EXPECT_TRUE(WarnedAbout(L"关联平面既不是标高也不是参照平面"));
                EXPECT_EQ(Doc()->GetModelElementCount(), countBefore);
                continue;
            }
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(Doc()->GetModelElementCount(), countBefore + 1);
            const Vector3d expected = plane == Plane::Level ? Vector3d(0, 0, 3000.0) : kPlaneOrigin;
            EXPECT_EQ(instance->GetFamilyId(), family->GetElementId());
            EXPECT_EQ(instance->GetInstanceTypeId(), family->GetInstanceTypes()[0]->GetElementId());
            EXPECT_EQ(instance->GetBasicInformation()->GetCategoryUid(), family->GetInstanceCategory());
            EXPECT_EQ(instance->GetAssociatedPlaneId(), PlaneId(plane));
            const rask::IElementPositionPoints* points = instance->GetPositionPoints();
            ASSERT_NE(points, nullptr);
            ASSERT_EQ(points->GetCount(), 1);
            // The insertion point must match exactly, while the box centre below is allowed a
            // tolerance of 1e-6.
            EXPECT_EQ(points->GetPoint(0), expected);
            const rask::IGraphicsBox* box = FirstBox(instance);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(Near(box->GetBox().GetCenter(), expected));

            // One object, seen as an element, an instance and, for MEP kinds, an MEP instance.
            rask::IElement* element = Doc()->GetElement(instance->GetElementId());
            EXPECT_EQ(IInstance::Cast(element), instance);
            tolv::IMepInstance* mep = tolv::IMepInstance::Cast(element);
            EXPECT_EQ(tolv::IMepElement::Cast(element) != nullptr, kind != Kind::Other);
            EXPECT_EQ(tolv::IMepDevice::Cast(element) != nullptr, kind == Kind::Device);
            EXPECT_EQ(tolv::IPipeFitting::Cast(element) != nullptr, kind == Kind::Fitting);
            if (kind == Kind::Other) {
                EXPECT_EQ(mep, nullptr);
                EXPECT_TRUE(Near(box->GetMaxPoint() - box->GetMinPoint(), Vector3d(350, 350, 350)));
                continue;
            }
            ASSERT_NE(mep, nullptr);
            // The cast converts to the same base type before the addresses are compared.
            EXPECT_EQ(static_cast<IInstance*>(mep), instance);
            EXPECT_EQ(mep->GetPosition(), expected);
            // Only a level is recorded as the level; on a reference plane the id stays a
            // default-constructed one.
            EXPECT_EQ(mep->GetLevelId(), plane == Plane::Level ? m_level->GetElementId() : ElementId());
            EXPECT_EQ(mep->GetLevelOffset(), 0.0);
            EXPECT_EQ(mep->GetConnectorManager()->GetConnectorCount(),
                      static_cast<int>(family->GetConnectorDefinitions().size()));
        }
    }
}

// Each row spoils one thing and leaves the rest valid, so the warning can be traced to that fault.
TEST_F(OnePointInstanceTest, BadInputMakesNothingAndWarns)
{
    const rask::IFamily* pump = m_families[Kind::Device];
    const struct
    {
        const char* name;
        bool document;
        ElementId familyId;
        std::wstring typeName;
        bool inTransaction;
        std::wstring warning;
    } cases[] = {
        {"no document", false, pump->GetElementId(), L"标准", true, L"document为空"},
        {"a family id that is a level", true, m_level->GetElementId(), L"标准", true, L"族无效"},
        {"an invalid family id", true, ElementId::InvalidID, L"标准", true, L"族无效"},
        {"a type name the family lacks", true, pump->GetElementId(), L"大", true, L"族没有此类型"},
        {"outside a transaction", true, pump->GetElementId(), L"标准", false,
         L"在事务之外创建模型元素被拒绝"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        const std::size_t countBefore = Doc()->GetModelElementCount();
        auto input = IOnePointInstanceInput::Create(c.document ? Doc() : nullptr, m_level->GetElementId(),
                                                    c.familyId, c.typeName);
        // Stays open and uncommitted while the count is checked, so an element made by mistake
        // would still be seen.
        auto transaction = c.inTransaction ? Start(L"放置") : nullptr;
        EXPECT_EQ(IInstance::CreateByOnePoint(*input, true, true), nullptr);
        EXPECT_TRUE(WarnedAbout(c.warning));
        EXPECT_EQ(Doc()->GetModelElementCount(), countBefore);
    }
}

TEST_F(OnePointInstanceTest, APlainInstanceMovesByItsInsertionPointAndTheMoveUndoes)
{
    IInstance* instance =
        Create(Doc(), m_level->GetElementId(), m_families[Kind::Other]->GetElementId(), L"方柱");
    ASSERT_NE(instance, nullptr);
    const rask::IElementPositionPoints* points = instance->GetPositionPoints();
    // A copy, since the points object is read again after the move, the undo and the redo.
    const Vector3d placed = points->GetPoint(0);
    const Vector3d offset(250.0, -40.0, 12.5);
    {
        // The block closes the transaction before the undo below. The NaN move must be refused
        // without spoiling the first one: from (0, 0, 3000) the instance ends at (250, -40,
        // 3012.5).
        auto transaction = Start(L"移动");
        ASSERT_TRUE(tolv::DronMoveUtils::MoveElement(instance, offset, nullptr));
        EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(instance, Vector3d(meptest::kNaN, 0, 0), nullptr));
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_TRUE(Near(points->GetPoint(0), placed + offset));
    EXPECT_TRUE(Near(FirstBox(instance)->GetBox().GetCenter(), placed + offset));
    EXPECT_EQ(Doc()->GetUndoStepNames().back(), L"移动");

    ASSERT_TRUE(Doc()->Undo());
    // Compared exactly: undo must bring back the very value that was there before the move.
    EXPECT_EQ(points->GetPoint(0), placed);
    EXPECT_TRUE(Near(FirstBox(instance)->GetBox().GetCenter(), placed));
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_TRUE(Near(points->GetPoint(0), placed + offset));
    // Outside a transaction it stays.
    EXPECT_FALSE(tolv::DronMoveUtils::MoveElement(instance, offset, nullptr));
    EXPECT_TRUE(Near(points->GetPoint(0), placed + offset));
}
