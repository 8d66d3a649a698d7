/*
 * Tests joining a fitting or a device to a pipe at a given position, and linking and unlinking
 * connectors directly. The fixture builds a straight pipe 4000 long and a free fitting beside it;
 * a test then opens a transaction, joins them and reads the result back through the connectors. A
 * position inside the pipe splits it around the fitting, while one at or past an end links that
 * end and leaves the pipe whole. Descriptions of the document taken before and after show that
 * undo, redo, rollback and refused calls leave the expected state.
 */
#include "MepTestSupport.h"

#include "rask/IFamily.h"
#include "tolv/IMepInstance.h"
#include "tolv/MepInstanceInput.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "vem/ILevel.h"

using meptest::DescribeMep;
using meptest::Linked;
using meptest::MepTest;
using meptest::Near;
using meptest::Pipes;
using rask::ElementId;
using rask::Vector3d;
using tolv::IConnector;
using tolv::IMepInstance;
using tolv::IPipe;
using tolv::MepCurveConnectionUtils;
using Category = tolv::TolvCategoryUniIdentities;

namespace {

// Makes no checks of its own, so the element passed in must not be null. For the pipes here, index
// 0 is the start and index 1 the end.
IConnector* ConnectorOf(const tolv::IMepElement* element, int index)
{
    return element->GetConnectorManager()->GetConnector(index);
}

// SetUp runs again for each test, so m_pipe and m_fitting point to elements made for that test
// alone, even if the test splits or deletes them.
class MepConnectionTest : public MepTest
{
protected:
    // The level and the coupling type must exist before Place, which puts their ids into the
    // input. A failed ASSERT here keeps the test body from running, which matters because the
    // bodies dereference the pipe and the fitting unchecked.
    void SetUp() override
    {
        MepTest::SetUp();
        m_level = m_scene->AddLevel(L"F1", 0.0)->GetElementId();
        rask::IFamily* coupling = m_scene->AddFamily(L"直接", Category::BICU_PIPE_FITTING, {L"DN100"});
        m_type = coupling->GetInstanceTypes().front()->GetElementId();
        m_pipe = m_scene->AddPipe(Vector3d(0.0, 0.0, 0.0), Vector3d(4000.0, 0.0, 0.0), 100.0, m_level);
        ASSERT_NE(m_pipe, nullptr);
        // The fitting starts 700 off the pipe's axis, so a join has to move it and a refused or
        // rolled back join shows in its position.
        m_fitting = Place(Vector3d(500.0, 700.0, 0.0));
        ASSERT_NE(m_fitting, nullptr);
    }

    // A committed fitting away from every pipe; the undo history starts after it.
    IMepInstance* Place(const Vector3d& at)
    {
        auto transaction = Start(L"放置管件");
        tolv::PipeFittingInput input;
        input.Document = Doc();
        input.InstanceTypeId = m_type;
        input.LevelId = m_level;
        input.CategoryUid = Category::BICU_PIPE_FITTING;
        input.Position = at;
        IMepInstance* fitting = tolv::TolvFamilyUtils::CreateTolvInstance(input);
        if (!fitting || !transaction->Commit()) {
            return nullptr;
        }
        // Without this the placement would show up among the undo step names, and CanUndo would
        // not be false after a rollback.
        m_scene->ClearUndoHistory();
        return fitting;
    }

    // Uses the fixture's pipe and the fitting's connector 0 unless told otherwise. It opens no
    // transaction, so the caller has to hold one.
    bool Join(const Vector3d& at, IPipe* pipe = nullptr, int connector = 0)
    {
        return MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(
            m_fitting, ConnectorOf(m_fitting, connector), pipe ? pipe : m_pipe, at);
    }

    // The second part of the split pipe.
    IPipe* OtherPipe() const
    {
        // The second part is recognised by geometry, as the pipe that starts where m_pipe now
        // ends. After a split at 1500 that is the pipe from 1500 to 4000. If no pipe starts there,
        // the result is null.
        for (IPipe* pipe : Pipes(Doc())) {
            if (pipe != m_pipe && pipe->GetStartPoint().IsEqual(m_pipe->GetEndPoint())) {
                return pipe;
            }
        }
        return nullptr;
    }

    ElementId m_level;
    ElementId m_type;
    // After a split this is still the part at the start: its end point moves to the fitting, and
    // the rest becomes a new pipe.
    IPipe* m_pipe = nullptr;
    IMepInstance* m_fitting = nullptr;
};

} // namespace

TEST_F(MepConnectionTest, InTheMiddleThePipeIsSplitAtTheFittingAndUndoRedoAreExact)
{
    const std::string before = DescribeMep(Doc());
    {
        auto transaction = Start(L"连接");
        ASSERT_TRUE(Join(Vector3d(1500.0, 0.0, 0.0)));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_EQ(Pipes(Doc()).size(), 2u);
    IPipe* rest = OtherPipe();
    ASSERT_NE(rest, nullptr);
    const Vector3d at(1500.0, 0.0, 0.0);
    // The old start and the old end must come through the split unchanged and are compared
    // exactly. The split point is computed, so it is compared with Near.
    EXPECT_EQ(m_pipe->GetStartPoint(), Vector3d(0.0, 0.0, 0.0));
    EXPECT_TRUE(Near(m_pipe->GetEndPoint(), at));
    EXPECT_TRUE(Near(rest->GetStartPoint(), at));
    EXPECT_EQ(rest->GetEndPoint(), Vector3d(4000.0, 0.0, 0.0));
    EXPECT_EQ(rest->GetDiameter(), m_pipe->GetDiameter());
    EXPECT_EQ(rest->GetLevelId(), m_level);
    EXPECT_TRUE(Near(ConnectorOf(m_fitting, 0)->GetPosition(), at));
    // The fitting sits between the two parts: its connector 0 takes the end of m_pipe and its
    // connector 1 the start of the new pipe. The outer ends at 0 and 4000 stay free.
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, 1), ConnectorOf(m_fitting, 0)));
    EXPECT_TRUE(Linked(ConnectorOf(rest, 0), ConnectorOf(m_fitting, 1)));
    EXPECT_FALSE(ConnectorOf(m_pipe, 0)->IsConnected());
    EXPECT_FALSE(ConnectorOf(rest, 1)->IsConnected());
    // The split, the move of the fitting and both links form a single undo step that carries the
    // transaction's name.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"连接"}));
    const std::string joined = DescribeMep(Doc());

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(DescribeMep(Doc()), before);
    EXPECT_EQ(Pipes(Doc()).size(), 1u);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(DescribeMep(Doc()), joined);
    // The second pipe is looked up again instead of using rest, because the undo took that pipe
    // out and the redo brought it back.
    EXPECT_TRUE(Linked(ConnectorOf(OtherPipe(), 0), ConnectorOf(m_fitting, 1)));
}

TEST_F(MepConnectionTest, ARollbackRestoresTheOnePipeWithoutConnections)
{
    const std::string before = DescribeMep(Doc());
    const Vector3d placed = m_fitting->GetPosition();
    {
        auto transaction = Start(L"连接");
        ASSERT_TRUE(Join(Vector3d(2500.0, 0.0, 0.0)));
        // The split is already visible inside the open transaction, so the rollback has a real
        // change to take back.
        ASSERT_EQ(Pipes(Doc()).size(), 2u);
        ASSERT_TRUE(transaction->Rollback());
    }
    EXPECT_EQ(DescribeMep(Doc()), before);
    EXPECT_EQ(m_fitting->GetPosition(), placed);
    EXPECT_EQ(m_pipe->GetEndPoint(), Vector3d(4000.0, 0.0, 0.0));
    EXPECT_FALSE(ConnectorOf(m_pipe, 1)->IsConnected());
    EXPECT_FALSE(ConnectorOf(m_fitting, 0)->IsConnected());
    EXPECT_FALSE(Doc()->CanUndo());

    // The fitting joins again after the rollback.
    auto transaction = Start(L"连接");
    // A link left over on connector 0 would make this join fail, since a taken connector is
    // refused.
    EXPECT_TRUE(Join(Vector3d(2500.0, 0.0, 0.0)));
    EXPECT_EQ(Pipes(Doc()).size(), 2u);
}

namespace {

// A pipe from start to end, a position to join at, and the point where the fitting should land:
// the foot of the perpendicular from the position to the axis.
struct ProjectionCase
{
    const char* name;
    Vector3d start;
    Vector3d end;
    Vector3d position;
    Vector3d expected;
};

// GoogleTest finds PrintTo through the argument's type, so it has to stay in the struct's
// namespace. A failure then prints the case name instead of the struct's raw bytes.
void PrintTo(const ProjectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProjectionTest : public MepConnectionTest, public ::testing::WithParamInterface<ProjectionCase>
{};

} // namespace

TEST_P(ProjectionTest, TheFittingSitsAtThePositionProjectedOnTheAxis)
{
    const ProjectionCase& c = GetParam();
    {
        auto transaction = Start();
        // The fixture's pipe is laid along the case's axis and committed first, so the join starts
        // from a finished pipe in a transaction of its own.
        ASSERT_TRUE(m_pipe->SetEndPoints(c.start, c.end));
        ASSERT_TRUE(transaction->Commit());
    }
    auto transaction = Start(L"连接");
    ASSERT_TRUE(Join(c.position));
    EXPECT_TRUE(Near(ConnectorOf(m_fitting, 0)->GetPosition(), c.expected));
    EXPECT_TRUE(Near(m_pipe->GetEndPoint(), c.expected));
    EXPECT_EQ(m_pipe->GetStartPoint(), c.start);
    ASSERT_EQ(Pipes(Doc()).size(), 2u);
    // The new pipe is reached through the link on the fitting's connector 1, from connector to
    // owner id to element, so the checks also show that the link leads to the right pipe.
    const IConnector* next = ConnectorOf(m_fitting, 1)->GetConnectedConnector();
    ASSERT_NE(next, nullptr);
    const IPipe* rest = IPipe::Cast(Doc()->GetElement(next->GetOwnerElementId()));
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(Near(rest->GetStartPoint(), c.expected));
    EXPECT_EQ(rest->GetEndPoint(), c.end);
}

// The expected point is start + t * axis, where t is the dot product of (position - start) and the
// axis, divided by the axis length squared. SlantedPipe: 2500 * 3000 / 25000000 = 0.3, giving
// (900, 1200, 0). RaisedPipe: 2000 * 5000 / 25000000 = 0.4, giving (0, 2000, 2800); its axis is
// level, so the height of the position has no effect. The cases all fall strictly inside the pipe,
// where a split is due.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTest,
    ::testing::Values(ProjectionCase{"OnTheAxis", Vector3d(0, 0, 0), Vector3d(4000, 0, 0),
                                     Vector3d(1000, 0, 0), Vector3d(1000, 0, 0)},
                      ProjectionCase{"BesideTheAxis", Vector3d(0, 0, 0), Vector3d(4000, 0, 0),
                                     Vector3d(1000, 300, 0), Vector3d(1000, 0, 0)},
                      ProjectionCase{"BelowAndBeside", Vector3d(0, 0, 0), Vector3d(4000, 0, 0),
                                     Vector3d(3000, -250, -900), Vector3d(3000, 0, 0)},
                      ProjectionCase{"SlantedPipe", Vector3d(0, 0, 0), Vector3d(3000, 4000, 0),
                                     Vector3d(2500, 0, 0), Vector3d(900, 1200, 0)},
                      ProjectionCase{"RaisedPipe", Vector3d(0, 0, 2800), Vector3d(0, 5000, 2800),
                                     Vector3d(60, 2000, 0), Vector3d(0, 2000, 2800)}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

namespace {

// A position at, beside or past an end, with the point on the pipe where the fitting's connector
// should stop.
struct EndCase
{
    const char* name;
    Vector3d position;
    // The pipe's connector that joins.
    int pipeConnector;
    Vector3d expected;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndPointTest : public MepConnectionTest, public ::testing::WithParamInterface<EndCase>
{};

} // namespace

TEST_P(EndPointTest, AtAnEndThePipeIsNotSplitAndThatEndConnects)
{
    const EndCase& c = GetParam();
    auto transaction = Start(L"连接");
    ASSERT_TRUE(Join(c.position));
    // One pipe with unchanged end points shows that no second part of zero length was cut off.
    EXPECT_EQ(Pipes(Doc()).size(), 1u);
    EXPECT_EQ(m_pipe->GetStartPoint(), Vector3d(0.0, 0.0, 0.0));
    EXPECT_EQ(m_pipe->GetEndPoint(), Vector3d(4000.0, 0.0, 0.0));
    EXPECT_TRUE(Near(ConnectorOf(m_fitting, 0)->GetPosition(), c.expected));
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, c.pipeConnector), ConnectorOf(m_fitting, 0)));
    // A pipe's two ends have the indexes 0 and 1, so 1 - pipeConnector is the opposite end.
    EXPECT_FALSE(ConnectorOf(m_pipe, 1 - c.pipeConnector)->IsConnected());
    EXPECT_FALSE(ConnectorOf(m_fitting, 1)->IsConnected());
}

// The projection is clamped to the pipe. BeyondTheEnd projects to x = 5200 and is pulled back to
// 4000, BeforeTheStart projects to x = -300 and is raised to 0, and BesideTheEnd drops its 500
// sideways and lands on the end itself. The lambda supplies the test name suffixes, which
// GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndPointTest,
    ::testing::Values(EndCase{"Start", Vector3d(0, 0, 0), 0, Vector3d(0, 0, 0)},
                      EndCase{"End", Vector3d(4000, 0, 0), 1, Vector3d(4000, 0, 0)},
                      EndCase{"BesideTheEnd", Vector3d(4000, 500, 0), 1, Vector3d(4000, 0, 0)},
                      EndCase{"BeyondTheEnd", Vector3d(5200, 0, 0), 1, Vector3d(4000, 0, 0)},
                      EndCase{"BeforeTheStart", Vector3d(-300, -40, 0), 0, Vector3d(0, 0, 0)}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(MepConnectionTest, WhatWasConnectedToTheOldEndStaysConnectedToTheSecondPipe)
{
    // Both neighbours touch m_pipe, next at (4000, 0, 0) with its connector 0 and previous at the
    // origin with its connector 1. Touching alone makes no link, hence the Connect calls below.
    IPipe* next = m_scene->AddPipe(Vector3d(4000.0, 0.0, 0.0), Vector3d(4000.0, 3000.0, 0.0), 100.0, m_level);
    IPipe* previous = m_scene->AddPipe(Vector3d(0.0, -2000.0, 0.0), Vector3d(0.0, 0.0, 0.0), 100.0, m_level);
    {
        auto transaction = Start(L"连接管道");
        ASSERT_TRUE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 1), ConnectorOf(next, 0)));
        ASSERT_TRUE(MepCurveConnectionUtils::Connect(ConnectorOf(previous, 1), ConnectorOf(m_pipe, 0)));
        ASSERT_TRUE(transaction->Commit());
    }
    m_scene->ClearUndoHistory();
    const std::string before = DescribeMep(Doc());
    {
        auto transaction = Start(L"连接");
        ASSERT_TRUE(Join(Vector3d(2000.0, 0.0, 0.0)));
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_EQ(Pipes(Doc()).size(), 4u);
    // Follows the link back from next to find whichever pipe now holds the old end at 4000. It has
    // to be the new part with its connector 1, because connector 1 of m_pipe now belongs to the
    // fitting.
    const IConnector* farSide = ConnectorOf(next, 0)->GetConnectedConnector();
    ASSERT_NE(farSide, nullptr);
    const IPipe* rest = IPipe::Cast(Doc()->GetElement(farSide->GetOwnerElementId()));
    ASSERT_NE(rest, nullptr);
    EXPECT_NE(rest, m_pipe);
    EXPECT_EQ(farSide->GetIndex(), 1);
    EXPECT_TRUE(Linked(ConnectorOf(rest, 1), ConnectorOf(next, 0)));
    EXPECT_TRUE(Linked(ConnectorOf(rest, 0), ConnectorOf(m_fitting, 1)));
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, 1), ConnectorOf(m_fitting, 0)));
    // The start of the split pipe keeps its connection.
    EXPECT_TRUE(Linked(ConnectorOf(previous, 1), ConnectorOf(m_pipe, 0)));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(DescribeMep(Doc()), before);
    // The undo has to rebuild the direct link that the join had handed over to the new pipe.
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, 1), ConnectorOf(next, 0)));
}

TEST_F(MepConnectionTest, ConnectAndDisconnectKeepBothEndsInStep)
{
    IPipe* other = m_scene->AddPipe(Vector3d(0.0, 1000.0, 0.0), Vector3d(0.0, 3000.0, 0.0));
    auto transaction = Start();
    // The two connectors lie 1000 apart, at (0, 0, 0) and (0, 1000, 0), so Connect does not
    // require their positions to meet.
    ASSERT_TRUE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 0), ConnectorOf(other, 0)));
    // Taken connectors, the same element and null are refused.
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 0), ConnectorOf(other, 1)));
    // The taken connector is now the second argument, so both arguments have to be checked.
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 1), ConnectorOf(other, 0)));
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 1), ConnectorOf(m_pipe, 1)));
    // Both connectors are free here, which leaves the shared owner as the reason for the refusal.
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_fitting, 0), ConnectorOf(m_fitting, 1)));
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 1), nullptr));
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, 0), ConnectorOf(other, 0)));

    // Called on one side, it has to clear the other side too. A second call finds no link and
    // returns false.
    ASSERT_TRUE(MepCurveConnectionUtils::Disconnect(ConnectorOf(other, 0)));
    EXPECT_FALSE(ConnectorOf(m_pipe, 0)->IsConnected());
    EXPECT_FALSE(ConnectorOf(other, 0)->IsConnected());
    EXPECT_FALSE(MepCurveConnectionUtils::Disconnect(ConnectorOf(other, 0)));
    EXPECT_FALSE(MepCurveConnectionUtils::Disconnect(nullptr));

    // A connection names an element of the connector's own document: one across documents is refused.
    rask::testing::SceneBuilder elsewhere(L"另一个项目");
    IPipe* foreign = elsewhere.AddPipe(Vector3d(0.0, 0.0, 0.0), Vector3d(1000.0, 0.0, 0.0));
    // The second document gets an open transaction as well, so a missing one cannot be the reason
    // for the refusal.
    auto foreignTransaction = rask::IUserTransaction::Create(elsewhere.GetDocument(), L"连接");
    EXPECT_FALSE(MepCurveConnectionUtils::Connect(ConnectorOf(m_pipe, 1), ConnectorOf(foreign, 0)));
    EXPECT_FALSE(ConnectorOf(m_pipe, 1)->IsConnected());
    EXPECT_FALSE(ConnectorOf(foreign, 0)->IsConnected());
}

TEST_F(MepConnectionTest, ADeletedPipeLeavesTheFittingFreeUntilTheDeletionIsUndone)
{
    IPipe* other =
        m_scene->AddPipe(Vector3d(4000.0, 0.0, 0.0), Vector3d(4000.0, 2000.0, 0.0), 100.0, m_level);
    {
        auto transaction = Start(L"连接");
        // Joining at the end keeps the pipe whole, so this is the fitting's one link. The other
        // pipe starts at the same point but stays unlinked.
        ASSERT_TRUE(Join(Vector3d(4000.0, 0.0, 0.0)));
        ASSERT_TRUE(transaction->Commit());
    }
    // The id is kept to find the pipe again after the deletion is undone; m_pipe itself is not
    // used from here on.
    const ElementId pipeId = m_pipe->GetElementId();
    {
        auto transaction = Start(L"删除管道");
        ASSERT_TRUE(Doc()->DeleteElement(pipeId));
        ASSERT_TRUE(transaction->Commit());
    }
    const IConnector* connector = ConnectorOf(m_fitting, 0);
    EXPECT_FALSE(connector->IsConnected());
    EXPECT_EQ(connector->GetConnectedConnector(), nullptr);
    EXPECT_FALSE(connector->GetConnectedElementId().IsValid());

    // Free again: it joins another pipe.
    {
        auto transaction = Start(L"连接");
        EXPECT_TRUE(Join(Vector3d(4000.0, 0.0, 0.0), other));
        EXPECT_TRUE(Linked(ConnectorOf(other, 0), ConnectorOf(m_fitting, 0)));
        // Rolled back so that the deletion stays the latest undo step. After a commit, the Undo
        // below would take back this join instead of restoring the pipe.
        ASSERT_TRUE(transaction->Rollback());
    }

    ASSERT_TRUE(Doc()->Undo());
    IPipe* restored = IPipe::Cast(Doc()->GetElement(pipeId));
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(Linked(ConnectorOf(restored, 1), ConnectorOf(m_fitting, 0)));
}

namespace {

// One reason for refusal per value; the test turns it into a changed scene, a changed argument or
// a transaction left out.
enum class Refusal
{
    ConnectorTaken,
    PipeEndTaken,
    OtherDocument,
    NullFitting,
    NullConnector,
    NullPipe,
    ConnectorOfAnotherElement,
    OutsideTransaction
};

struct RefusalCase
{
    const char* name;
    Refusal refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusalTest : public MepConnectionTest, public ::testing::WithParamInterface<RefusalCase>
{};

} // namespace

TEST_P(RefusalTest, NothingIsJoinedOrMoved)
{
    // This neighbour takes the start of m_pipe, so PipeEndTaken just has to aim at (0, 0, 0). The
    // default position at x = 2000 lies inside the pipe, where that link is no obstacle.
    IPipe* other = m_scene->AddPipe(Vector3d(-1000.0, 0.0, 0.0), Vector3d(0.0, 0.0, 0.0), 100.0, m_level);
    {
        auto transaction = Start();
        ASSERT_TRUE(MepCurveConnectionUtils::Connect(ConnectorOf(other, 1), ConnectorOf(m_pipe, 0)));
        ASSERT_TRUE(transaction->Commit());
    }
    rask::testing::SceneBuilder elsewhere(L"另一个项目");
    IPipe* foreign = elsewhere.AddPipe(Vector3d(0.0, 0.0, 0.0), Vector3d(4000.0, 0.0, 0.0));
    ASSERT_NE(foreign, nullptr);
    // Stays null except for ConnectorTaken, where a third pipe is added. The final count depends
    // on it: m_pipe and other make 2, the branch makes 3.
    const IPipe* taker = nullptr;
    if (GetParam().refusal == Refusal::ConnectorTaken) {
        IPipe* branch = m_scene->AddPipe(Vector3d(500.0, 700.0, 0.0), Vector3d(500.0, 2000.0, 0.0));
        auto transaction = Start();
        ASSERT_TRUE(MepCurveConnectionUtils::Connect(ConnectorOf(branch, 0), ConnectorOf(m_fitting, 0)));
        ASSERT_TRUE(transaction->Commit());
        taker = branch;
    }
    m_scene->ClearUndoHistory();
    const std::string before = DescribeMep(Doc());
    const Vector3d placed = m_fitting->GetPosition();

    // The arguments start out as a valid join and the switch spoils at most one of them, so a
    // refusal can be put down to the named reason.
    tolv::IMepElement* fitting = m_fitting;
    IConnector* connector = ConnectorOf(m_fitting, 0);
    tolv::IMepCurve* curve = m_pipe;
    Vector3d at(2000.0, 0.0, 0.0);
    switch (GetParam().refusal) {
    // The arguments stay as they are: the branch linked above, or the transaction left out below,
    // causes the refusal.
    case Refusal::ConnectorTaken:
    case Refusal::OutsideTransaction:
        break;
    case Refusal::PipeEndTaken:
        at = Vector3d(0.0, 0.0, 0.0);
        break;
    case Refusal::OtherDocument:
        curve = foreign;
        break;
    case Refusal::NullFitting:
        fitting = nullptr;
        break;
    case Refusal::NullConnector:
        connector = nullptr;
        break;
    case Refusal::NullPipe:
        curve = nullptr;
        break;
    case Refusal::ConnectorOfAnotherElement:
        // Connector 0 of other is free, so the refusal comes from its owner not being the fitting.
        connector = ConnectorOf(other, 0);
        break;
    }
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction;
        if (GetParam().refusal != Refusal::OutsideTransaction) {
            transaction = Start(L"连接");
        }
        // Cleared right before the call, so a message found afterwards was raised by this refusal.
        m_warnings->Clear();
        EXPECT_FALSE(MepCurveConnectionUtils::CreateMepFittingAndMepCurveConnectionByPosition(
            fitting, connector, curve, at));
        EXPECT_FALSE(m_warnings->Messages().empty());
        // Checked before the commit too, to catch a join that gives up halfway and leaves changes
        // in the open transaction.
        EXPECT_EQ(DescribeMep(Doc()), before);
        EXPECT_EQ(m_fitting->GetPosition(), placed);
        if (transaction) {
            EXPECT_TRUE(transaction->Commit());
        }
    }
    EXPECT_EQ(DescribeMep(Doc()), before);
    EXPECT_EQ(Pipes(Doc()).size(), taker ? 3u : 2u);
    // The description covers Doc(), so the pipe in the other document is checked separately.
    EXPECT_EQ(foreign->GetEndPoint(), Vector3d(4000.0, 0.0, 0.0));
    EXPECT_FALSE(ConnectorOf(foreign, 0)->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(RefusalCase{"ConnectorTaken", Refusal::ConnectorTaken},
                      RefusalCase{"PipeEndTaken", Refusal::PipeEndTaken},
                      RefusalCase{"OtherDocument", Refusal::OtherDocument},
                      RefusalCase{"NullFitting", Refusal::NullFitting},
                      RefusalCase{"NullConnector", Refusal::NullConnector},
                      RefusalCase{"NullPipe", Refusal::NullPipe},
                      RefusalCase{"ConnectorOfAnotherElement", Refusal::ConnectorOfAnotherElement},
                      RefusalCase{"OutsideTransaction", Refusal::OutsideTransaction}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(MepConnectionTest, ADeviceJoinsAPipeEndWithItsConnector)
{
    rask::IFamily* sprinklers = m_scene->AddFamily(L"喷头", Category::BICU_PLUMBING_SPRINKLER, {L"K80"},
                                                   {{Vector3d(0.0, 0.0, 60.0), Vector3d::UnitZ}});
    auto transaction = Start(L"放置喷头");
    tolv::MepDeviceInput input;
    input.Document = Doc();
    input.InstanceTypeId = sprinklers->GetInstanceTypes().front()->GetElementId();
    input.LevelId = m_level;
    input.CategoryUid = Category::BICU_PLUMBING_SPRINKLER;
    input.Position = Vector3d(3000.0, 3000.0, 0.0);
    tolv::IMepDevice* device = tolv::IMepDevice::Create(input);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(MepCurveConnectionUtils::CreateDeviceAndMepCurveConnectionByPosition(
        device, ConnectorOf(device, 0), m_pipe, Vector3d(4000.0, 0.0, 0.0)));
    // The connector, not the insertion point, lands on the pipe's end. It sits 60 above the
    // insertion point, so the device goes to z = 0 - 60 = -60. The device is shifted without being
    // turned, although its connector faces up and the pipe runs along x.
    EXPECT_TRUE(Near(device->GetPosition(), Vector3d(4000.0, 0.0, -60.0)));
    EXPECT_TRUE(Linked(ConnectorOf(m_pipe, 1), ConnectorOf(device, 0)));
    EXPECT_EQ(Pipes(Doc()).size(), 1u);
}
