#include "PickTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/ILinkDocumentType.h"
#include "rask/Matrix4d.h"
#include "tolv/IPipe.h"

#include <algorithm>
#include <random>
#include <set>

using picktest::PickTest;
using rask::ElementId;
using rask::Vector3d;

namespace {

const rask::UniIdentity& Generic()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

rask::OwnerPtr<rask::IGraphicsElementShape> BoxAt(const Vector3d& centre, double half = 200.0)
{
    auto shape = rask::IGraphicsElementShape::Create();
    shape->AddChild(
        rask::IGraphicsBox::Create(centre - Vector3d(half, half, 0), centre + Vector3d(half, half, 100)));
    return shape;
}

const Vector3d kA(0, 0, 0);
const Vector3d kB(3000, 0, 0);

} // namespace

// Every pick goes through the document's box index: each way an element comes, goes or changes its shape
// must reach it.
class PickIndexTest : public PickTest
{
public:
    using PickTest::Doc;
    using PickTest::m_scene;
    // A transaction a case leaves open for the picks; rolled back at the end.
    rask::OwnerPtr<rask::IUserTransaction> m_open;

    bool PickedAt(const Vector3d& world, const ElementId& id) const
    {
        const std::vector<ElementId> ids = ElementsOf(*PickAt(world));
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    rask::OwnerPtr<rask::IUserTransaction> Start() const
    {
        return rask::IUserTransaction::Create(Doc(), L"改");
    }
    ElementId AddBox(const Vector3d& centre) const
    {
        auto transaction = Start();
        rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"盒", Generic());
        element->GetModelShape()->SetGraphicsElementShape(BoxAt(centre));
        EXPECT_TRUE(transaction->Commit());
        return element->GetElementId();
    }
    bool MoveShape(const ElementId& id, const Vector3d& centre) const
    {
        return Doc()->GetElement(id)->GetModelShape()->SetGraphicsElementShape(BoxAt(centre));
    }
    // A linked model with one box around the origin, loaded, and one placed copy of it.
    ElementId AddLinkElement(ElementId* linkTypeId) const
    {
        const std::wstring path = TempFile(L"链接.vem");
        {
            rask::testing::SceneBuilder model(L"被链接");
            model.AddBoxElement(L"甲", Generic(), Vector3d(-200, -200, 0), Vector3d(200, 200, 100));
            std::wstring error;
            EXPECT_TRUE(rask::IDocumentManager::Get()->SaveDocument(model.GetDocument(), path, error));
            rask::IDocumentManager::Get()->CloseDocument(model.GetDocument());
        }
        auto transaction = Start();
        rask::ILinkDocumentType* type = rask::ILinkDocumentType::Create(Doc(), path, -1, L"", true);
        EXPECT_EQ(type->Load(), rask::ILinkDocumentType::Loaded);
        rask::ILinkDocumentElement* element = rask::ILinkDocumentElement::Create(Doc(), type->GetElementId());
        EXPECT_TRUE(transaction->Commit());
        *linkTypeId = type->GetElementId();
        return element->GetElementId();
    }
};

struct IndexCase
{
    const char* name;
    // Builds the subject, takes the step and returns the subject's id.
    std::function<ElementId(PickIndexTest&)> run;
    bool atA;
    bool atB;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickIndexPathTest : public PickIndexTest, public ::testing::WithParamInterface<IndexCase>
{};

TEST_P(PickIndexPathTest, PicksFollowTheStep)
{
    const IndexCase& c = GetParam();
    // Many other elements, so that the index is a tree of some depth.
    for (int i = 0; i < 64; ++i) {
        AddBox(Vector3d(-6000.0 + 500.0 * (i % 8), 6000.0 - 500.0 * (i / 8), 0));
    }
    const ElementId id = c.run(*this);
    EXPECT_EQ(PickedAt(kA, id), c.atA);
    EXPECT_EQ(PickedAt(kB, id), c.atB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickIndexPathTest,
    ::testing::Values(
        IndexCase{"CreatedInAnOpenTransaction",
                  [](PickIndexTest& t) {
                      t.m_open = t.Start();
                      rask::IGenericElement* element =
                          rask::IGenericElement::Create(t.Doc(), L"盒", Generic());
                      element->GetModelShape()->SetGraphicsElementShape(BoxAt(kA));
                      return element->GetElementId();
                  },
                  true, false},
        IndexCase{"CreationRolledBack",
                  [](PickIndexTest& t) {
                      auto transaction = t.Start();
                      rask::IGenericElement* element =
                          rask::IGenericElement::Create(t.Doc(), L"盒", Generic());
                      element->GetModelShape()->SetGraphicsElementShape(BoxAt(kA));
                      const ElementId id = element->GetElementId();
                      EXPECT_TRUE(transaction->Rollback());
                      return id;
                  },
                  false, false},
        IndexCase{"CreationUndone",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      EXPECT_TRUE(t.Doc()->Undo());
                      return id;
                  },
                  false, false},
        IndexCase{"CreationRedone",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      EXPECT_TRUE(t.Doc()->Undo());
                      EXPECT_TRUE(t.Doc()->Redo());
                      return id;
                  },
                  true, false},
        IndexCase{"Deleted",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.Doc()->DeleteElement(id));
                      EXPECT_TRUE(transaction->Commit());
                      return id;
                  },
                  false, false},
        IndexCase{"DeletionRolledBack",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.Doc()->DeleteElement(id));
                      EXPECT_TRUE(transaction->Rollback());
                      return id;
                  },
                  true, false},
        IndexCase{"DeletionUndone",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.Doc()->DeleteElement(id));
                      EXPECT_TRUE(transaction->Commit());
                      EXPECT_TRUE(t.Doc()->Undo());
                      return id;
                  },
                  true, false},
        IndexCase{"ShapeChanged",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.MoveShape(id, kB));
                      EXPECT_TRUE(transaction->Commit());
                      return id;
                  },
                  false, true},
        IndexCase{"ShapeChangeRolledBack",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.MoveShape(id, kB));
                      EXPECT_TRUE(transaction->Rollback());
                      return id;
                  },
                  true, false},
        IndexCase{"ShapeChangeUndone",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.MoveShape(id, kB));
                      EXPECT_TRUE(transaction->Commit());
                      EXPECT_TRUE(t.Doc()->Undo());
                      return id;
                  },
                  true, false},
        IndexCase{"ShapeChangeRedone",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.MoveShape(id, kB));
                      EXPECT_TRUE(transaction->Commit());
                      EXPECT_TRUE(t.Doc()->Undo());
                      EXPECT_TRUE(t.Doc()->Redo());
                      return id;
                  },
                  false, true},
        IndexCase{"ShapeRemoved",
                  [](PickIndexTest& t) {
                      const ElementId id = t.AddBox(kA);
                      auto transaction = t.Start();
                      EXPECT_TRUE(t.Doc()->GetElement(id)->GetModelShape()->SetGraphicsElementShape({}));
                      EXPECT_TRUE(transaction->Commit());
                      return id;
                  },
                  false, false},
        IndexCase{"PipeRegeneratedAtNewEnds",
                  [](PickIndexTest& t) {
                      tolv::IPipe* pipe =
                          t.m_scene->AddPipe(kA - Vector3d(500, 0, 0), kA + Vector3d(500, 0, 0));
                      auto transaction = t.Start();
                      EXPECT_TRUE(pipe->SetEndPoints(kB - Vector3d(500, 0, 0), kB + Vector3d(500, 0, 0)));
                      EXPECT_TRUE(transaction->Commit());
                      return pipe->GetElementId();
                  },
                  false, true},
        IndexCase{"PipeEndsRolledBack",
                  [](PickIndexTest& t) {
                      tolv::IPipe* pipe =
                          t.m_scene->AddPipe(kA - Vector3d(500, 0, 0), kA + Vector3d(500, 0, 0));
                      auto transaction = t.Start();
                      EXPECT_TRUE(pipe->SetEndPoints(kB - Vector3d(500, 0, 0), kB + Vector3d(500, 0, 0)));
                      EXPECT_TRUE(transaction->Rollback());
                      return pipe->GetElementId();
                  },
                  true, false},
        IndexCase{"LinkElementPlaced",
                  [](PickIndexTest& t) {
                      ElementId type;
                      return t.AddLinkElement(&type);
                  },
                  true, false},
        IndexCase{"LinkElementMoved",
                  [](PickIndexTest& t) {
                      ElementId type;
                      const ElementId id = t.AddLinkElement(&type);
                      auto transaction = t.Start();
                      rask::Matrix4d transform;
                      transform.MakeTranslate(kB - kA);
                      EXPECT_TRUE(
                          rask::ILinkDocumentElement::Cast(t.Doc()->GetElement(id))->SetTransform(transform));
                      EXPECT_TRUE(transaction->Commit());
                      return id;
                  },
                  false, true},
        // The link element's box is derived by regeneration when its link is unloaded and loaded.
        IndexCase{"LinkUnloaded",
                  [](PickIndexTest& t) {
                      ElementId type;
                      const ElementId id = t.AddLinkElement(&type);
                      auto transaction = t.Start();
                      EXPECT_TRUE(rask::ILinkDocumentType::Cast(t.Doc()->GetElement(type))->Unload());
                      EXPECT_TRUE(transaction->Commit());
                      return id;
                  },
                  false, false},
        IndexCase{"LinkUnloadUndone",
                  [](PickIndexTest& t) {
                      ElementId type;
                      const ElementId id = t.AddLinkElement(&type);
                      auto transaction = t.Start();
                      EXPECT_TRUE(rask::ILinkDocumentType::Cast(t.Doc()->GetElement(type))->Unload());
                      EXPECT_TRUE(transaction->Commit());
                      EXPECT_TRUE(t.Doc()->Undo());
                      return id;
                  },
                  true, false}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// Random creations, moves, deletions, undos and redos: a pick finds every element whose footprint holds the
// point and none farther than the reach from it.
TEST_F(PickIndexTest, ManyRandomStepsKeepPicksTrue)
{
    std::mt19937 random(20261226);
    std::uniform_real_distribution<double> coordinate(-3500.0, 3500.0);
    std::vector<ElementId> ids;
    {
        auto transaction = Start();
        for (int i = 0; i < 400; ++i) {
            rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"盒", Generic());
            element->GetModelShape()->SetGraphicsElementShape(
                BoxAt(Vector3d(coordinate(random), coordinate(random), 0), 50.0 + i % 7 * 40.0));
            ids.push_back(element->GetElementId());
        }
        ASSERT_TRUE(transaction->Commit());
    }
    for (int step = 0; step < 300; ++step) {
        const ElementId id = ids[random() % ids.size()];
        switch (random() % 5) {
        case 0:
        case 1:
            if (Doc()->GetElement(id)) {
                auto transaction = Start();
                MoveShape(id, Vector3d(coordinate(random), coordinate(random), 0));
                transaction->Commit();
            }
            break;
        case 2:
            if (Doc()->GetElement(id)) {
                auto transaction = Start();
                Doc()->DeleteElement(id);
                transaction->Commit();
            }
            break;
        case 3:
            Doc()->Undo();
            break;
        default:
            Doc()->Redo();
            break;
        }
    }
    // 6 pixels at 10 model units each.
    const double reach = 60.0;
    for (int probe = 0; probe < 200; ++probe) {
        const Vector3d point(coordinate(random), coordinate(random), 0);
        const std::vector<ElementId> picked = ElementsOf(*PickAt(point));
        const std::set<ElementId> found(picked.begin(), picked.end());
        for (const ElementId& id : ids) {
            const rask::IElement* element = Doc()->GetElement(id);
            if (!element) {
                EXPECT_EQ(found.count(id), 0u);
                continue;
            }
            const rask::Box3d box = element->GetModelShape()->GetGraphicsElementShape()->GetBox();
            const double dx =
                std::max({box.GetMinPoint().X() - point.X(), point.X() - box.GetMaxPoint().X(), 0.0});
            const double dy =
                std::max({box.GetMinPoint().Y() - point.Y(), point.Y() - box.GetMaxPoint().Y(), 0.0});
            if (dx == 0.0 && dy == 0.0) {
                EXPECT_EQ(found.count(id), 1u) << "an element under the point was not picked";
            } else if (dx > reach || dy > reach) {
                EXPECT_EQ(found.count(id), 0u) << "an element out of reach was picked";
            }
        }
    }
}
