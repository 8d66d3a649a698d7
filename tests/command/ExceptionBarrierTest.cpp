// Exceptions from module code in Qt slots and in later calls of an action: caught, reported, and what was
// opened abandoned on every live document.
#include "CommandTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IUserTransaction.h"
#include "rask/host/LeakCheck.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using commandtest::Category;
using commandtest::CommandTest;
using commandtest::NamesOf;
using commandtest::ProbeAction;
using commandtest::Trace;

namespace {

// Returns null for an empty document.
rask::IElement* FirstElement(rask::IDocument* document)
{
    const std::vector<rask::IElement*> elements = document->GetAllElements();
    return elements.empty() ? nullptr : elements.front();
}

// Needs a document with at least one element, so each test that renames adds one first.
void Rename(rask::IDocument* document, const std::wstring& name)
{
    FirstElement(document)->GetBasicInformation()->SetName(name);
}

// How a slot is reached from the event loop.
struct SlotCase
{
    const char* name;
    // Takes a slot and has Qt call it before returning, so the caller can check the outcome
    // straight away.
    std::function<void(std::function<void()>)> deliver;
    // How the warning names the place: the kind of event and the object that received it.
    std::wstring described;
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}

void DeliverByTimer(std::function<void()> slot)
{
    // With the application as context object, a zero timeout becomes a queued call to it, which is
    // why the expected warning speaks of MetaCall and the host application.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(slot));
    // Runs the queued call now; without this the slot would still be waiting when the test makes
    // its checks.
    QCoreApplication::processEvents();
}

// An exception from the slot unwinds through QtWidgets, which is built without unwinding cleanups: the
// QPointer that QAbstractButton holds while it emits clicked is never released, and the button's
// weak-reference block, made with the button, outlives it. Only that block is kept out of the leak check.
QPushButton* NewButtonWhoseClickMayThrow(QWidget* parent)
{
    rask::host::PauseLeakCheck();
    // The parent owns the button and deletes it, so callers must not.
    auto* button = new QPushButton(QStringLiteral("执行"), parent);
    rask::host::ResumeLeakCheck();
    return button;
}

void DeliverByModelessButton(std::function<void()> slot)
{
    QDialog dialog;
    QPushButton* button = NewButtonWhoseClickMayThrow(&dialog);
    // The warning identifies the receiver by its object name, so this has to match the runButton
    // in the expected text.
    button->setObjectName(QStringLiteral("runButton"));
    QObject::connect(button, &QPushButton::clicked, std::move(slot));
    // Shown without exec, so there is no nested event loop between the click and this function.
    dialog.show();
    // Sends a press and a release. The button emits clicked on the release, so that is the event
    // named in the warning.
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class SlotThrowTest : public CommandTest, public ::testing::WithParamInterface<SlotCase>
{};

TEST_P(SlotThrowTest, ExceptionInASlotIsCaughtAndWhatTheSlotOpenedAbandoned)
{
    m_scene->AddElement(L"原名", Category());
    const std::vector<std::wstring> before = NamesOf(Doc());
    // Kept outside the slot, so the transaction survives the unwinding and the host has to abandon
    // it.
    rask::OwnerPtr<rask::IUserTransaction> held;
    // deliver has to return normally although the slot throws; an exception that got past Qt's
    // event delivery would end the test here.
    GetParam().deliver([&] {
        held = rask::IUserTransaction::Create(Doc(), L"槽中");
        Rename(Doc(), L"改名");
        rask::IGenericElement::Create(Doc(), L"新建", Category());
        throw std::runtime_error("槽坏了");
    });

    // The full text is the place, then 抛出异常：, then the message of the exception. If the check
    // fails, the last warning is printed to show what came instead.
    EXPECT_TRUE(WarnedAbout(GetParam().described + L"抛出异常：槽坏了"))
        << (m_warnings->Texts().empty() ? std::string()
                                        : rask::StringUtil::ToString(m_warnings->Texts().back()));
    EXPECT_FALSE(Doc()->IsInTransaction());
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->IsStarted());
    // One comparison covers both changes: the old name is back and the new element is gone.
    EXPECT_EQ(NamesOf(Doc()), before);

    // The host keeps running: the next slot runs and commits.
    GetParam().deliver([&] {
        auto transaction = rask::IUserTransaction::Create(Doc(), L"之后");
        Rename(Doc(), L"之后改名");
        transaction->Commit();
    });
    EXPECT_EQ(FirstElement(Doc())->GetBasicInformation()->GetName(), L"之后改名");
    // Only the second delivery has left an undo step.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (std::vector<std::wstring>{L"之后"}));
}

// The same slot is delivered through two kinds of event with different receivers, since the
// warning text is made from both.
INSTANTIATE_TEST_SUITE_P(
    Deliveries, SlotThrowTest,
    ::testing::Values(SlotCase{"SingleShotTimer", &DeliverByTimer,
                               L"Qt事件 MetaCall（rask::host::HostApplication）"},
                      SlotCase{"ModelessDialogButton", &DeliverByModelessButton,
                               L"Qt事件 MouseButtonRelease（QPushButton \"runButton\"）"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// What an action opened before the call that throws.
enum class Opened
{
    // The group already contains a committed step, so abandoning it must take back finished work
    // and not just an open transaction.
    GroupInInit,
    // The test's variable keeps the transaction alive, so destroying the action does not end it.
    TransactionHeldOutsideTheAction,
    // Opened on a second document, not on the one whose view the action runs in.
    ToolDocumentTransactionInInit,
    // Opened in the very call that throws, whereas the other kinds are opened in InitAction and
    // are left over from an earlier call.
    ToolDocumentTransactionInTheThrowingCall
};

struct ActionThrowCase
{
    const char* name;
    Opened opened;
    // ActionCancelled throws as well.
    bool cancelThrows;
};

void PrintTo(const ActionThrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ActionThrowTest : public CommandTest, public ::testing::WithParamInterface<ActionThrowCase>
{};

// Each case opens one thing, then throws from a click. The checks cover both documents whichever
// one was used, so damage to the other would show as well.
TEST_P(ActionThrowTest, LaterCallThrowsTheActionIsCancelledAndWhatItOpenedSinceItStartedIsAbandoned)
{
    const ActionThrowCase& c = GetParam();
    Trace& trace = m_trace;
    m_scene->AddElement(L"原名", Category());
    std::wstring error;
    // Saving the scene's document and reading it back gives a second live document with an element
    // that Rename can change.
    const std::wstring file = TempFile(L"工具文档.tolv");
    ASSERT_TRUE(rask::IDocumentManager::Get()->SaveDocument(Doc(), file, error))
        << rask::StringUtil::ToString(error);
    rask::OwnerPtr<rask::IDocument> tool = rask::IDocumentManager::ReadDocumentFile(file, error);
    ASSERT_TRUE(tool) << rask::StringUtil::ToString(error);
    const std::vector<std::wstring> before = NamesOf(Doc());
    const std::vector<std::wstring> toolBefore = NamesOf(tool.get());

    rask::OwnerPtr<rask::IUserTransaction> held;
    const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction&) {
            if (c.opened == Opened::GroupInInit) {
                int group = 0;
                // A failed ASSERT in here only leaves this lambda; the test body carries on.
                ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"放置", group));
                auto step = rask::IUserTransaction::Create(Doc(), L"组内一步");
                rask::IGenericElement::Create(Doc(), L"组内", Category());
                ASSERT_TRUE(step->Commit());
            } else if (c.opened == Opened::TransactionHeldOutsideTheAction) {
                held = rask::IUserTransaction::Create(Doc(), L"动作外");
                Rename(Doc(), L"改名");
            } else if (c.opened == Opened::ToolDocumentTransactionInInit) {
                held = rask::IUserTransaction::Create(tool.get(), L"工具");
                Rename(tool.get(), L"工具改名");
            }
        };
        action.onClick = [&](ProbeAction&) {
            if (c.opened == Opened::ToolDocumentTransactionInTheThrowingCall) {
                held = rask::IUserTransaction::Create(tool.get(), L"工具");
                Rename(tool.get(), L"工具改名");
            }
            // Marks the moment of the throw, so the cancelling and destroying can be placed after
            // it.
            trace.Add("A.throws");
            throw std::runtime_error("第二次调用坏了");
        };
        action.onCancel = [&](ProbeAction&) {
            // A second exception while the first is being dealt with: it must be reported too, and
            // must not stop the rest of the clean-up.
            if (c.cancelThrows) {
                throw std::runtime_error("取消也坏了");
            }
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    ASSERT_EQ(m_driver->GetActionDepth(), 1);

    m_driver->Click(400, 300);

    EXPECT_TRUE(WarnedAbout(L"第二次调用坏了"));
    // Checked both ways: the second warning has to appear when ActionCancelled throws and must be
    // absent when it does not.
    EXPECT_EQ(WarnedAbout(L"取消也坏了"), c.cancelThrows);
    ASSERT_TRUE(trace.Has("A.cancelled"));
    // The order has to be throw, cancel, destroy, so ActionCancelled still runs on a live action.
    EXPECT_LT(trace.IndexOf("A.throws"), trace.IndexOf("A.cancelled"));
    EXPECT_LT(trace.IndexOf("A.cancelled"), trace.IndexOf("A.destroyed"));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
    EXPECT_EQ(NamesOf(Doc()), before);
    // In the group cases this also shows that the step committed inside the group has left the
    // undo list.
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_FALSE(tool->IsInTransaction());
    EXPECT_EQ(NamesOf(tool.get()), toolBefore);
    // Filled in by the three transaction cases; the two group cases leave it empty.
    if (held) {
        EXPECT_FALSE(held->IsStarted());
    }

    // The host keeps running: the next action is driven as usual.
    ASSERT_TRUE(Manager()->RunCommand(RegisterProbe(trace, "B")));
    m_driver->Click(400, 300);
    EXPECT_EQ(trace.clicks["B"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionThrowTest,
    ::testing::Values(ActionThrowCase{"GroupStartedInInitAction", Opened::GroupInInit, false},
                      ActionThrowCase{"GroupAndActionCancelledThrowsToo", Opened::GroupInInit, true},
                      ActionThrowCase{"TransactionHeldOutsideTheAction",
                                      Opened::TransactionHeldOutsideTheAction, false},
                      ActionThrowCase{"ToolDocumentTransactionFromInitAction",
                                      Opened::ToolDocumentTransactionInInit, false},
                      ActionThrowCase{"ToolDocumentTransactionFromTheThrowingCall",
                                      Opened::ToolDocumentTransactionInTheThrowingCall, false}),
    [](const ::testing::TestParamInfo<ActionThrowCase>& info) { return std::string(info.param.name); });

// A group that another owner opened while the action waited (a command run from outside every action call)
// is not the action's: a throw in the action's later call ends the action's own group and leaves that one
// open, with its step, for its owner to end.
TEST_F(CommandTest, ThrowInALaterCallLeavesTheGroupAnotherOwnerOpenedMeanwhile)
{
    Trace& trace = m_trace;
    m_scene->AddElement(L"原名", Category());
    ASSERT_TRUE(Manager()->RunCommand(RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction&) {
            // The group number is dropped on purpose of the scenario: A never ends this group, so
            // it is still open when the click throws.
            int group = 0;
            ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"放置", group));
        };
        action.onClick = [](ProbeAction&) { throw std::runtime_error("点击坏了"); };
    })));
    // Runs while A waits on the stack and does not pop it, so the outside group is opened later
    // than A's group and between two calls of A.
    ASSERT_TRUE(Manager()->RunCommand(Register([&](const rask::CommandParameters&) {
        int group = 0;
        EXPECT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"外部组", group));
        auto step = rask::IUserTransaction::Create(Doc(), L"外部一步");
        Rename(Doc(), L"外部改名");
        EXPECT_TRUE(step->Commit());
        return rask::OwnerPtr<rask::IAction>();
    })));
    ASSERT_EQ(m_driver->GetActionDepth(), 1);

    m_driver->Click(400, 300);

    EXPECT_TRUE(WarnedAbout(L"点击坏了"));
    // The warning must name A's own group 放置, not the outside one.
    EXPECT_TRUE(WarnedAbout(L"事务组“放置”仍未结束，已放弃"));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
    ASSERT_TRUE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
    // The outside rename was committed after A's group was opened, yet it survives the abandoning
    // of that group.
    EXPECT_EQ(NamesOf(Doc()), std::vector<std::wstring>{L"外部改名"});
    // Plays the part of the other owner. Its group is merged into one undo step, which takes the
    // group's name 外部组 and not the step's name 外部一步.
    ASSERT_TRUE(Manager()->RunCommand(Register([&](const rask::CommandParameters&) {
        EXPECT_TRUE(rask::UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
        return rask::OwnerPtr<rask::IAction>();
    })));
    EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{L"外部组"});
}

TEST_F(CommandTest, ThrowingChildIsCancelledAndItsParentToldWhileWhatTheParentOpenedStays)
{
    Trace& trace = m_trace;
    // Starts as Running, so the Cancelled expected below can only have been set by the parent's
    // hook.
    rask::ActionFinishStatus childStatus = rask::ActionFinishStatus::Running;
    // Declared out here because the test needs the number at the end to abort the parent's group.
    int group = 0;
    const std::wstring id = RegisterProbe(trace, "P", [&](ProbeAction& action) {
        action.onInit = [&](ProbeAction& parent) {
            ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"父组", group));
            // The child opens its own group while the parent's is open, so the clean-up after its
            // throw has to stop at the right depth.
            parent.StartChildAction(commandtest::Probe(trace, "C", [&](ProbeAction& child) {
                child.onInit = [&](ProbeAction&) {
                    int childGroup = 0;
                    ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"子组", childGroup));
                };
                child.onClick = [](ProbeAction&) { throw std::runtime_error("子动作坏了"); };
            }));
        };
        action.onChildFinished = [&](ProbeAction&, const rask::ActionOutput& output) {
            childStatus = output.status;
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    ASSERT_EQ(m_driver->GetActionDepth(), 2);

    m_driver->Click(400, 300);

    EXPECT_TRUE(WarnedAbout(L"子动作坏了"));
    EXPECT_TRUE(trace.Has("C.cancelled"));
    EXPECT_TRUE(trace.Has("C.destroyed"));
    // The throw ends only the child. The parent stays on the stack and hears of it as a child that
    // was cancelled.
    EXPECT_FALSE(trace.Has("P.cancelled"));
    EXPECT_EQ(childStatus, rask::ActionFinishStatus::Cancelled);
    EXPECT_EQ(m_driver->GetActionDepth(), 1);
    // The child's group went back to where the child started: the parent's is still open.
    EXPECT_TRUE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
    // Succeeds only if the parent's group is still there under its number; afterwards no group may
    // remain.
    EXPECT_TRUE(rask::UserTransactionGroupUtils::Abort(Doc(), group));
    EXPECT_FALSE(rask::UserTransactionGroupUtils::IsInGroup(Doc()));
}

TEST_F(CommandTest, ChildAskedForByACallThatThrowsNeverStarts)
{
    Trace& trace = m_trace;
    const std::wstring id = RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onClick = [&](ProbeAction& self) {
            // The child object is made at once but is not started while the handler is still
            // running, and here the throw comes first.
            self.StartChildAction(commandtest::Probe(trace, "C"));
            throw std::runtime_error("请求子动作后坏了");
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));

    m_driver->Click(400, 300);

    EXPECT_TRUE(trace.Has("A.cancelled"));
    EXPECT_TRUE(trace.Has("A.destroyed"));
    EXPECT_FALSE(trace.Has("C.init"));
    // The host already owned the child, so it has to be destroyed even though it never started.
    EXPECT_TRUE(trace.Has("C.destroyed"));
    EXPECT_EQ(m_driver->GetActionDepth(), 0);
}

// The action that threw stacked another one first, whose ActionCancelled takes the first off the stack
// before the host has dealt with its throw.
struct StackedCancelCase
{
    const char* name;
    // The stacked action's ActionCancelled closes the document, else it runs a command that pops actions.
    bool closes;
};

void PrintTo(const StackedCancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class StackedCancelTest : public CommandTest, public ::testing::WithParamInterface<StackedCancelCase>
{};

TEST_P(StackedCancelTest, TheActionThatThrewIsCancelledOnceAndWhatItOpenedIsAbandoned)
{
    Trace& trace = m_trace;
    m_scene->AddElement(L"原名", Category());
    // Fetched once before the click, because one case closes this document while the click is
    // being handled.
    rask::IDocument* document = Doc();
    // Returns no action, so its whole effect is to pop the running ones.
    const std::wstring popper =
        Register([](const rask::CommandParameters&) { return rask::OwnerPtr<rask::IAction>(); }, true);
    const std::wstring stacked = RegisterProbe(trace, "B", [&](ProbeAction& action) {
        // Runs while the host is cancelling B after A's throw. Either branch also removes A from
        // within, so A can be reached twice: once here and once when the host comes back to the
        // action that threw.
        action.onCancel = [&](ProbeAction&) {
            if (GetParam().closes) {
                rask::IDocumentManager::Get()->CloseDocument(document);
            } else {
                Manager()->RunCommand(popper);
            }
        };
    });
    rask::OwnerPtr<rask::IUserTransaction> held;
    ASSERT_TRUE(Manager()->RunCommand(RegisterProbe(trace, "A", [&](ProbeAction& action) {
        action.onClick = [&](ProbeAction&) {
            held = rask::IUserTransaction::Create(document, L"动作中");
            Rename(document, L"改名");
            // Started from inside A's click, so B is on top of A when the exception leaves the
            // handler.
            Manager()->RunCommand(stacked);
            throw std::runtime_error("叠放后坏了");
        };
    })));

    m_driver->Click(400, 300);

    EXPECT_TRUE(WarnedAbout(L"叠放后坏了"));
    // Counts the entries, because Has would also accept an action that was cancelled twice.
    EXPECT_EQ(std::count(trace.events.begin(), trace.events.end(), "A.cancelled"), 1);
    EXPECT_LT(trace.IndexOf("B.cancelled"), trace.IndexOf("A.cancelled"));
    EXPECT_LT(trace.IndexOf("A.cancelled"), trace.IndexOf("A.destroyed"));
    EXPECT_TRUE(trace.Has("B.destroyed"));
    EXPECT_FALSE(held->IsStarted());
    if (GetParam().closes) {
        const std::vector<rask::IDocument*> open = rask::IDocumentManager::Get()->GetOpenMainDocuments();
        // The document has been closed, so the pointer is only compared with the open ones and not
        // dereferenced.
        EXPECT_EQ(std::find(open.begin(), open.end(), document), open.end());
        // Released here since the document behind its view is closed; the reset in TearDown then
        // finds nothing to do.
        m_driver.reset();
    } else {
        EXPECT_EQ(m_driver->GetActionDepth(), 0);
        EXPECT_FALSE(document->IsInTransaction());
        EXPECT_EQ(NamesOf(document), std::vector<std::wstring>{L"原名"});
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StackedCancelTest,
                         ::testing::Values(StackedCancelCase{"CancelPopsEveryAction", false},
                                           StackedCancelCase{"CancelClosesTheDocument", true}),
                         [](const ::testing::TestParamInfo<StackedCancelCase>& info) {
                             return std::string(info.param.name);
                         });
