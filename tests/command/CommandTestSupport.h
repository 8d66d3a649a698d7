/*
 * Provides the fixture and the recording command and action with which the command tests are
 * written. A test registers a LambdaCommand whose body may return a ProbeAction; the manager runs
 * the command, the driver feeds events to the action, and what happens is collected in one Trace.
 * Hooks on the probe let a test start children, finish or throw from a chosen call. The fixture
 * owns scene, driver and trace, and releases the driver before the host session and the scene
 * after it.
 */
#pragma once

#include "HostTest.h"
#include "rask/ActionBase.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IElement.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IPickPointAction.h"
#include "rask/OwnerPtr.h"
#include "rask/StringUtil.h"
#include "rask/Vector3d.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/SceneBuilder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rask {
// Placed in namespace rask because gtest looks up PrintTo in the namespace of the printed type;
// failures then show coordinates.
inline void PrintTo(const Vector3d& v, std::ostream* os)
{
    *os << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ")";
}
} // namespace rask

namespace commandtest {

inline const rask::UniIdentity& Category()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

// The names of the document's model elements, in its order.
inline std::vector<std::wstring> NamesOf(const rask::IDocument* document)
{
    // One entry for each element, with duplicates kept, so comparing two lists also reveals an
    // added or removed element.
    std::vector<std::wstring> names;
    for (const rask::IElement* element : document->GetAllElements()) {
        names.push_back(element->GetBasicInformation()->GetName());
    }
    return names;
}

// What the test actions and commands saw, in order: "A.init", "A.cancelled", "A.destroyed", "B.key27" ...
struct Trace
{
    // Moves and clicks are not listed here; they go into the maps below, under the action's name.
    std::vector<std::string> events;
    // Reading with operator[] creates an empty list for an unknown name, so a test can ask for the
    // size without looking first.
    std::map<std::string, std::vector<rask::Vector3d>> moves;
    std::map<std::string, std::vector<rask::Vector3d>> clicks;
    std::map<std::string, std::wstring> commandIds;
    std::map<std::string, rask::IUiView*> initViews;

    void Add(const std::string& event) { events.push_back(event); }
    bool Has(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // The first position of the event, or -1 if it never came. As -1 is less than any real
    // position, pair an order check with a check that the earlier event is there.
    int IndexOf(const std::string& event) const
    {
        auto found = std::find(events.begin(), events.end(), event);
        return found == events.end() ? -1 : static_cast<int>(found - events.begin());
    }
};

// An action that records its calls. The hooks decide what it does with clicks, keys and ended children.
class ProbeAction : public rask::ActionBase
{
public:
    // Only a reference is kept, and the destructor still writes to it, so the trace has to outlive
    // the action.
    ProbeAction(Trace& trace, const std::string& name) : m_trace(trace), m_name(name) {}
    ~ProbeAction() override { m_trace.Add(m_name + ".destroyed"); }

    void InitAction(rask::IUiView* view) override
    {
        m_trace.Add(m_name + ".init");
        // Read at init because the constructor runs inside the command body, before the action has
        // been handed to the manager.
        m_trace.commandIds[m_name] = GetCommandId();
        m_trace.initViews[m_name] = view;
        if (onInit) {
            onInit(*this);
        }
    }
    void ActionCancelled() override
    {
        // Logged ahead of the hook, so a hook that throws or runs another command still leaves its
        // event, in the right order.
        m_trace.Add(m_name + ".cancelled");
        if (onCancel) {
            onCancel(*this);
        }
    }
    bool OnMovePoint(rask::IUiView*, const rask::Vector3d& pos) override
    {
        m_trace.moves[m_name].push_back(pos);
        return true;
    }
    bool OnLButtonDown(rask::IUiView*, const rask::Vector3d& pos) override
    {
        // Stored before the hook runs, so a click whose handler throws is recorded too.
        m_trace.clicks[m_name].push_back(pos);
        if (onClick) {
            onClick(*this);
        }
        return true;
    }
    bool OnKeyDown(rask::IUiView*, int key) override
    {
        m_trace.Add(m_name + ".key" + std::to_string(key));
        // Without a hook the answer is false, unlike the mouse handlers, which return true.
        return onKey ? onKey(*this, key) : false;
    }
    void OnChildActionFinished(rask::IUiView*, const rask::ActionOutput& output) override
    {
        m_trace.Add(m_name + ".childFinished");
        if (onChildFinished) {
            onChildFinished(*this, output);
        }
    }

    // Hooks are optional and are set by the configure function before the action starts.
    std::function<void(ProbeAction&)> onInit;
    std::function<void(ProbeAction&)> onCancel;
    std::function<void(ProbeAction&)> onClick;
    std::function<bool(ProbeAction&, int)> onKey;
    std::function<void(ProbeAction&, const rask::ActionOutput&)> onChildFinished;

private:
    Trace& m_trace;
    std::string m_name;
};

// A command whose work is a function of the test.
class LambdaCommand final : public rask::CommandBase
{
public:
    using Body = std::function<rask::OwnerPtr<rask::IAction>(const rask::CommandParameters&)>;
    LambdaCommand(const std::wstring& id, Body body, bool popActions, bool clearSelection)
        : rask::CommandBase(id), m_body(std::move(body)), m_popActions(popActions),
          m_clearSelection(clearSelection)
    {}
    // Public, so a test can switch a registered command off and on again through CommandOf.
    bool enabled = true;
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        // Nothing is caught here: an exception from the body goes on to the manager.
        return m_body(parameters);
    }
    bool IsEnabled() const override { return enabled; }
    bool ShouldPopExistingActionsBeforeExecution() const override { return m_popActions; }
    bool ShouldClearSelectionBeforeExecution() const override { return m_clearSelection; }

private:
    Body m_body;
    bool m_popActions;
    bool m_clearSelection;
};

// Runs configure before handing the action over, so the hooks are in place by the time InitAction
// is called.
inline rask::OwnerPtr<rask::IAction> Probe(Trace& trace, const std::string& name,
                                           const std::function<void(ProbeAction&)>& configure = {})
{
    auto action = rask::MakeOwner<ProbeAction>(trace, name);
    if (configure) {
        configure(*action);
    }
    return rask::OwnerPtr<rask::IAction>(std::move(action));
}

// The manager keeps commands for the process: every registration gets an id of its own.
inline std::wstring UniqueCommandId(const std::wstring& stem)
{
    // A static in an inline function is one object for the whole program, so the test files share
    // the counter. If it stands at 2, test X with stem Cmd gets Test.X.Cmd.3.
    static int counter = 0;
    // gtest returns null when no test is running, hence the fallback name.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return L"Test." + rask::StringUtil::ToWString(std::string(info ? info->name() : "none")) + L"." + stem +
           L"." + std::to_wstring(++counter);
}

// A document with its plan view current and an event driver on that view.
class CommandTest : public HostTest
{
protected:
    // The order matters: the host first, then the scene with its view, then the driver that works
    // on that view.
    void SetUp() override
    {
        HostTest::SetUp();
        m_scene = std::make_unique<rask::testing::SceneBuilder>(L"命令测试");
        m_driver = std::make_unique<rask::testing::EventDriver>();
    }
    void TearDown() override
    {
        m_driver.reset();
        HostTest::TearDown();
        m_scene.reset();
    }

    static rask::ICommandManager* Manager() { return rask::ICommandManager::Get(); }
    std::wstring Register(LambdaCommand::Body body, bool popActions = false, bool clearSelection = false,
                          const std::wstring& stem = L"Cmd")
    {
        const std::wstring id = UniqueCommandId(stem);
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_TRUE(Manager()->RegisterCommand(L"TestModule",
                                               rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<LambdaCommand>(
                                                   id, std::move(body), popActions, clearSelection))));
        return id;
    }
    static LambdaCommand* CommandOf(const std::wstring& id)
    {
        // Null for a command of another type, so use it with ids from Register or RegisterProbe.
        return dynamic_cast<LambdaCommand*>(Manager()->GetCommand(id));
    }
    // A registered command that starts a probe action named name.
    std::wstring RegisterProbe(Trace& trace, const std::string& name,
                               const std::function<void(ProbeAction&)>& configure = {},
                               bool popActions = false)
    {
        // The body runs after this function has returned, so name and configure are copied. The
        // trace is captured by reference, as are any locals the configure function itself refers
        // to; they must still exist when the command runs.
        return Register(
            [&trace, name, configure](const rask::CommandParameters&) {
                trace.Add("cmd." + name);
                return Probe(trace, name, configure);
            },
            popActions);
    }
    bool WarnedAbout(const std::wstring& part) const
    {
        // Searches the collected warnings for a part of the text, not just the latest one.
        for (const std::wstring& text : m_warnings->Texts()) {
            if (text.find(part) != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }
    rask::IDocument* Doc() const { return m_scene->GetDocument(); }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    std::unique_ptr<rask::testing::EventDriver> m_driver;
    // Outlives the actions still running when the session is reset.
    Trace m_trace;
};

} // namespace commandtest
