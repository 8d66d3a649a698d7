/*
 * Checks planes and what a view uses as its work plane: which input makes a plane, how a point is
 * projected onto one, how a reference plane behaves as a recorded element, and which plane and ids
 * the view reports for the element set as its work plane. The plane tests mostly walk a table of
 * named rows, each under SCOPED_TRACE so that a failure tells its row. Elements come from m_scene
 * or from a committed transaction before a lookup by id uses them. The last test covers the order
 * of levels by elevation.
 */
#include "ModelTestSupport.h"
#include "rask/AlgorithmProject.h"
#include "rask/IGraphicsPlane.h"
#include "rask/IModelView.h"
#include "rask/IPlane.h"
#include "rask/IReferencePlane.h"
#include "rask/IUiView.h"
#include "rask/StringUtil.h"
#include "vem/DronModelViewUtil.h"
#include "vem/ILevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using rask::ElementId;
using rask::Interval;
using rask::IPlane;
using rask::OwnerPtr;
using rask::Vector3d;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity is not refused everywhere: as part of an origin it is, as the upper end of a range it
// is accepted.
constexpr double kInf = std::numeric_limits<double>::infinity();

class WorkPlaneTest : public ModelTest
{
protected:
    rask::IModelView* View() const { return m_scene->GetView()->GetModelView(); }
    // Each call commits one step, which lets a single Undo take the plane away again.
    rask::IReferencePlane* AddReferencePlane(const Vector3d& origin, const Vector3d& u, const Vector3d& v)
    {
        auto transaction = Begin(L"参照平面");
        rask::IReferencePlane* plane = rask::IReferencePlane::Create(Doc(), L"参照", origin, u, v);
        // ASSERT_TRUE would not compile here, because it returns without a value.
        EXPECT_TRUE(transaction->Commit());
        return plane;
    }
};

} // namespace

TEST_F(WorkPlaneTest, APlaneNeedsTwoFiniteAxesThatAreNotParallel)
{
    const struct
    {
        const char* name;
        Vector3d origin, x, y;
        Interval u, v;
        bool made;
    } cases[] = {
        {"axes", {1, 2, 3}, {2, 0, 0}, {1, 3, 0}, {}, {}, true},
        {"bounded ranges", {}, {0, 0, 1}, {1, 0, 0}, {-5, 5}, {0, kInf}, true},
        {"zero X", {}, {0, 0, 0}, {0, 1, 0}, {}, {}, false},
        {"zero Y", {}, {1, 0, 0}, {0, 0, 0}, {}, {}, false},
        {"parallel", {}, {1, 1, 0}, {-2, -2, 0}, {}, {}, false},
        {"NaN axis", {}, {1, kNaN, 0}, {0, 1, 0}, {}, {}, false},
        {"infinite origin", {kInf, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, false},
        {"range turned round", {}, {1, 0, 0}, {0, 1, 0}, {2, 1}, {}, false},
        {"NaN range", {}, {1, 0, 0}, {0, 1, 0}, {}, {kNaN, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnerPtr<IPlane> plane = IPlane::Create(c.origin, c.x, c.y, c.u, c.v);
        ASSERT_EQ(plane != nullptr, c.made);
        if (!plane) {
            continue;
        }
        // The axes come back as given, while U and V are unit vectors at right angles. X (2, 0, 0)
        // with Y (1, 3, 0) gives U (1, 0, 0) and V (0, 1, 0), as the part of Y along X drops out.
        EXPECT_EQ(plane->GetOrigin(), c.origin);
        EXPECT_EQ(plane->GetXAxis(), c.x);
        EXPECT_EQ(plane->GetYAxis(), c.y);
        const Vector3d u = plane->GetDirectionU();
        const Vector3d v = plane->GetDirectionV();
        EXPECT_TRUE(u.IsEqual(c.x.Normalized(), 1e-12));
        EXPECT_NEAR(u.Length(), 1.0, 1e-12);
        EXPECT_NEAR(v.Length(), 1.0, 1e-12);
        EXPECT_NEAR(u.Dot(v), 0.0, 1e-12);
        // V lies on the side of the given Y axis.
        EXPECT_GT(v.Dot(c.y), 0.0);
        EXPECT_TRUE(plane->GetNormal().IsEqual(u.Cross(v), 1e-12));
        EXPECT_EQ(plane->GetIntervalU().min, c.u.min);
        EXPECT_EQ(plane->GetIntervalV().max, c.v.max);
    }
}

TEST_F(WorkPlaneTest, ProjectionIsTheFootOfThePerpendicular)
{
    // Leans at 45 degrees through x = 100. The point (100, 5, 50) lies (0, 5, 50) from the origin,
    // which is 50/√2 along the normal. Taking that off removes 25 in x and in z, so the foot is
    // (75, 5, 25).
    const rask::Plane tilted{Vector3d(100, 0, 0), Vector3d(1, 0, 1).Normalized()};
    const struct
    {
        const char* name;
        Vector3d point;
        rask::Plane plane;
        bool projected;
        Vector3d foot;
    } cases[] = {
        {"on the plane", {3, 4, 0}, {}, true, {3, 4, 0}},
        {"above the plane", {3, 4, 250}, {}, true, {3, 4, 0}},
        {"below a raised plane",
         {-7, 2, -10},
         {Vector3d(0, 0, 3000), Vector3d(0, 0, 2)},
         true,
         {-7, 2, 3000}},
        {"tilted", {100, 5, 50}, tilted, true, {75, 5, 25}},
        {"zero normal", {1, 2, 3}, {Vector3d(), Vector3d()}, false, {}},
        {"NaN normal", {1, 2, 3}, {Vector3d(), Vector3d(kNaN, 0, 1)}, false, {}},
        {"NaN point", {kNaN, 2, 3}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both results start out valid, so a refused projection has to make them invalid itself
        // instead of leaving them as they were.
        rask::Vector2d uv(1, 1);
        Vector3d foot(1, 1, 1);
        // The normal need not have unit length: the raised plane has one of length 2, and its foot
        // still has to land at z = 3000.
        EXPECT_EQ(rask::AlgorithmProject::Project(c.point, c.plane, uv, foot), c.projected);
        if (!c.projected) {
            EXPECT_FALSE(foot.IsValid());
            EXPECT_FALSE(uv.IsValid());
            continue;
        }
        EXPECT_TRUE(foot.IsEqual(c.foot, 1e-9)) << rask::StringUtil::ToString(foot.ToWString());
        // uv are the foot's coordinates in the plane's own axes.
        const rask::Coordinate3d axes(c.plane.origin, c.plane.normal);
        // Going back from uv to a world point keeps the test independent of which two axes
        // Coordinate3d chooses for a normal.
        EXPECT_TRUE(axes.GetWorldPoint(Vector3d(uv.X(), uv.Y(), 0)).IsEqual(c.foot, 1e-9));
    }
}

TEST_F(WorkPlaneTest, AReferencePlaneIsARecordedElementWithItsPlane)
{
    // The axes are valid here, so null comes from the missing transaction alone.
    EXPECT_EQ(rask::IReferencePlane::Create(Doc(), L"事务外", Vector3d(), Vector3d::UnitX, Vector3d::UnitY),
              nullptr);
    const std::vector<std::wstring> before = Content();
    {
        auto transaction = Begin(L"无效参照平面");
        const struct
        {
            const char* name;
            Vector3d u, v;
        } refused[] = {{"zero", {0, 0, 0}, {0, 1, 0}},
                       {"parallel", {1, 0, 0}, {3, 0, 0}},
                       {"NaN", {kNaN, 0, 0}, {0, 1, 0}}};
        for (const auto& c : refused) {
            SCOPED_TRACE(c.name);
            // A transaction is open this time, so null comes from the axes. The block ends without
            // a commit, and the content must be as before.
            EXPECT_EQ(rask::IReferencePlane::Create(Doc(), L"无效", Vector3d(), c.u, c.v), nullptr);
        }
    }
    EXPECT_EQ(Content(), before);

    rask::IReferencePlane* plane =
        AddReferencePlane(Vector3d(0, 0, 500), Vector3d(2, 0, 0), Vector3d(0, 1, 1));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetBasicInformation()->GetCategoryUid(),
              rask::BuiltInCategoryUniIdentities::BICU_REFERENCE_PLANE);
    EXPECT_EQ(plane->GetElementModelShape()->GetGraphicsElementShape(), nullptr);
    // Cast tells the kinds apart: a generic element gives null.
    EXPECT_EQ(rask::IReferencePlane::Cast(static_cast<rask::IElement*>(m_elements.front())), nullptr);
    const OwnerPtr<IPlane> geometry = plane->GetPlane();
    ASSERT_NE(geometry, nullptr);
    EXPECT_TRUE(geometry->GetIntervalU().IsInfinite());
    EXPECT_TRUE(geometry->GetIntervalV().IsInfinite());
    // U is (1, 0, 0) and V points along (0, 1, 1); their cross product points along (0, -1, 1).
    EXPECT_TRUE(geometry->GetNormal().IsEqual(Vector3d(0, -1, 1).Normalized(), 1e-12));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), before);
}

TEST_F(WorkPlaneTest, TheViewsWorkPlaneFollowsItsWorkPlaneElement)
{
    const ElementId level = m_scene->AddLevel(L"L2", 3000.0)->GetElementId();
    const ElementId gone = m_scene->AddLevel(L"临时", -1000.0)->GetElementId();
    const ElementId reference =
        AddReferencePlane(Vector3d(10, 20, 30), Vector3d(1, 1, 0), Vector3d(0, 0, 1))->GetElementId();
    {
        auto transaction = Begin(L"删除");
        // Leaves an id that once named a level and now names nothing, for the row that expects no
        // plane.
        ASSERT_TRUE(Doc()->DeleteElement(gone));
        // The view's own plane, through z = 120 with normal Y. It shows in the row with InvalidID;
        // a level or reference plane takes its place while set.
        ASSERT_TRUE(View()->SetWorkPlane(Vector3d(0, 0, 120), Vector3d(0, 1, 0)));
        ASSERT_TRUE(transaction->Commit());
    }
    const struct
    {
        const char* name;
        ElementId workPlane;
        bool made;
        Vector3d origin, u, v;
    } cases[] = {
        {"level", level, true, {0, 0, 3000}, {1, 0, 0}, {0, 1, 0}},
        {"reference plane", reference, true, {10, 20, 30}, Vector3d(1, 1, 0).Normalized(), {0, 0, 1}},
        {"no element: the view's own plane",
         ElementId::InvalidID,
         true,
         {0, 0, 120},
         rask::Coordinate3d(Vector3d(), Vector3d::UnitY).GetX(),
         rask::Coordinate3d(Vector3d(), Vector3d::UnitY).GetY()},
        {"an id that names nothing", gone, false, {}, {}, {}},
        {"an element of another kind", m_elements.front()->GetElementId(), false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows run in turn on one view, so each also shows that nothing is left of the work
        // plane set before it. An unusable id gives no plane at all and does not fall back on the
        // view's own.
        ASSERT_TRUE(m_scene->SetWorkPlane(c.workPlane));
        const OwnerPtr<IPlane> plane = View()->GetWorkPlane();
        ASSERT_EQ(plane != nullptr, c.made);
        if (plane) {
            EXPECT_TRUE(plane->GetOrigin().IsEqual(c.origin, 1e-12));
            EXPECT_TRUE(plane->GetDirectionU().IsEqual(c.u, 1e-12));
            EXPECT_TRUE(plane->GetDirectionV().IsEqual(c.v, 1e-12));
            EXPECT_TRUE(plane->GetIntervalU().IsInfinite());
        }
        // The kind of the element decides which of the two ids is set. For the level only this one
        // is, for the reference plane only the next, and in the other rows both are empty.
        EXPECT_EQ(vem::DronModelViewUtil::GetWorkLevelId(View()), c.workPlane == level ? level : ElementId());
        EXPECT_EQ(vem::DronModelViewUtil::GetReferencePlaneIdOfWorkPlane(View()),
                  c.workPlane == reference ? reference : ElementId());
    }
    EXPECT_EQ(vem::DronModelViewUtil::GetWorkLevelId(nullptr), ElementId());
    EXPECT_EQ(vem::DronModelViewUtil::GetReferencePlaneIdOfWorkPlane(nullptr), ElementId());
}

TEST_F(WorkPlaneTest, LevelsFromLowToHighBreakTiesByIdAndTheLowestIsTheFirst)
{
    // No level has been added yet, and the answer is the same empty id as for a null document.
    EXPECT_EQ(vem::DronModelViewUtil::GetLowestLevelId(Doc()), ElementId());
    EXPECT_EQ(vem::DronModelViewUtil::GetLowestLevelId(nullptr), ElementId());
    EXPECT_TRUE(vem::LevelUtils::GetLevelsFromLowToHigh(nullptr).empty());
    const ElementId high = m_scene->AddLevel(L"高", 6000.0)->GetElementId();
    const ElementId tieFirst = m_scene->AddLevel(L"甲", -300.0)->GetElementId();
    const ElementId middle = m_scene->AddLevel(L"中", 0.0)->GetElementId();
    const ElementId tieSecond = m_scene->AddLevel(L"乙", -300.0)->GetElementId();
    // The first of the tie moves up and back, so that an order kept from before would differ from id order.
    for (const double elevation : {7000.0, -300.0}) {
        auto transaction = Begin(L"标高");
        // At 7000 the level stands above the one at 6000, so it really leaves the tie before it
        // comes back to -300.
        ASSERT_TRUE(vem::ILevel::Cast(Doc()->GetElement(tieFirst))->SetElevation(elevation));
        ASSERT_TRUE(transaction->Commit());
    }
    std::vector<ElementId> order;
    for (const vem::ILevel* level : vem::LevelUtils::GetLevelsFromLowToHigh(Doc())) {
        order.push_back(level->GetElementId());
    }
    // By elevation: -300, -300, 0, 6000. The id settles the tie, and GetLowestLevelId has to agree
    // with the first entry.
    EXPECT_EQ(order, (std::vector<ElementId>{tieFirst, tieSecond, middle, high}));
    EXPECT_EQ(vem::DronModelViewUtil::GetLowestLevelId(Doc()), tieFirst);
}
