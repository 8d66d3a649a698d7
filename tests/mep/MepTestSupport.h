#pragma once

#include "HostTest.h"
#include "rask/IAction.h"
#include "rask/ElementId.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/IUserTransaction.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/testing/SceneBuilder.h"
#include "tolv/ActionDrawTolvInstanceBase.h"
#include "tolv/IMepElement.h"
#include "tolv/IPipe.h"

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace rask {
inline void PrintTo(const Vector3d& v, std::ostream* os)
{
    *os << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ")";
}
inline void PrintTo(const ElementId& id, std::ostream* os)
{
    *os << "#" << id.AsInt64();
}
} // namespace rask

namespace meptest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A command whose work is a function of the test.
class FunctionCommand final : public rask::CommandBase
{
public:
    using Body = std::function<rask::OwnerPtr<rask::IAction>()>;
    FunctionCommand(const std::wstring& id, Body body) : rask::CommandBase(id), m_body(std::move(body)) {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return m_body(); }

private:
    Body m_body;
};

// The manager keeps commands for the process: every registration gets an id of its own.
inline std::wstring RegisterCommand(FunctionCommand::Body body)
{
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::wstring id = L"MepTest." +
                            rask::StringUtil::ToWString(std::string(info ? info->name() : "none")) + L"." +
                            std::to_wstring(++counter);
    EXPECT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"MepTests", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<FunctionCommand>(id, std::move(body)))));
    return id;
}

inline bool Near(const rask::Vector3d& a, const rask::Vector3d& b)
{
    return a.IsEqual(b, 1e-6);
}

// Every MEP element of the document with its geometry and links, one line each, so that a test can
// compare the whole MEP model before and after a change.
inline std::string DescribeMep(rask::IDocument* document)
{
    std::ostringstream text;
    for (rask::IElement* element : document->GetAllElements()) {
        tolv::IMepElement* mep = tolv::IMepElement::Cast(element);
        if (!mep) {
            continue;
        }
        text << "#" << element->GetElementId().AsInt64();
        if (const tolv::IMepCurve* curve = tolv::IMepCurve::Cast(element)) {
            rask::PrintTo(curve->GetStartPoint(), &text);
            rask::PrintTo(curve->GetEndPoint(), &text);
        }
        tolv::IConnectorManager* connectors = mep->GetConnectorManager();
        for (int i = 0; i < connectors->GetConnectorCount(); ++i) {
            const tolv::IConnector* connector = connectors->GetConnector(i);
            text << " c" << i;
            rask::PrintTo(connector->GetPosition(), &text);
            if (connector->IsConnected()) {
                text << "->#" << connector->GetConnectedElementId().AsInt64() << "."
                     << connector->GetConnectedConnectorIndex();
            }
        }
        text << "\n";
    }
    return text.str();
}

inline std::vector<tolv::IPipe*> Pipes(rask::IDocument* document)
{
    std::vector<tolv::IPipe*> pipes;
    for (rask::IElement* element : document->GetAllElements()) {
        if (tolv::IPipe* pipe = tolv::IPipe::Cast(element)) {
            pipes.push_back(pipe);
        }
    }
    return pipes;
}

// Both ends agree: a is linked to b and b to a.
inline bool Linked(const tolv::IConnector* a, const tolv::IConnector* b)
{
    return a && b && a->GetConnectedConnector() == b && b->GetConnectedConnector() == a;
}

// What the test placing action saw.
struct DrawRecord
{
    struct Move
    {
        rask::Vector3d pos;
        rask::ElementId pickedPipe;
        rask::Vector3d onPipe;
    };
    bool started = false;
    rask::ElementId defaultLevel;
    rask::ElementId associatedPlane;
    std::vector<Move> moves;
};

// A placing action over the product's base: it notes the levels it would place on when it starts and, on
// each move, the pipe under the cursor and the point on it.
class ProbeDrawAction final : public ActionDrawTolvInstanceBase
{
public:
    ProbeDrawAction(DrawRecord& record, const rask::UniIdentity& category, int presetIndex, bool finishAtOnce)
        : ActionDrawTolvInstanceBase(category, presetIndex, rask::ElementId::InvalidID,
                                     rask::ElementId::InvalidID),
          m_record(record), m_finishAtOnce(finishAtOnce)
    {}
    void InitAction(rask::IUiView*) override
    {
        m_record.started = true;
        m_record.defaultLevel = GetDefaultLevelElementId();
        m_record.associatedPlane = GetAssociatedPlaneId();
        if (m_finishAtOnce) {
            FinishedAction();
        }
    }
    bool OnMovePoint(rask::IUiView*, const rask::Vector3d& pos) override
    {
        m_placePoint = pos;
        const tolv::IPipe* pipe = GetPickedPipe();
        m_record.moves.push_back(
            {pos, pipe ? pipe->GetElementId() : rask::ElementId::InvalidID, GetPositionOnPickedPipe()});
        return true;
    }

private:
    DrawRecord& m_record;
    bool m_finishAtOnce;
};

// A test with one document (plan view current) built by the scene builder.
class MepTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"管道测试");
    }
    void TearDown() override
    {
        HostTest::TearDown();
        m_scene.reset();
    }

    rask::IDocument* Doc() const { return m_scene->GetDocument(); }
    rask::OwnerPtr<rask::IUserTransaction> Start(const std::wstring& name = L"测试")
    {
        return rask::IUserTransaction::Create(Doc(), name);
    }
    bool WarnedAbout(const std::wstring& part) const
    {
        for (const std::wstring& text : m_warnings->Texts()) {
            if (text.find(part) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }

    // Runs a registered command that starts the probing action, the way a user starts a command.
    void StartDrawAction(const rask::UniIdentity& category, int presetIndex, bool finishAtOnce)
    {
        m_draw = DrawRecord();
        const std::wstring id = RegisterCommand([this, category, presetIndex, finishAtOnce] {
            return rask::OwnerPtr<rask::IAction>(
                rask::MakeOwner<ProbeDrawAction>(m_draw, category, presetIndex, finishAtOnce));
        });
        ASSERT_TRUE(rask::ICommandManager::Get()->RunCommand(id));
        ASSERT_TRUE(m_draw.started);
    }

    // Outlives the actions still running when the session is reset.
    DrawRecord m_draw;
    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
};

} // namespace meptest
