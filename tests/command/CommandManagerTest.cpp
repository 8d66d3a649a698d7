/*
 * Runs commands through the command manager on a document made by the fixture, then checks what
 * reached the action stack, the undo list, the selection and the warnings. Tests register a lambda
 * command or a probe action, start it with RunCommand and push view events through the driver; the
 * order of calls is read back from the fixture's trace. Parameterised suites repeat one body for
 * different exceptions, callers, flags and parameter maps. Two commands derived from
 * tolv::TolvCommandBase cover the enabled rule of that base and its reading of family parameters.
 * Commands stay registered after a test, so each one gets a fresh id.
 */
#include "CommandTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IGenericElement.h"
#include "rask/ISelection.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/HostTestApi.h"
#include "tolv/TolvCommandBase.h"

#include <stdexcept>

using commandtest::Category;
using commandtest::CommandTest;
using commandtest::NamesOf;
using commandtest::Probe;
using commandtest::ProbeAction;
using commandtest::Trace;
using Events = std::vector<std::string>;

// The command builds the action, but the manager starts it only after the command has returned.
// That is why the body still sees depth 0, and why A.init comes after cmd in the trace.
TEST_F(CommandTest, ReturnedActionStartsAfterTheCommandReturnsWithItsCommandId)
{
    Trace& trace = m_trace;
    // Starts at -1 so that a body that never ran cannot pass for one that saw depth 0.
    int depthInsideCommand = -1;
    const std::wstring id = Register([&](const rask::CommandParameters&) {
        depthInsideCommand = m_driver->GetActionDepth();
        trace.Add("cmd");
        return Probe(trace, "A");
    });

    ASSERT_TRUE(Manager()->RunCommand(id));

    EXPECT_EQ(depthInsideCommand, 0);
    EXPECT_EQ(trace.events, (Events{"cmd", "A.init"}));
    EXPECT_EQ(trace.commandIds["A"], id);
    EXPECT_EQ(trace.initViews["A"], m_scene->GetView());
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    // An ASSERT, because the next check dereferences the pointer.
    ASSERT_NE(m_driver->GetInnermostAction(), nullptr);
    EXPECT_EQ(m_driver->GetInnermostAction()->GetCommandId(), id);
    EXPECT_EQ(Manager()->GetModuleName(id), L"TestModule");

    // The started action is the one that gets the view's events.
    m_driver->MoveToWorld(rask::Vector3d(1000.0, 2000.0, 0.0));
    // The size has to be confirmed before element 0 is read; an EXPECT would carry on into an
    // empty vector.
    ASSERT_EQ(trace.moves["A"].size(), 1u);
    EXPECT_TRUE(trace.moves["A"][0].IsEqual(rask::Vector3d(1000.0, 2000.0, 0.0)));
}

TEST_F(CommandTest, CommandReturningNoActionStartsNothing)
{
    bool ran = false;
    const std::wstring id = Register([&](const rask::CommandParameters&) {
        ran = true;
        return rask::OwnerPtr<rask::IAction>();
    });
    // An empty action pointer counts as success: the run returns true, the stack stays at depth 0
    // and no warning is written.
    EXPECT_TRUE(Manager()->RunCommand(id));
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_TRUE(m_warnings->Messages().empty());
}

TEST_F(CommandTest, UnknownCommandIdIsRefusedWithAWarning)
{
    const std::wstring id = L"Test.NeverRegistered.命令";
    EXPECT_FALSE(Manager()->RunCommand(id));
    // The overload with parameters must refuse in the same way as the plain one.
    EXPECT_FALSE(Manager()->RunCommandWithParameters(id, {{L"FamilyName", L"甲"}}));
    EXPECT_TRUE(WarnedAbout(id));
    EXPECT_EQ(Manager()->GetModuleName(id), L"");
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

TEST_F(CommandTest, RegisteringAnIdTwiceKeepsTheFirstCommand)
{
    Trace& trace = m_trace;
    const std::wstring id = RegisterProbe(trace, "first");
    // Same id, but another module and another probe name. Registration has to return false, and
    // the run and the module name checked below show that the first entry was not replaced.
    EXPECT_FALSE(Manager()->RegisterCommand(
        L"OtherModule",
        rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<commandtest::LambdaCommand>(
            id, [&](const rask::CommandParameters&) { return Probe(trace, "second"); }, false, false))));
    ASSERT_TRUE(Manager()->RunCommand(id));
    EXPECT_EQ(trace.events, (Events{"cmd.first", "first.init"}));
    EXPECT_EQ(Manager()->GetModuleName(id), L"TestModule");
}

TEST_F(CommandTest, NestedRunCommandFromInsideACommandWorks)
{
    Trace& trace = m_trace;
    const std::wstring inner = Register([&](const rask::CommandParameters& parameters) {
        // The inner command opens and commits its own transaction, so its element is already in
        // the document when the nested run returns to the outer command.
        auto transaction = rask::IUserTransaction::Create(Doc(), L"内层");
        rask::IGenericElement::Create(Doc(), parameters.at(L"Name").AsWString(), Category());
        transaction->Commit();
        trace.Add("inner");
        return rask::OwnerPtr<rask::IAction>();
    });
    bool nestedResult = false;
    std::vector<std::wstring> seenByOuter;
    const std::wstring outer = Register([&](const rask::CommandParameters&) {
        trace.Add("outer.begin");
        // The nested run is synchronous: inner appears between outer.begin and outer.end, and the
        // names are collected before the outer command goes on.
        nestedResult = Manager()->RunCommandWithParameters(inner, {{L"Name", L"内层元素"}});
        seenByOuter = NamesOf(Doc());
        trace.Add("outer.end");
        return Probe(trace, "A");
    });

    ASSERT_TRUE(Manager()->RunCommand(outer));

    EXPECT_TRUE(nestedResult);
    EXPECT_EQ(trace.events, (Events{"outer.begin", "inner", "outer.end", "A.init"}));
    EXPECT_NE(std::find(seenByOuter.begin(), seenByOuter.end(), L"内层元素"), seenByOuter.end());
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"内层"}));
    // The nested run used another id in between, yet the action must still carry the id of the
    // command that returned it.
    EXPECT_EQ(trace.commandIds["A"], outer);
}

// An exception leaves the command manager: the transaction it opened (kept alive by the test) is abandoned.
struct ThrowCase
{
    const char* name;
    // A function, so that each case can throw a different type from inside the command body.
    std::function<void()> raise;
    // A part of the expected warning: the message of a std::exception, or a general phrase for a
    // thrown value that has no message.
    std::wstring warningPart;
};

// gtest finds this overload through the argument's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ThrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandThrowTest : public CommandTest, public ::testing::WithParamInterface<ThrowCase>
{};

TEST_P(CommandThrowTest, ExceptionIsCaughtAndItsOpenTransactionAbandoned)
{
    // Added before the command runs, so it belongs to the state that the rollback must restore.
    // The check for an empty undo list further down relies on this setup adding no step.
    rask::IGenericElement* existing = m_scene->AddElement(L"原名", Category());
    const std::vector<std::wstring> before = NamesOf(Doc());
    // Held outside the command, so unwinding the throw does not destroy the transaction. The
    // rollback therefore has to come from the manager and not from a destructor.
    rask::OwnerPtr<rask::IUserTransaction> leftOpen;
    rask::ElementId createdId;
    const std::wstring id = Register([&](const rask::CommandParameters&) {
        leftOpen = rask::IUserTransaction::Create(Doc(), L"半途");
        existing->GetBasicInformation()->SetName(L"改名");
        createdId = rask::IGenericElement::Create(Doc(), L"新建", Category())->GetElementId();
        // At this point a transaction is open, one element is renamed and another is created; all
        // three have to be undone.
        GetParam().raise();
        return rask::OwnerPtr<rask::IAction>();
    });

    EXPECT_FALSE(Manager()->RunCommand(id));

    EXPECT_TRUE(WarnedAbout(GetParam().warningPart));
    EXPECT_FALSE(Doc()->IsInTransaction());
    ASSERT_TRUE(leftOpen);
    // The object is still owned by the test, but the transaction behind it has been ended by the
    // manager.
    EXPECT_FALSE(leftOpen->IsStarted());
    EXPECT_EQ(NamesOf(Doc()), before);
    EXPECT_EQ(existing->GetBasicInformation()->GetName(), L"原名");
    // The id was stored before the throw, so a null result shows that the element itself is gone,
    // not merely its name.
    EXPECT_EQ(Doc()->GetElement(createdId), nullptr);
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    // Releasing the abandoned transaction changes nothing more.
    leftOpen.Reset();
    EXPECT_EQ(NamesOf(Doc()), before);

    // The host keeps running: the next command works and commits.
    const std::wstring next = Register([&](const rask::CommandParameters&) {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"之后");
        existing->GetBasicInformation()->SetName(L"之后改名");
        transaction->Commit();
        return rask::OwnerPtr<rask::IAction>();
    });
    EXPECT_TRUE(Manager()->RunCommand(next));
    EXPECT_EQ(existing->GetBasicInformation()->GetName(), L"之后改名");
    // Only the later command has a step; the abandoned transaction left none behind.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"之后"}));
}

// For example, the runtime_error case must produce a warning that contains its own text 坏了, while
// the thrown int 42 carries no text and must give one that contains 抛出异常.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, CommandThrowTest,
    ::testing::Values(ThrowCase{"StdException", [] { throw std::runtime_error("坏了"); }, L"坏了"},
                      ThrowCase{"AnythingElse", [] { throw 42; }, L"抛出异常"}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST_F(CommandTest, ExceptionFromAnActionHandlerEndsTheActionAndAbandonsItsTransaction)
{
    Trace& trace = m_trace;
    rask::IGenericElement* existing = m_scene->AddElement(L"原名", Category());
    // Outlives the handler, so that ending the transaction is the host's work and not a side
    // effect of unwinding.
    rask::OwnerPtr<rask::IUserTransaction> held;
    const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        // This throw comes from a view event, long after RunCommand has returned, so the guard
        // around the command's execution cannot be the one that stops it.
        action.onClick = [&](ProbeAction&) {
            held = rask::IUserTransaction::Create(Doc(), L"动作中");
            existing->GetBasicInformation()->SetName(L"改名");
            throw std::runtime_error("动作坏了");
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));

    m_driver->Click(400, 300);

    EXPECT_TRUE(WarnedAbout(L"动作坏了"));
    // The action that threw is taken off the stack and destroyed; it gets no further events.
    EXPECT_TRUE(trace.Has("A.destroyed"));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_EQ(existing->GetBasicInformation()->GetName(), L"原名");
    // Letting go of a transaction that was already abandoned must not roll back again or bring the
    // new name back.
    held.Reset();
    EXPECT_EQ(existing->GetBasicInformation()->GetName(), L"原名");
}

TEST_F(CommandTest, PoppingCommandCancelsAndDestroysRunningActionsBeforeItRuns)
{
    Trace& trace = m_trace;
    const std::wstring first = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        // A child runs in A when the popping command comes.
        action.onInit = [&](ProbeAction& parent) { parent.StartChildAction(Probe(trace, "child")); };
    });
    // The empty braces leave B without hooks; the final true makes its command pop the running
    // actions.
    const std::wstring popping = RegisterProbe(trace, "B", {}, true);
    ASSERT_TRUE(Manager()->RunCommand(first));
    ASSERT_EQ(m_driver->GetActionDepth(), 2);
    // Drops the start-up events, so the comparison below holds only what the second run causes.
    trace.events.clear();

    ASSERT_TRUE(Manager()->RunCommand(popping));

    // The stack is emptied from the top: the child is cancelled and destroyed before its parent,
    // and both are gone before the body of the popping command logs cmd.B.
    EXPECT_EQ(trace.events, (Events{"child.cancelled", "child.destroyed", "A.cancelled", "A.destroyed",
                                    "cmd.B", "B.init"}));
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    m_driver->Click(400, 300);
    EXPECT_EQ(trace.clicks["B"].size(), 1u);
    EXPECT_TRUE(trace.clicks["A"].empty());
}

TEST_F(CommandTest, NonPoppingCommandStacksItsActionAndTheOneBelowResumes)
{
    Trace& trace = m_trace;
    const std::wstring first = RegisterProbe(trace, "A");
    const std::wstring second = RegisterProbe(trace, "B", [](ProbeAction& action) {
        // B ends itself from inside its own click handler, which gives the stack back to A.
        action.onClick = [](ProbeAction& self) { self.MarkFinishStatus(1); };
    });
    ASSERT_TRUE(Manager()->RunCommand(first));
    ASSERT_TRUE(Manager()->RunCommand(second));
    EXPECT_EQ(m_driver->GetActionDepth(), 2);

    m_driver->MoveToWorld(rask::Vector3d(100.0, 0.0, 0.0));
    // The move goes to the top action alone; it is not passed down to A.
    EXPECT_EQ(trace.moves["B"].size(), 1u);
    EXPECT_TRUE(trace.moves["A"].empty());

    // B ends on its click; A below gets the events again.
    m_driver->ClickWorld(rask::Vector3d(200.0, 0.0, 0.0));
    EXPECT_TRUE(trace.Has("B.destroyed"));
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    m_driver->ClickWorld(rask::Vector3d(300.0, 0.0, 0.0));
    // One click each: the click at 200 ended B and did not reach A as well, and the click at 300
    // went to A only.
    ASSERT_EQ(trace.clicks["A"].size(), 1u);
    EXPECT_TRUE(trace.clicks["A"][0].IsEqual(rask::Vector3d(300.0, 0.0, 0.0)));
    EXPECT_EQ(trace.clicks["B"].size(), 1u);
    // A stacked action is no child: A was neither cancelled nor told of a child.
    EXPECT_FALSE(trace.Has("A.cancelled"));
    EXPECT_FALSE(trace.Has("A.childFinished"));
}

struct SelectionCase
{
    bool clearSelection;
    // Two elements are selected before the run, so the command should count 0 with the flag and 2
    // without it.
    std::size_t selectedInsideCommand;
};

class CommandSelectionTest : public CommandTest, public ::testing::WithParamInterface<SelectionCase>
{};

TEST_P(CommandSelectionTest, ClearSelectionFlagDecidesWhatTheCommandSees)
{
    rask::ISelection* selection = rask::ISelection::Get();
    for (const wchar_t* name : {L"甲", L"乙"}) {
        ASSERT_TRUE(selection->AddElement(Doc(), m_scene->AddElement(name, Category())->GetElementId()));
    }
    // 99 is a count that this setup cannot give, so a body that never ran fails the comparison.
    std::size_t seen = 99;
    const std::wstring id = Register(
        [&](const rask::CommandParameters&) {
            seen = selection->GetSelectedElements(Doc()).size();
            return rask::OwnerPtr<rask::IAction>();
        },
        false, GetParam().clearSelection);

    ASSERT_TRUE(Manager()->RunCommand(id));

    EXPECT_EQ(seen, GetParam().selectedInsideCommand);
    // The same count must hold after the run: a cleared selection is not restored, and a kept one
    // is not cleared later.
    EXPECT_EQ(selection->GetSelectedElements(Doc()).size(), GetParam().selectedInsideCommand);
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandSelectionTest,
                         ::testing::Values(SelectionCase{true, 0u}, SelectionCase{false, 2u}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                             return info.param.clearSelection ? "Cleared" : "Kept";
                         });

// A disabled command runs for nobody, and nothing of its run happens.
enum class Asker
{
    Host,
    AnotherCommand,
    // The request comes from the click handler of an action that is already on the stack.
    AnActionHandler
};

struct DisabledCase
{
    const char* name;
    Asker asker;
};

void PrintTo(const DisabledCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisabledCommandTest : public CommandTest, public ::testing::WithParamInterface<DisabledCase>
{};

// One action is running and one element is selected, and the disabled command is set to pop the
// one and clear the other. Any part of a refused run that went ahead would therefore show.
TEST_P(DisabledCommandTest, RunIsRefusedWithAWarningAndNothingOfItHappens)
{
    Trace& trace = m_trace;
    rask::ISelection* selection = rask::ISelection::Get();
    ASSERT_TRUE(selection->AddElement(Doc(), m_scene->AddElement(L"选中", Category())->GetElementId()));
    bool ran = false;
    // Pops actions and clears the selection when it runs.
    const std::wstring disabled = Register(
        [&](const rask::CommandParameters&) {
            ran = true;
            return Probe(trace, "D");
        },
        true, true, L"Disabled");
    // Switched off after registration: the enabled state has to be read at each run, not once when
    // the command is registered.
    CommandOf(disabled)->enabled = false;
    // Starts as true, so false can only come from a refused run.
    bool result = true;
    auto ask = [&] { result = Manager()->RunCommandWithParameters(disabled, {{L"Name", L"值"}}); };
    // This command is enabled and returns no action, so its own run succeeds even though the one
    // it asks for is refused.
    const std::wstring asking = Register([&](const rask::CommandParameters&) {
        ask();
        return rask::OwnerPtr<rask::IAction>();
    });
    // Puts A on the stack. Its click hook serves only the AnActionHandler case; in the other cases
    // A is just there to be left alone.
    ASSERT_TRUE(Manager()->RunCommand(RegisterProbe(
        trace, "A", [&](ProbeAction& action) { action.onClick = [&](ProbeAction&) { ask(); }; })));

    switch (GetParam().asker) {
    case Asker::Host:
        ask();
        break;
    case Asker::AnotherCommand:
        EXPECT_TRUE(Manager()->RunCommand(asking));
        break;
    case Asker::AnActionHandler:
        m_driver->Click(400, 300);
        break;
    }

    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(WarnedAbout(L"命令未启用，没有运行：" + disabled));
    EXPECT_FALSE(trace.Has("A.cancelled"));
    EXPECT_FALSE(trace.Has("D.init"));
    // Still A alone: the refusal has to come before the popping, the clearing and the body.
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    EXPECT_EQ(selection->GetSelectedElements(Doc()).size(), 1u);

    // Enabled again, the same run goes ahead.
    CommandOf(disabled)->enabled = true;
    // Asked directly by the test, whichever caller the case used before. This time the flags take
    // effect: A is cancelled and the selection is emptied.
    ask();
    EXPECT_TRUE(result);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(trace.Has("A.cancelled"));
    EXPECT_TRUE(selection->GetSelectedElements(Doc()).empty());
}

INSTANTIATE_TEST_SUITE_P(Askers, DisabledCommandTest,
                         ::testing::Values(DisabledCase{"Host", Asker::Host},
                                           DisabledCase{"AnotherCommand", Asker::AnotherCommand},
                                           DisabledCase{"AnActionHandler", Asker::AnActionHandler}),
                         [](const ::testing::TestParamInfo<DisabledCase>& info) {
                             return std::string(info.param.name);
                         });

// The product's command base.
namespace {

// Gives fixed answers to the hooks of the product's base, so the test can see what the base makes
// of them in IsEnabled.
class EnabledProbeCommand final : public tolv::TolvCommandBase
{
public:
    EnabledProbeCommand(const std::wstring& id, bool implEnabled, bool documentIndependent)
        : tolv::TolvCommandBase(id, false), m_implEnabled(implEnabled),
          m_documentIndependent(documentIndependent)
    {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters&) override { return {}; }
    bool IsEnabledImpl() const override { return m_implEnabled; }
    bool IsDocumentIndependent() const override { return m_documentIndependent; }

private:
    bool m_implEnabled;
    bool m_documentIndependent;
};

struct FamilyResult
{
    bool ok = false;
    // A marker that no case passes as a parameter, so an output that was left alone can be told
    // from one that was written.
    std::wstring name = L"未动";
    std::wstring type = L"未动";
};

// Calls the base's parameter reader from inside a normal run, with the map that the manager handed
// over.
class FamilyParamsCommand final : public tolv::TolvCommandBase
{
public:
    FamilyParamsCommand(const std::wstring& id, FamilyResult& result)
        : tolv::TolvCommandBase(id, true), m_result(result)
    {}
    rask::OwnerPtr<rask::IAction> ExecuteCommand(const rask::CommandParameters& parameters) override
    {
        m_result.ok = GetFamilyNameAndInstanceTypeFromCommandParams(parameters, m_result.name, m_result.type);
        return {};
    }

private:
    // Refers to a local of the test. The manager keeps the command, so it must not be run again
    // after that test has ended.
    FamilyResult& m_result;
};

} // namespace

struct EnabledCase
{
    bool withDocument;
    bool implEnabled;
    bool documentIndependent;
    bool expected;
};

// Built on HostTest, because CommandTest opens a document in SetUp and here the case decides
// whether there is one.
class TolvCommandEnabledTest : public HostTest, public ::testing::WithParamInterface<EnabledCase>
{};

TEST_P(TolvCommandEnabledTest, EnabledFollowsTheImpl)
{
    const EnabledCase& c = GetParam();
    // Declared at test scope so that the document stays open until the last check, which asks
    // about the document environment.
    std::unique_ptr<rask::testing::SceneBuilder> scene;
    if (c.withDocument) {
        scene = std::make_unique<rask::testing::SceneBuilder>();
    }
    const std::wstring id = commandtest::UniqueCommandId(L"Enabled");
    ASSERT_TRUE(rask::ICommandManager::Get()->RegisterCommand(
        L"TestModule", rask::OwnerPtr<rask::ICommand>(
                           rask::MakeOwner<EnabledProbeCommand>(id, c.implEnabled, c.documentIndependent))));
    const rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(id);
    ASSERT_NE(command, nullptr);
    // In each case the expected value equals implEnabled. For example {false, false, true, false}
    // is document independent and has no document, yet it is disabled because its own rule says
    // so.
    EXPECT_EQ(command->IsEnabled(), c.expected);
    EXPECT_EQ(rask::CmdStatusUtils::IsInDocumentEnvironment(), c.withDocument);
}

// Enabled is the command's own rule, with or without a document.
INSTANTIATE_TEST_SUITE_P(Cases, TolvCommandEnabledTest,
                         ::testing::Values(EnabledCase{false, true, false, true},
                                           EnabledCase{true, true, false, true},
                                           EnabledCase{true, false, false, false},
                                           EnabledCase{false, true, true, true},
                                           EnabledCase{false, false, true, false}));

TEST_F(CommandTest, DocumentEnvironmentEndsWithTheLastDocument)
{
    EXPECT_TRUE(rask::CmdStatusUtils::IsInDocumentEnvironment());
    // Ends the session in the middle of the test; the fixture's TearDown still runs afterwards.
    rask::testing::HostTestApi::ResetSession();
    EXPECT_FALSE(rask::CmdStatusUtils::IsInDocumentEnvironment());
    EXPECT_EQ(rask::IUiDocumentViewManager::Get()->GetCurrentUiView(), nullptr);
}

struct FamilyCase
{
    const char* name;
    rask::CommandParameters parameters;
    bool ok;
    std::wstring family;
    std::wstring type;
};

void PrintTo(const FamilyCase& c, std::ostream* os)
{
    *os << c.name;
}

class FamilyParamsTest : public CommandTest, public ::testing::WithParamInterface<FamilyCase>
{};

TEST_P(FamilyParamsTest, FamilyNameAndTypeComeFromTheParameters)
{
    FamilyResult result;
    const std::wstring id = commandtest::UniqueCommandId(L"Family");
    ASSERT_TRUE(Manager()->RegisterCommand(
        L"TestModule", rask::OwnerPtr<rask::ICommand>(rask::MakeOwner<FamilyParamsCommand>(id, result))));

    // The run itself succeeds in each case: a false answer from the parameter reader goes into
    // result and does not make the command fail.
    ASSERT_TRUE(Manager()->RunCommandWithParameters(id, GetParam().parameters));

    EXPECT_EQ(result.ok, GetParam().ok);
    // On failure the outputs are left as they were.
    EXPECT_EQ(result.name, GetParam().family);
    EXPECT_EQ(result.type, GetParam().type);
}

// Both yields 阀门 and DN50 and ignores the extra integer. In NameMissing the type DN50 is present,
// yet it is not copied out: the two outputs are written together or not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyParamsTest,
    ::testing::Values(
        FamilyCase{"Both",
                   {{L"FamilyName", L"阀门"}, {L"FamilyType", L"DN50"}, {L"Other", 3}},
                   true,
                   L"阀门",
                   L"DN50"},
        FamilyCase{"NameMissing", {{L"FamilyType", L"DN50"}}, false, L"未动", L"未动"},
        FamilyCase{"TypeMissing", {{L"FamilyName", L"阀门"}}, false, L"未动", L"未动"},
        FamilyCase{"NameEmpty", {{L"FamilyName", L""}, {L"FamilyType", L"DN50"}}, false, L"未动", L"未动"},
        FamilyCase{"TypeEmpty", {{L"FamilyName", L"阀门"}, {L"FamilyType", L""}}, false, L"未动", L"未动"},
        FamilyCase{"NoneAtAll", {}, false, L"未动", L"未动"}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });
