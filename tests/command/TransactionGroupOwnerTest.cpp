/*
 * Checks what survives when a transaction group is held open across several user inputs while
 * other work commits to the same document. The parameterised cases run as data: each supplies a
 * callback for the moment the group is open and the names and undo steps expected after an abort
 * and after a merge. A probe action opens the group when it starts, commits on clicks and closes
 * the group on a key, so the order is start, click, interference, click, key. Two further tests
 * use the same kind of action, one to look at a refused commit directly, the other to end the
 * action without closing its group.
 */
#include "CommandTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IDocument.h"
#include "rask/IDocumentManager.h"
#include "rask/IGenericElement.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/Recorders.h"

#include <memory>
#include <tuple>

using commandtest::CommandTest;
using commandtest::Probe;
using commandtest::ProbeAction;
using rask::UserTransactionGroupUtils;
using Names = std::vector<std::wstring>;

namespace {

// Must differ from the Enter and Escape keys, because the placement's key handler treats each
// other key as the request to close the group.
constexpr int kKeyDuring = 'D';

const rask::UniIdentity& Category()
{
    return rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL;
}

} // namespace

class GroupOwnerTest;

// What happens while a placement action waits with its transaction group open, and what the group's abort
// and merge must leave: the model elements' names and the undo history.
struct GroupCase
{
    const char* name = "";
    // May stay empty, and the test checks for that. It runs before the placement is started, so
    // its commits lie outside the group.
    std::function<void(GroupOwnerTest&)> before;
    // Must be set in every case: it is called without a check, and calling an empty std::function
    // throws.
    std::function<void(GroupOwnerTest&)> during;
    // Run from the action's own handler (a key) rather than from outside it (a journal step).
    bool duringInAction = false;
    // Before the action's first step rather than between its two steps.
    bool duringBeforeFirstStep = false;
    // Compared as an ordered list, so names stand in the order the elements were added, with 新
    // last.
    Names abortContent;
    Names abortSteps;
    Names mergeContent;
    Names mergeSteps;
};

// Selects both the call that closes the group and the key pressed to reach it, so one case yields
// two tests.
enum class GroupEnd
{
    Abort,
    Merge
};

// googletest finds this overload by argument-dependent lookup and uses it to show the parameter in
// messages; otherwise it would dump the raw bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(GroupEnd end, std::ostream* os)
{
    *os << (end == GroupEnd::Abort ? "abort" : "merge");
}

// A document with 甲 乙 丙 and one step "组前" (丙 → 丙前) committed before any group.
class GroupDocumentTest : public CommandTest
{
public:
    using CommandTest::Doc;

    void SetUp() override
    {
        CommandTest::SetUp();
        // This order is the one the expected name lists rely on.
        for (const wchar_t* name : {L"甲", L"乙", L"丙"}) {
            m_scene->AddElement(name, Category());
        }
        // Gives every test a step that an abort of the group has to leave alone, which is why the
        // expected contents hold 丙前 rather than 丙.
        ASSERT_TRUE(Commit(L"组前", [this] { Rename(L"丙", L"丙前"); }));
    }

    // Runs the change between creating and committing one transaction and passes on the result.
    // After a refused commit the transaction is still started, and it goes out of scope when this
    // returns.
    bool Commit(const std::wstring& step, const std::function<void()>& change, bool withUndo = true)
    {
        auto transaction = rask::IUserTransaction::Create(Doc(), step);
        change();
        return withUndo ? transaction->Commit() : transaction->CommitWithoutUndo();
    }
    // Changes the first element with a matching name and stops there, so a test has to keep its
    // names distinct. It opens no transaction itself; callers wrap it in Commit.
    void Rename(const std::wstring& from, const std::wstring& to)
    {
        for (rask::IElement* element : Doc()->GetAllElements()) {
            if (element->GetBasicInformation()->GetName() == from) {
                ASSERT_TRUE(element->GetBasicInformation()->SetName(to));
                return;
            }
        }
        // A fatal failure returns from this function only. The Commit around it still goes on, so
        // later checks may fail as well.
        FAIL() << "no element to rename";
    }
    Names Content() const { return commandtest::NamesOf(Doc()); }
};

// The placement action, started by a command, starts the group "放置" in InitAction; its first click
// commits "一" (甲 → 甲一), its second "二" (creates 新); Enter merges the group, Escape aborts it.
class GroupOwnerTest : public GroupDocumentTest,
                       public ::testing::WithParamInterface<std::tuple<GroupCase, GroupEnd>>
{
public:
    // Runs a command through the command manager that commits one step; whether its commit went through.
    bool RunCommittingCommand(const std::wstring& step, const std::function<void()>& change)
    {
        // Stays false if the command's body is not run, so a caller expecting a refusal also
        // relies on the RunCommand check below.
        bool committed = false;
        // The captures by reference hold only because the command runs inside RunCommand, before
        // this function returns. The empty pointer means the command brings no action of its own,
        // and the placement stays on top for the next click.
        const std::wstring id = Register([&](const rask::CommandParameters&) {
            committed = Commit(step, change);
            return rask::OwnerPtr<rask::IAction>();
        });
        EXPECT_TRUE(Manager()->RunCommand(id));
        return committed;
    }
    // Starts, on top of what runs, an action that starts its own group "叠放", commits "叠" on its first
    // click (乙 → 乙叠), then merges its group and finishes.
    void StackAnotherPlacement()
    {
        const std::wstring id = RegisterProbe(m_trace, "B", [this](ProbeAction& b) {
            b.onInit = [](ProbeAction& a) {
                int group = 0;
                // The group's number can be dropped here, since the merge below addresses the
                // latest active group instead of a number.
                EXPECT_TRUE(UserTransactionGroupUtils::Start(a.GetDoc(), L"叠放", group));
            };
            b.onClick = [this](ProbeAction& a) {
                EXPECT_TRUE(Commit(L"叠", [this] { Rename(L"乙", L"乙叠"); }));
                // Two groups are open at this point, the placement's 放置 and this 叠放. The later one
                // is merged, so 叠 becomes the step 叠放 while the placement's group stays open.
                EXPECT_TRUE(
                    UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(a.GetDoc()));
                a.MarkFinishStatus(1);
            };
        });
        ASSERT_TRUE(Manager()->RunCommand(id));
        // Depth 2 shows that the new action sits above the placement, so the click reaches B.
        // Depth 1 afterwards shows that B has gone and the placement gets the following input.
        ASSERT_EQ(m_driver->GetActionDepth(), 2);
        m_driver->Click(100, 100);
        ASSERT_EQ(m_driver->GetActionDepth(), 1);
    }

protected:
    void StartPlacement(const GroupCase& c, GroupEnd end)
    {
        // The handlers outlive this call and hold the case by reference. That works because the
        // test passes the one inside GetParam(), which lasts for the whole test.
        const std::wstring id = RegisterProbe(m_trace, "A", [this, &c, end](ProbeAction& placement) {
            placement.onInit = [this](ProbeAction& a) {
                EXPECT_TRUE(UserTransactionGroupUtils::Start(a.GetDoc(), L"放置", m_group));
            };
            placement.onClick = [this](ProbeAction&) {
                // The counter tells the two clicks apart: 0 renames 甲, and any later value creates
                // 新. A third click would create a second 新.
                if (m_clicks++ == 0) {
                    EXPECT_TRUE(Commit(L"一", [this] { Rename(L"甲", L"甲一"); }));
                } else {
                    EXPECT_TRUE(Commit(L"二", [this] {
                        ASSERT_NE(rask::IGenericElement::Create(Doc(), L"新", Category()), nullptr);
                    }));
                }
            };
            placement.onKey = [this, &c, end](ProbeAction& a, int key) {
                // Runs the case's callback from inside the handler and leaves the action and its
                // group open; the return comes before the closing code.
                if (key == kKeyDuring) {
                    c.during(*this);
                    return true;
                }
                // The merge works on whichever group is latest, so a callback that opens its own
                // group must close it first. The abort names the placement's group by the number
                // that Start gave.
                if (end == GroupEnd::Merge) {
                    EXPECT_TRUE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(
                        a.GetDoc()));
                } else {
                    EXPECT_TRUE(UserTransactionGroupUtils::Abort(a.GetDoc(), m_group));
                }
                // The group is closed before the action finishes. In the other order the host
                // would find it open and abort it, as EndedActionGroupTest checks, and a merge
                // would have nothing left to merge.
                a.MarkFinishStatus(1);
                return true;
            };
        });
        ASSERT_TRUE(Manager()->RunCommand(id));
        ASSERT_EQ(m_driver->GetActionDepth(), 1);
    }
    void During(const GroupCase& c)
    {
        if (c.duringInAction) {
            m_driver->PressKey(kKeyDuring);
        } else {
            c.during(*this);
        }
    }

    // Filled in by Start in the placement's onInit, and read again when the group is aborted.
    int m_group = -1;
    int m_clicks = 0;
};

// Plays one case to its end and compares content and history. In the stacked case with a merge,
// the contents go 甲 乙 丙前, then 甲一 乙 丙前, then 甲一 乙叠 丙前, then 甲一 乙叠 丙前 新. The steps end as 组前, 叠放,
// 放置, and undoing 放置 leaves 甲 乙叠 丙前, the same as the abort.
TEST_P(GroupOwnerTest, AbortAndMergeTouchOnlyTheGroupsOwnSteps)
{
    const GroupCase& c = std::get<0>(GetParam());
    const GroupEnd end = std::get<1>(GetParam());
    if (c.before) {
        c.before(*this);
    }
    StartPlacement(c, end);
    if (c.duringBeforeFirstStep) {
        During(c);
    }
    m_driver->Click(400, 300);
    if (!c.duringBeforeFirstStep) {
        During(c);
    }
    // Goes to the placement only if the callback left no other action above it.
    m_driver->Click(400, 300);
    m_driver->PressKey(end == GroupEnd::Merge ? rask::ActionKeys::Enter : rask::ActionKeys::Escape);
    ASSERT_EQ(m_driver->GetActionDepth(), 0);
    EXPECT_FALSE(UserTransactionGroupUtils::IsInGroup(Doc()));
    if (end == GroupEnd::Abort) {
        EXPECT_EQ(Content(), c.abortContent);
        EXPECT_EQ(Doc()->GetUndoStepNames(), c.abortSteps);
        return;
    }
    EXPECT_EQ(Content(), c.mergeContent);
    EXPECT_EQ(Doc()->GetUndoStepNames(), c.mergeSteps);
    // The merged step is on top: undoing it gives what an abort leaves.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), c.abortContent);
    // Redo has to bring back both placement commits at once, since they now form a single step.
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Content(), c.mergeContent);
}

namespace {

const Names kBefore = {L"甲", L"乙", L"丙前"};
// Equals kBefore after both clicks: 甲 has become 甲一, and 新 is added at the end.
const Names kPlaced = {L"甲一", L"乙", L"丙前", L"新"};

// A case in which nothing outside the group stays: the abort leaves the document as before the group, the
// merge adds the one step "放置".
GroupCase OnlyTheGroupsSteps(const char* name)
{
    GroupCase c;
    c.name = name;
    c.abortContent = kBefore;
    c.abortSteps = {L"组前"};
    c.mergeContent = kPlaced;
    c.mergeSteps = {L"组前", L"放置"};
    return c;
}

GroupCase UndoCase()
{
    GroupCase c = OnlyTheGroupsSteps("Undo");
    c.during = [](GroupOwnerTest& t) {
        // Created inside the callback, so the count covers these calls alone. The two Undo calls
        // account for the expected 2, which means CanUndo must not warn.
        rask::testing::DebugWarningRecorder warnings;
        EXPECT_FALSE(t.Doc()->CanUndo());
        EXPECT_FALSE(t.Doc()->Undo());
        EXPECT_FALSE(t.Doc()->Undo());
        EXPECT_EQ(warnings.Count(L"事务组未结束时不能撤销"), 2);
    };
    return c;
}

GroupCase RedoCase()
{
    GroupCase c = OnlyTheGroupsSteps("Redo");
    // Leaves an undone step behind, so there is something to redo when the group starts. That step
    // is absent from the undo names, so the expected steps still begin with 组前 alone.
    c.before = [](GroupOwnerTest& t) {
        ASSERT_TRUE(t.Commit(L"可重做", [&t] { t.Rename(L"乙", L"乙可"); }));
        ASSERT_TRUE(t.Doc()->Undo());
    };
    c.during = [](GroupOwnerTest& t) {
        EXPECT_FALSE(t.Doc()->CanRedo());
        EXPECT_FALSE(t.Doc()->Redo());
    };
    // Asked before the first click, so that the refusal cannot come from the group's own commits.
    c.duringBeforeFirstStep = true;
    return c;
}

GroupCase UndoRedoCase()
{
    // Takes only the expected results from UndoCase; its callback is replaced. Undo and redo are
    // each tried twice in a row, and the second click and the closing key must then work as if
    // nothing had happened.
    GroupCase c = UndoCase();
    c.name = "UndoRedo";
    c.during = [](GroupOwnerTest& t) {
        EXPECT_FALSE(t.Doc()->Undo());
        EXPECT_FALSE(t.Doc()->Undo());
        EXPECT_FALSE(t.Doc()->Redo());
        EXPECT_FALSE(t.Doc()->Redo());
    };
    return c;
}

// The history goes, so the abort undoes only what came after.
GroupCase CommitWithoutUndoCase()
{
    // The key handler commits 乙清 without undo after 一, which empties the history of 组前 and 一. Only
    // 二 comes after it, so an abort takes back 新 and keeps 甲一, and a merge gives a 放置 that holds
    // just the creation of 新.
    GroupCase c;
    c.name = "CommitWithoutUndo";
    c.during = [](GroupOwnerTest& t) {
        EXPECT_TRUE(t.Commit(
            L"不可撤销", [&t] { t.Rename(L"乙", L"乙清"); }, false));
    };
    c.duringInAction = true;
    c.abortContent = {L"甲一", L"乙清", L"丙前"};
    c.abortSteps = {};
    c.mergeContent = {L"甲一", L"乙清", L"丙前", L"新"};
    c.mergeSteps = {L"放置"};
    return c;
}

GroupCase NestedGroupMergedCase()
{
    // The inner group belongs to the placement's own work. An abort of the outer one therefore
    // also turns 乙内 back into 乙, and a merge takes 内组 into 放置, so the expected steps stay those of
    // the helper.
    GroupCase c = OnlyTheGroupsSteps("NestedGroupMerged");
    c.during = [](GroupOwnerTest& t) {
        int inner = 0;
        EXPECT_TRUE(UserTransactionGroupUtils::Start(t.Doc(), L"内组", inner));
        EXPECT_TRUE(t.Commit(L"内一", [&t] { t.Rename(L"乙", L"乙内"); }));
        EXPECT_TRUE(UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(t.Doc()));
        // The inner merge has already replaced 内一 by 内组, while 一 stays a separate step because it
        // was committed before the inner group began.
        EXPECT_EQ(t.Doc()->GetUndoStepNames(), (Names{L"组前", L"一", L"内组"}));
    };
    c.duringInAction = true;
    c.mergeContent = {L"甲一", L"乙内", L"丙前", L"新"};
    return c;
}

GroupCase ForeignCommandCase()
{
    // The command commits between 一 and 二 but is not part of the group. Its step survives an
    // abort, and after a merge it stands below 放置, although 一 was committed before it.
    GroupCase c;
    c.name = "ForeignCommandCommit";
    c.during = [](GroupOwnerTest& t) {
        EXPECT_TRUE(t.RunCommittingCommand(L"外来", [&t] { t.Rename(L"乙", L"乙外"); }));
    };
    c.abortContent = {L"甲", L"乙外", L"丙前"};
    c.abortSteps = {L"组前", L"外来"};
    c.mergeContent = {L"甲一", L"乙外", L"丙前", L"新"};
    c.mergeSteps = {L"组前", L"外来", L"放置"};
    return c;
}

// Refused like a failed commit: the host's box, and the command's transaction left for it to abandon.
GroupCase ForeignCommitOnTheGroupsElementCase()
{
    // 甲一 carries a change from the open group, so a command outside it may not commit on that
    // element. The refusal must leave no trace, hence the expected results of a case without
    // interference.
    GroupCase c = OnlyTheGroupsSteps("ForeignCommitOnTheGroupsElement");
    c.during = [](GroupOwnerTest& t) {
        EXPECT_FALSE(t.RunCommittingCommand(L"外来", [&t] { t.Rename(L"甲一", L"甲外"); }));
        // Checked while the group is still open: the refused name 甲外 is gone, the group's 甲一
        // remains, and 新 is not there yet because the second click is still to come.
        EXPECT_EQ(t.Content(), (Names{L"甲一", L"乙", L"丙前"}));
    };
    return c;
}

GroupCase StackedActionsGroupCase()
{
    GroupCase c;
    c.name = "StackedActionsOwnGroup";
    c.during = [](GroupOwnerTest& t) { t.StackAnotherPlacement(); };
    c.abortContent = {L"甲", L"乙叠", L"丙前"};
    // The stacked action merged its own group, so the surviving step bears the group's name 叠放 and
    // not 叠.
    c.abortSteps = {L"组前", L"叠放"};
    c.mergeContent = {L"甲一", L"乙叠", L"丙前", L"新"};
    c.mergeSteps = {L"组前", L"叠放", L"放置"};
    return c;
}

} // namespace

// Eight cases with two endings give sixteen tests, named for example Undo_Abort. The suffix is
// built from the case's name, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupOwnerTest,
    ::testing::Combine(::testing::Values(UndoCase(), RedoCase(), UndoRedoCase(), CommitWithoutUndoCase(),
                                         NestedGroupMergedCase(), ForeignCommandCase(),
                                         ForeignCommitOnTheGroupsElementCase(), StackedActionsGroupCase()),
                       ::testing::Values(GroupEnd::Abort, GroupEnd::Merge)),
    [](const ::testing::TestParamInfo<std::tuple<GroupCase, GroupEnd>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == GroupEnd::Abort ? "_Abort" : "_Merge");
    });

// Works with a transaction held by the test instead of a command, so its state after the refusal
// can be inspected. The element is renamed to 甲一 within the group, and the outside attempt to make
// it 甲外 is refused.
TEST_F(CommandTest, AForeignCommitOnAGroupsElementShowsTheHostsTransactionErrorBox)
{
    rask::IGenericElement* element = m_scene->AddElement(L"甲", Category());
    const std::wstring placement = RegisterProbe(m_trace, "A", [](ProbeAction& a) {
        a.onInit = [](ProbeAction& self) {
            int group = 0;
            EXPECT_TRUE(UserTransactionGroupUtils::Start(self.GetDoc(), L"放置", group));
        };
        a.onClick = [](ProbeAction& self) {
            auto transaction = rask::IUserTransaction::Create(self.GetDoc(), L"一");
            self.GetDoc()->GetElementsByCategory(Category()).front()->GetBasicInformation()->SetName(L"甲一");
            EXPECT_TRUE(transaction->Commit());
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(placement));
    m_driver->Click(400, 300);
    auto transaction = rask::IUserTransaction::Create(Doc(), L"外来");
    ASSERT_TRUE(element->GetBasicInformation()->SetName(L"甲外"));
    EXPECT_FALSE(transaction->Commit());
    // A refused commit does not end the transaction; whoever opened it still has to roll it back.
    EXPECT_TRUE(transaction->IsStarted());
    const auto boxes = m_responder->MessageBoxes();
    // Stops the test unless there is exactly one box, which also guards the index below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].hostBox);
    EXPECT_NE(boxes[0].text.find(L"外来"), std::wstring::npos);
    EXPECT_TRUE(transaction->Rollback());
    // The rollback takes back the outside change alone: the name returns to the group's 甲一, not to
    // the original 甲.
    EXPECT_EQ(element->GetBasicInformation()->GetName(), L"甲一");
}

// How an action ends while the transaction group it started is still open.
enum class ActionEnd
{
    Finished,
    Cancelled,
    Popped,
    ViewClosed
};

// Serves both the printed parameter and the test name suffix. The empty string after the switch is
// reached only by a value outside the enumerators.
const char* EndName(ActionEnd end)
{
    switch (end) {
    case ActionEnd::Finished:
        return "Finished";
    case ActionEnd::Cancelled:
        return "Cancelled";
    case ActionEnd::Popped:
        return "Popped";
    case ActionEnd::ViewClosed:
        return "ViewClosed";
    }
    return "";
}

void PrintTo(ActionEnd end, std::ostream* os)
{
    *os << EndName(end);
}

class EndedActionGroupTest : public GroupDocumentTest, public ::testing::WithParamInterface<ActionEnd>
{};

// The action starts the group "放置" in InitAction and commits "一" (甲 → 甲一) on a click; Enter
// finishes it, Escape is left to the host. However it ends, the host aborts the group it left open.
TEST_P(EndedActionGroupTest, TheHostAbortsTheGroupAnEndedActionLeftOpen)
{
    const ActionEnd end = GetParam();
    // For a closing view the action runs in a view of another document, while its group is on this one.
    std::unique_ptr<rask::testing::SceneBuilder> other;
    std::unique_ptr<rask::testing::EventDriver> otherDriver;
    rask::testing::EventDriver* driver = m_driver.get();
    if (end == ActionEnd::ViewClosed) {
        other = std::make_unique<rask::testing::SceneBuilder>(L"另一文档");
        otherDriver = std::make_unique<rask::testing::EventDriver>(other->GetView());
        driver = otherDriver.get();
    }
    // Captured for the group's Start, because in the closing view case the action's view belongs
    // to the other document.
    rask::IDocument* document = Doc();
    const std::wstring id = RegisterProbe(m_trace, "A", [this, document](ProbeAction& a) {
        a.onInit = [document](ProbeAction&) {
            int group = 0;
            EXPECT_TRUE(UserTransactionGroupUtils::Start(document, L"放置", group));
        };
        a.onClick = [this](ProbeAction&) { EXPECT_TRUE(Commit(L"一", [this] { Rename(L"甲", L"甲一"); })); };
        a.onKey = [](ProbeAction& self, int key) {
            if (key != rask::ActionKeys::Enter) {
                return false;
            }
            // Finishes on purpose without merging or aborting, which leaves the open group to the
            // host.
            self.MarkFinishStatus(1);
            return true;
        };
    });
    ASSERT_TRUE(Manager()->RunCommand(id));
    driver->Click(400, 300);
    ASSERT_EQ(Doc()->GetUndoStepNames(), (Names{L"组前", L"一"}));
    // Two steps are in the history, yet undo is refused, which confirms that the group is still
    // open before the action is ended.
    ASSERT_FALSE(Doc()->CanUndo());

    switch (end) {
    case ActionEnd::Finished:
        driver->PressKey(rask::ActionKeys::Enter);
        break;
    case ActionEnd::Cancelled:
        driver->PressKey(rask::ActionKeys::Escape);
        break;
    case ActionEnd::Popped:
        // This command returns no action either, so nothing takes the place of the removed one.
        ASSERT_TRUE(Manager()->RunCommand(
            Register([](const rask::CommandParameters&) { return rask::OwnerPtr<rask::IAction>(); }, true)));
        break;
    case ActionEnd::ViewClosed:
        ASSERT_TRUE(rask::IDocumentManager::Get()->CloseDocument(other->GetDocument()));
        break;
    }
    // The action must already be destroyed when the ending call returns; the checks below would
    // otherwise look at the document too early.
    ASSERT_TRUE(m_trace.Has("A.destroyed"));
    EXPECT_FALSE(UserTransactionGroupUtils::IsInGroup(Doc()));
    EXPECT_TRUE(WarnedAbout(L"放置"));
    EXPECT_EQ(Content(), (Names{L"甲", L"乙", L"丙前"}));
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"组前"}));
    // Undo works again once the group is gone, and it reaches 组前, turning 丙前 back into 丙.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), (Names{L"甲", L"乙", L"丙"}));
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedActionGroupTest,
                         ::testing::Values(ActionEnd::Finished, ActionEnd::Cancelled, ActionEnd::Popped,
                                           ActionEnd::ViewClosed),
                         [](const ::testing::TestParamInfo<ActionEnd>& info) { return EndName(info.param); });
