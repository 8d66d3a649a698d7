/*
 * Checks that point picks keep up with a changing document, from two sides. The parameterised
 * suite takes one element, applies one change inside a transaction, ends that transaction in a
 * chosen way and then picks at two fixed points. The random test runs a long mix of moves,
 * deletions, undos and redos, then compares picks at random points with boxes read straight from
 * the elements. Both share the fixture's helpers, which build elements in committed transactions
 * and turn a pick result into element ids.
 */
#include "PickTestSupport.h"

#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IGraphicsNode.h"
#include "rask/ILinkDocumentType.h"
#include "rask/Matrix4d.h"
#include "tolv/IPipe.h"

#include <algorithm>
#include <random>
#include <set>

using picktest::Generic;
using picktest::PickTest;
using rask::ElementId;
using rask::Vector3d;

namespace {

// The position is built into the box itself, so an element is moved by giving it a new shape. With
// the default half size, a centre of (3000, 0, 0) gives X 2800 to 3200, Y -200 to 200 and Z 0 to
// 100.
rask::OwnerPtr<rask::IGraphicsElementShape> BoxAt(const Vector3d& centre, double half = 200.0)
{
    auto shape = rask::IGraphicsElementShape::Create();
    shape->AddChild(
        rask::IGraphicsBox::Create(centre - Vector3d(half, half, 0), centre + Vector3d(half, half, 100)));
    return shape;
}

// The two probe points lie 3000 units apart. A default box on one ends 2800 units short of the
// other, so a pick at one point cannot reach a subject standing at the other.
const Vector3d kA(0, 0, 0);
const Vector3d kB(3000, 0, 0);

} // namespace

// Every pick goes through the document's box index: each way an element comes, goes or changes its shape
// must reach it.
class PickIndexTest : public PickTest
{
protected:
    bool PickedAt(const Vector3d& world, const ElementId& id) const
    {
        // The temporary pick result lives until the end of this statement, which is long enough
        // because ElementsOf returns its own list of ids.
        const std::vector<ElementId> ids = ElementsOf(*PickAt(world));
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    rask::OwnerPtr<rask::IUserTransaction> Start() const
    {
        return rask::IUserTransaction::Create(Doc(), L"改");
    }
    // Commits its own transaction, so it must be called with none open, and a later Undo in a test
    // takes back the step under test and not this setup.
    ElementId AddBox(const Vector3d& centre) const
    {
        auto transaction = Start();
        rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"盒", Generic());
        element->GetModelShape()->SetGraphicsElementShape(BoxAt(centre));
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so cannot be
        // used in a function that returns an id.
        EXPECT_TRUE(transaction->Commit());
        return element->GetElementId();
    }
    // Needs an open transaction and an existing element. The new box has the default half size of
    // 200, whatever size the old one had.
    bool MoveShape(const ElementId& id, const Vector3d& centre) const
    {
        return Doc()->GetElement(id)->GetModelShape()->SetGraphicsElementShape(BoxAt(centre));
    }
    // A linked model with one box around the origin, loaded, and one placed copy of it.
    ElementId AddLinkElement(ElementId* linkTypeId) const
    {
        const std::wstring path = TempFile(L"链接.vem");
        {
            // The inner scope ends the builder once its document is saved and closed, so the link
            // below is loaded from the file.
            rask::testing::SceneBuilder model(L"被链接");
            model.AddBoxElement(L"甲", Generic(), Vector3d(-200, -200, 0), Vector3d(200, 200, 100));
            std::wstring error;
            EXPECT_TRUE(rask::IDocumentManager::Get()->SaveDocument(model.GetDocument(), path, error));
            rask::IDocumentManager::Get()->CloseDocument(model.GetDocument());
        }
        auto transaction = Start();
        // Two elements come out of this: the type, which holds the link and can be unloaded, and
        // the placed element, which is the one picks report. The caller gets the first through the
        // pointer and the second as the result.
        rask::ILinkDocumentType* type = rask::ILinkDocumentType::Create(Doc(), path, -1, L"", true);
        EXPECT_EQ(type->Load(), rask::ILinkDocumentType::Loaded);
        rask::ILinkDocumentElement* element = rask::ILinkDocumentElement::Create(Doc(), type->GetElementId());
        EXPECT_TRUE(transaction->Commit());
        *linkTypeId = type->GetElementId();
        return element->GetElementId();
    }
};

namespace picktest {

// What a case changes, and how its transaction ends.
enum class Subject
{
    Box,
    Pipe,
    LinkElement
};
enum class Change
{
    // The subject is created in the transaction.
    Create,
    Delete,
    // Shape, end points or placement to B.
    MoveToB,
    DropShape,
    UnloadLink
};
enum class Ending
{
    LeftOpen,
    Rollback,
    Commit,
    Undo,
    Redo
};

// One row of the suite; atA and atB say whether a pick at kA and at kB must find the subject at
// the end. It lives in picktest so that argument-dependent lookup finds the printing operator
// there. The name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
struct IndexCase
{
    const char* name;
    Subject subject;
    Change change;
    Ending ending;
    bool atA;
    bool atB;
};

} // namespace picktest

using picktest::Change;
using picktest::Ending;
using picktest::IndexCase;
using picktest::Subject;

// The base fixture is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PickIndexPathTest : public PickIndexTest, public ::testing::WithParamInterface<IndexCase>
{
protected:
    ElementId AddSubject(Subject subject)
    {
        switch (subject) {
        case Subject::Box:
            return AddBox(kA);
        case Subject::Pipe:
            // The pipe runs 500 units to either side along X, so its middle lies on the probe
            // point. MoveToB keeps the same length around kB.
            return m_scene->AddPipe(kA - Vector3d(500, 0, 0), kA + Vector3d(500, 0, 0))->GetElementId();
        case Subject::LinkElement:
            return AddLinkElement(&m_linkType);
        }
        return ElementId();
    }
    // Inside an open transaction.
    bool MoveToB(Subject subject, const ElementId& id)
    {
        rask::IElement* element = Doc()->GetElement(id);
        switch (subject) {
        case Subject::Box:
            return MoveShape(id, kB);
        case Subject::Pipe:
            return tolv::IPipe::Cast(element)->SetEndPoints(kB - Vector3d(500, 0, 0),
                                                            kB + Vector3d(500, 0, 0));
        case Subject::LinkElement: {
            rask::Matrix4d transform;
            // The linked box is modelled around the origin, so a shift of (3000, 0, 0) puts it at
            // X 2800 to 3200, over kB.
            transform.MakeTranslate(kB - kA);
            return rask::ILinkDocumentElement::Cast(element)->SetTransform(transform);
        }
        }
        return false;
    }

    // Set only when the subject is a link element, so UnloadLink works with that subject alone.
    ElementId m_linkType;
};

TEST_P(PickIndexPathTest, PicksFollowTheStep)
{
    const IndexCase& c = GetParam();
    // Many other elements, so that the index is a tree of some depth.
    for (int i = 0; i < 64; ++i) {
        // Fills an 8 by 8 grid with centres from (-6000, 6000) to (-2500, 2500). The nearest box
        // ends at X -2300 and Y 2300, so none of them reaches kA or kB.
        AddBox(Vector3d(-6000.0 + 500.0 * (i % 8), 6000.0 - 500.0 * (i / 8), 0));
    }
    // The subject is committed before the transaction under test opens, so a rollback or an undo
    // brings back a document that still holds it. For Create there is no subject yet and the id is
    // filled in below.
    ElementId id = c.change == Change::Create ? ElementId() : AddSubject(c.subject);
    rask::OwnerPtr<rask::IUserTransaction> transaction = Start();
    switch (c.change) {
    case Change::Create: {
        // Creates a box whatever the subject says, so Create rows are to be paired with
        // Subject::Box.
        rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"盒", Generic());
        ASSERT_TRUE(element->GetModelShape()->SetGraphicsElementShape(BoxAt(kA)));
        id = element->GetElementId();
        break;
    }
    case Change::Delete:
        ASSERT_TRUE(Doc()->DeleteElement(id));
        break;
    case Change::MoveToB:
        ASSERT_TRUE(MoveToB(c.subject, id));
        break;
    case Change::DropShape:
        // An empty pointer takes the shape away while the element stays in the document, so this
        // differs from Delete: the id is still valid but there is nothing to pick.
        ASSERT_TRUE(Doc()->GetElement(id)->GetModelShape()->SetGraphicsElementShape({}));
        break;
    case Change::UnloadLink:
        // The link element's box is derived by regeneration when its link is unloaded and loaded again.
        {
            std::wstring error;
            ASSERT_TRUE(rask::ILinkDocumentType::Cast(Doc()->GetElement(m_linkType))->Unload(error));
        }
        break;
    }
    // LeftOpen matches neither branch, so its picks run while the transaction is still open and
    // must already see the change.
    if (c.ending == Ending::Rollback) {
        ASSERT_TRUE(transaction->Rollback());
    } else if (c.ending != Ending::LeftOpen) {
        ASSERT_TRUE(transaction->Commit());
        if (c.ending == Ending::Undo || c.ending == Ending::Redo) {
            ASSERT_TRUE(Doc()->Undo());
        }
        // Redo has gone through Commit and Undo first, so the change is applied, taken back and
        // applied again before the picks.
        if (c.ending == Ending::Redo) {
            ASSERT_TRUE(Doc()->Redo());
        }
    }
    // Both points are checked in each case: an entry left behind at the old place fails one check,
    // a missing entry at the new place the other.
    EXPECT_EQ(PickedAt(kA, id), c.atA);
    EXPECT_EQ(PickedAt(kB, id), c.atB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickIndexPathTest,
    ::testing::Values(
        IndexCase{"CreatedInAnOpenTransaction", Subject::Box, Change::Create, Ending::LeftOpen, true, false},
        IndexCase{"CreationRolledBack", Subject::Box, Change::Create, Ending::Rollback, false, false},
        IndexCase{"CreationUndone", Subject::Box, Change::Create, Ending::Undo, false, false},
        IndexCase{"CreationRedone", Subject::Box, Change::Create, Ending::Redo, true, false},
        IndexCase{"Deleted", Subject::Box, Change::Delete, Ending::Commit, false, false},
        IndexCase{"DeletionRolledBack", Subject::Box, Change::Delete, Ending::Rollback, true, false},
        IndexCase{"DeletionUndone", Subject::Box, Change::Delete, Ending::Undo, true, false},
        IndexCase{"DeletionRedone", Subject::Pipe, Change::Delete, Ending::Redo, false, false},
        IndexCase{"ShapeChanged", Subject::Box, Change::MoveToB, Ending::Commit, false, true},
        IndexCase{"ShapeChangeRolledBack", Subject::Box, Change::MoveToB, Ending::Rollback, true, false},
        IndexCase{"ShapeChangeUndone", Subject::Box, Change::MoveToB, Ending::Undo, true, false},
        IndexCase{"ShapeChangeRedone", Subject::Box, Change::MoveToB, Ending::Redo, false, true},
        IndexCase{"ShapeDropped", Subject::Box, Change::DropShape, Ending::Commit, false, false},
        IndexCase{"PipeRegeneratedAtNewEnds", Subject::Pipe, Change::MoveToB, Ending::Commit, false, true},
        IndexCase{"PipeEndsRolledBack", Subject::Pipe, Change::MoveToB, Ending::Rollback, true, false},
        IndexCase{"PipeEndsUndone", Subject::Pipe, Change::MoveToB, Ending::Undo, true, false},
        IndexCase{"LinkElementMoveRolledBack", Subject::LinkElement, Change::MoveToB, Ending::Rollback, true,
                  false},
        IndexCase{"LinkElementMoved", Subject::LinkElement, Change::MoveToB, Ending::Commit, false, true},
        IndexCase{"LinkUnloaded", Subject::LinkElement, Change::UnloadLink, Ending::Commit, false, false},
        IndexCase{"LinkUnloadUndone", Subject::LinkElement, Change::UnloadLink, Ending::Undo, true, false},
        IndexCase{"LinkUnloadRedone", Subject::LinkElement, Change::UnloadLink, Ending::Redo, false, false}),
    picktest::CaseName<IndexCase>);

// Random creations, moves, deletions, undos and redos: a pick finds every element whose footprint holds the
// point and none farther than the reach from it.
TEST_F(PickIndexTest, ManyRandomStepsKeepPicksTrue)
{
    // A fixed seed gives the same generator output on each run, so a failure can be repeated.
    // Adding or removing a draw shifts all the later steps.
    std::mt19937 random(20261226);
    std::uniform_real_distribution<double> coordinate(-3500.0, 3500.0);
    std::vector<ElementId> ids;
    {
        auto transaction = Start();
        for (int i = 0; i < 400; ++i) {
            rask::IGenericElement* element = rask::IGenericElement::Create(Doc(), L"盒", Generic());
            // Half sizes cycle through 50, 90, 130 and so on up to 290, so small and large
            // footprints overlap.
            element->GetModelShape()->SetGraphicsElementShape(
                BoxAt(Vector3d(coordinate(random), coordinate(random), 0), 50.0 + i % 7 * 40.0));
            ids.push_back(element->GetElementId());
        }
        ASSERT_TRUE(transaction->Commit());
    }
    for (int step = 0; step < 300; ++step) {
        // Deleted ids stay in the list because an undo can bring their elements back. That is why
        // moves and deletions first check that the element exists at the moment.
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
            // The results of Undo and Redo are ignored, since a random order can ask for one when
            // there is nothing to undo or redo.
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
            // An element that is gone at the end has no box to compare, but its id must not turn
            // up in a pick.
            if (!element) {
                EXPECT_EQ(found.count(id), 0u);
                continue;
            }
            const rask::Box3d box = element->GetModelShape()->GetGraphicsElementShape()->GetBox();
            // Distance from the point to the box along X, zero inside it or on its edge. For a box
            // from -200 to 200 and a point at 250 the terms are -450, 50 and 0, which gives 50.
            const double dx =
                std::max({box.GetMinPoint().X() - point.X(), point.X() - box.GetMaxPoint().X(), 0.0});
            const double dy =
                std::max({box.GetMinPoint().Y() - point.Y(), point.Y() - box.GetMaxPoint().Y(), 0.0});
            // The exact comparison is sound because max returns the literal 0.0 when the point
            // lies within the box's range.
            if (dx == 0.0 && dy == 0.0) {
                // Points outside the box but within reach on both axes, such as dx 50 and dy 0,
                // are left unchecked, so the test does not fix how the tolerance treats the rim.
                EXPECT_EQ(found.count(id), 1u) << "an element under the point was not picked";
            } else if (dx > reach || dy > reach) {
                EXPECT_EQ(found.count(id), 0u) << "an element out of reach was picked";
            }
        }
    }
}
