/*
 * Exercises a document's transactions: what a rollback restores, what a commit records as an undo
 * step, and how undo, redo, nesting and temporary elements bear on each other. A test opens a
 * transaction with Begin, changes the fixture's elements or adds one, and ends it with Commit,
 * CommitWithoutUndo or Rollback. It then compares Content, the element names in order, and the
 * step names with what it expects. A transaction that leaves its scope uncommitted takes its
 * changes back, so the blocks around Begin decide when that happens. The parameterized test near
 * the middle runs one sequence for several histories of a temporary element.
 */
#include "ModelTestSupport.h"

#include "rask/DebugMode.h"
#include "rask/IFamily.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

using rask::ElementId;
using Names = std::vector<std::wstring>;

namespace {
// The names the fixture's three elements start with, in the order Content lists them. Tests that
// expect an untouched or fully restored model compare with this.
const Names kStart = {L"甲", L"乙", L"丙"};
}

// Mixes the kinds of change that need different ways back: a touched element regains its old
// state, a created one goes and a deleted one returns, all from one rollback.
TEST_F(ModelTest, RollbackRestoresTouchedInPlaceRemovesCreatedAndRestoresDeleted)
{
    rask::IGenericElement* first = m_elements[0];
    rask::IGenericElement* second = m_elements[1];
    const ElementId secondId = second->GetElementId();
    {
        auto transaction = Begin();
        ASSERT_TRUE(first->GetBasicInformation()->SetName(L"甲改"));
        ASSERT_TRUE(first->SetParameter(L"长度", L"1200"));
        // Moves the element to another entry of the category index. After the rollback both
        // entries are checked: three ids under Category() again, none under the temporary style.
        ASSERT_TRUE(first->GetBasicInformation()->SetCategoryUid(
            rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE));
        const ElementId createdId = Create(L"新")->GetElementId();
        ASSERT_TRUE(Doc()->DeleteElement(secondId));
        // A renamed element keeps its place, a deleted one leaves no gap and a new one comes last.
        EXPECT_EQ(Content(), (Names{L"甲改", L"丙", L"新"}));
        EXPECT_EQ(Doc()->GetElement(secondId), nullptr);
        ASSERT_TRUE(transaction->Rollback());
        EXPECT_EQ(Doc()->GetElement(createdId), nullptr);
    }
    EXPECT_EQ(Content(), kStart);
    // The same objects are back, not copies.
    EXPECT_EQ(Doc()->GetElement(first->GetElementId()), first);
    EXPECT_EQ(Doc()->GetElement(secondId), second);
    // A parameter that is not set reads as an empty string, so this shows that 1200 is gone.
    EXPECT_EQ(first->GetParameter(L"长度"), L"");
    EXPECT_EQ(Doc()->GetElementIdsByCategory(Category()).size(), 3u);
    EXPECT_TRUE(Doc()->GetElementIdsByCategory(rask::BuiltInCategoryUniIdentities::BICU_TEMP_STYLE).empty());
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

// There is neither Commit nor Rollback here: leaving the block releases the handle, and that alone
// has to end the transaction and take back the rename, the creation and the deletion.
TEST_F(ModelTest, ReleasedUncommittedTransactionLeavesNoChange)
{
    {
        auto transaction = Begin();
        m_elements[2]->GetBasicInformation()->SetName(L"丙改");
        Create(L"新");
        Doc()->DeleteElement(m_elements[0]->GetElementId());
    }
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_EQ(Content(), kStart);
    EXPECT_EQ(Doc()->GetModelElementCount(), 3u);
}

TEST_F(ModelTest, CommitIsOneNamedStepAndUndoRedoAreExact)
{
    rask::IGenericElement* first = m_elements[0];
    const ElementId deletedId = m_elements[1]->GetElementId();
    ElementId createdId;
    // Kept to compare addresses after the redo; it is not dereferenced once its creation has been
    // undone.
    rask::IElement* created = nullptr;
    {
        auto transaction = Begin(L"第一步");
        first->GetBasicInformation()->SetName(L"甲一");
        // A second rename in the same step. Undo has to go back to 甲, the name before the step,
        // and not to the intermediate 甲一.
        first->GetBasicInformation()->SetName(L"甲二");
        created = Create(L"新");
        createdId = created->GetElementId();
        Doc()->DeleteElement(deletedId);
        ASSERT_TRUE(transaction->Commit());
    }
    {
        auto transaction = Begin(L"第二步");
        first->SetParameter(L"宽", L"30");
        ASSERT_TRUE(transaction->Commit());
    }
    const Names afterBoth = {L"甲二", L"丙", L"新"};
    EXPECT_EQ(Content(), afterBoth);
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"第一步", L"第二步"}));

    ASSERT_TRUE(Doc()->Undo());
    // Only the second step is undone so far: the width is empty again, while the names are still
    // those after both steps.
    EXPECT_EQ(first->GetParameter(L"宽"), L"");
    EXPECT_EQ(Content(), afterBoth);
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), kStart);
    EXPECT_EQ(Doc()->GetElement(createdId), nullptr);
    // Both lists read in the order of the commits, so the next step to redo stands first here,
    // while the next one to undo stands last in its list.
    EXPECT_EQ(Doc()->GetRedoStepNames(), (Names{L"第一步", L"第二步"}));
    // With nothing left to undo, Undo returns false and leaves the redo steps usable, as the Redo
    // that follows shows.
    EXPECT_FALSE(Doc()->Undo());

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Content(), afterBoth);
    // Redo brings back the very element created, under its id.
    EXPECT_EQ(Doc()->GetElement(createdId), created);
    EXPECT_EQ(Doc()->GetElement(deletedId), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(first->GetParameter(L"宽"), L"30");
    EXPECT_FALSE(Doc()->CanRedo());

    // A new commit after an undo drops what could be redone.
    ASSERT_TRUE(Doc()->Undo());
    {
        auto transaction = Begin(L"第三步");
        first->GetBasicInformation()->SetName(L"甲三");
        ASSERT_TRUE(transaction->Commit());
    }
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"第一步", L"第三步"}));
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
}

// Puts one step on each stack first, so that the clearing of both can be seen: 可撤销 stays to be
// undone, and 另一步, once undone, waits for redo.
TEST_F(ModelTest, CommitWithoutUndoClearsBothStacks)
{
    {
        auto transaction = Begin(L"可撤销");
        m_elements[0]->GetBasicInformation()->SetName(L"甲改");
        ASSERT_TRUE(transaction->Commit());
    }
    {
        auto transaction = Begin(L"另一步");
        m_elements[1]->GetBasicInformation()->SetName(L"乙改");
        ASSERT_TRUE(transaction->Commit());
    }
    ASSERT_TRUE(Doc()->Undo());
    ASSERT_TRUE(Doc()->CanRedo());
    {
        auto transaction = Begin(L"不可撤销");
        Doc()->DeleteElement(m_elements[2]->GetElementId());
        ASSERT_TRUE(transaction->CommitWithoutUndo());
    }
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
    // The deletion of 丙 stays, now without a way back. 乙 has its old name because 另一步 was undone
    // before the history went.
    EXPECT_EQ(Content(), (Names{L"甲改", L"乙"}));
}

// A failed commit must not end the transaction: the changes stay pending, and the caller chooses
// between another try and a rollback.
TEST_F(ModelTest, FailedCommitLeavesTransactionOpenAndShowsTheHostBox)
{
    // Armed for one commit only, so the first Commit fails and a later one can succeed, as the
    // second try in the next test shows.
    rask::testing::HostTestApi::FailNextCommits(Doc(), 1);
    auto transaction = Begin(L"会失败");
    m_elements[0]->GetBasicInformation()->SetName(L"甲改");
    EXPECT_FALSE(transaction->Commit());
    EXPECT_TRUE(transaction->IsStarted());
    EXPECT_TRUE(Doc()->IsInTransaction());
    const auto boxes = m_responder->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].hostBox);
    // The text only has to contain the transaction's name; the rest of the wording is left open.
    EXPECT_NE(boxes[0].text.find(L"会失败"), std::wstring::npos);
    // Still open: the caller can roll it back.
    EXPECT_TRUE(transaction->Rollback());
    EXPECT_EQ(Content(), kStart);
}

TEST_F(ModelTest, FailedCommitShowsNoBoxWhileTheSwitchIsOn)
{
    rask::DebugModeManager::Singleton().SetDebugMode(L"UiTransactionErrorNotShowMessageBox", true);
    rask::testing::HostTestApi::FailNextCommits(Doc(), 1);
    auto transaction = Begin();
    m_elements[0]->GetBasicInformation()->SetName(L"甲改");
    EXPECT_FALSE(transaction->Commit());
    // The manager is a singleton, so the switch would outlast this test. Left on, it could
    // suppress the box that another test in the same process waits for.
    rask::DebugModeManager::Singleton().SetDebugMode(L"UiTransactionErrorNotShowMessageBox", false);
    EXPECT_TRUE(m_responder->MessageBoxes().empty());
    // A second try goes through.
    EXPECT_TRUE(transaction->Commit());
    // The failed try leaves no step of its own, so the two Commit calls make one undo step.
    EXPECT_EQ(Doc()->GetUndoStepNames().size(), 1u);
}

// No transaction is opened here. Renaming, setting a parameter, hiding, deleting and creating each
// report the refusal by false or null, and the model and its history stay as they were.
TEST_F(ModelTest, ChangesOutsideATransactionAreRefused)
{
    rask::IGenericElement* first = m_elements[0];
    EXPECT_FALSE(first->GetBasicInformation()->SetName(L"甲改"));
    EXPECT_FALSE(first->SetParameter(L"长度", L"1"));
    EXPECT_FALSE(first->GetStatus()->SetIsVisible(false));
    EXPECT_FALSE(Doc()->DeleteElement(first->GetElementId()));
    EXPECT_EQ(Create(L"新"), nullptr);
    EXPECT_EQ(Content(), kStart);
    EXPECT_TRUE(first->GetStatus()->IsVisible());
    // Five calls were refused above, so at least five warnings are due; a call may log more than
    // one.
    EXPECT_GE(m_warnings->Messages().size(), 5u);
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
}

TEST_F(ModelTest, TemporaryElementsLiveOutsideTheModel)
{
    using rask::ElementCreationOptions;
    // No transaction is open, and still the creation succeeds, as do the later change and deletion
    // of this element. Only the Transient option makes that possible.
    rask::IGenericElement* outside =
        rask::IGenericElement::Create(Doc(), L"临时", Category(), ElementCreationOptions::Transient);
    ASSERT_NE(outside, nullptr);
    EXPECT_TRUE(outside->SetParameter(L"颜色", L"橙"));
    EXPECT_EQ(Doc()->GetModelElementCount(), 3u);
    EXPECT_EQ(Content(), kStart);
    EXPECT_EQ(Doc()->GetTransientElements().size(), 1u);
    ElementId inside;
    {
        auto transaction = Begin(L"预览");
        inside = rask::IGenericElement::Create(Doc(), L"预览", Category(), ElementCreationOptions::Transient)
                     ->GetElementId();
        // Removes the temporary element made since Begin. The one made before it survives and is
        // deleted explicitly below.
        transaction->Rollback();
    }
    EXPECT_EQ(Doc()->GetElement(inside), nullptr);
    EXPECT_TRUE(Doc()->DeleteElement(outside->GetElementId()));
    EXPECT_TRUE(Doc()->GetTransientElements().empty());
}

// Deletion takes the element out of the document's lookup at once, but the object itself lives on
// while it can still be brought back, so a pointer held by a caller keeps answering.
TEST_F(ModelTest, DeletedElementAnswersUntilItsTransactionEnds)
{
    rask::IGenericElement* second = m_elements[1];
    auto transaction = Begin();
    // Gives the deleted object a state that differs from the one undo returns to: DN50 until the
    // commit, empty after the undo.
    second->SetParameter(L"型号", L"DN50");
    ASSERT_TRUE(Doc()->DeleteElement(second->GetElementId()));
    EXPECT_EQ(Doc()->GetElement(second->GetElementId()), nullptr);
    EXPECT_EQ(NameOf(second), L"乙");
    EXPECT_EQ(second->GetParameter(L"型号"), L"DN50");
    ASSERT_TRUE(transaction->Commit());
    // Parked in the undo step, so undo gives back the same object with its state before the step.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Doc()->GetElement(second->GetElementId()), second);
    EXPECT_EQ(second->GetParameter(L"型号"), L"");
}

// One nested transaction is committed and one rolled back. Only the outer commit makes an undo
// step, holding what the nested commit handed over.
TEST_F(ModelTest, NestedTransactionsFoldIntoTheEnclosingOne)
{
    auto outer = Begin(L"外层");
    m_elements[0]->GetBasicInformation()->SetName(L"甲外");
    {
        auto inner = Begin(L"内层提交");
        m_elements[1]->GetBasicInformation()->SetName(L"乙内");
        Create(L"内建");
        // The refusal has no side effect: the inner transaction can still commit, and so can the
        // outer one later.
        EXPECT_FALSE(outer->Commit()) << "the enclosing transaction cannot commit while a nested one is open";
        ASSERT_TRUE(inner->Commit());
    }
    {
        auto inner = Begin(L"内层回滚");
        // The outer transaction has already renamed this element to 甲外, so the inner rollback has
        // to return to that name and not to 甲.
        m_elements[0]->GetBasicInformation()->SetName(L"甲内");
        Doc()->DeleteElement(m_elements[2]->GetElementId());
        ASSERT_TRUE(inner->Rollback());
    }
    EXPECT_EQ(Content(), (Names{L"甲外", L"乙内", L"丙", L"内建"}));
    ASSERT_TRUE(outer->Commit());
    // The nested names leave no trace, and one undo takes back 甲外, 乙内 and 内建 together.
    EXPECT_EQ(Doc()->GetUndoStepNames(), (Names{L"外层"}));
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), kStart);
}

// Unlike a commit, a rollback of the outer transaction does not wait for the nested one: it ends
// both and takes back what was done in either.
TEST_F(ModelTest, RollingBackTheEnclosingTransactionEndsTheNestedOne)
{
    auto outer = Begin(L"外层");
    m_elements[0]->GetBasicInformation()->SetName(L"甲外");
    auto inner = Begin(L"内层");
    Create(L"内建");
    ASSERT_TRUE(outer->Rollback());
    EXPECT_FALSE(inner->IsStarted());
    // The handle outlives its transaction. A late Commit returns false and must not bring 内建 back.
    EXPECT_FALSE(inner->Commit());
    EXPECT_FALSE(Doc()->IsInTransaction());
    EXPECT_EQ(Content(), kStart);
}

// A finished step is there to be undone, so the refusal comes from the open transaction and not
// from an empty history.
TEST_F(ModelTest, UndoIsRefusedWhileATransactionIsOpen)
{
    {
        auto transaction = Begin(L"一步");
        m_elements[0]->GetBasicInformation()->SetName(L"甲改");
        ASSERT_TRUE(transaction->Commit());
    }
    auto open = Begin();
    rask::testing::DebugWarningRecorder warnings;
    EXPECT_FALSE(Doc()->Undo());
    EXPECT_EQ(NameOf(m_elements[0]), L"甲改");
    EXPECT_TRUE(warnings.Contains(L"事务未结束时不能撤销"));
}

TEST_F(ModelTest, TransactionsNeedADocumentAndStartOnce)
{
    EXPECT_FALSE(rask::IUserTransaction::Create(nullptr, L"无文档", true));
    // With false as the last argument the transaction is made but not started, and Commit fails
    // until Start has been called.
    auto later = rask::IUserTransaction::Create(Doc(), L"稍后开始", false);
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->IsStarted());
    EXPECT_FALSE(later->Commit());
    ASSERT_TRUE(later->Start());
    EXPECT_FALSE(later->Start());
    // Creating a model element is refused outside a transaction, so this shows that Start really
    // opened one.
    ASSERT_TRUE(Create(L"新"));
    ASSERT_TRUE(later->Commit());
    EXPECT_FALSE(later->Rollback());
    // Three from the fixture and the new one: the Rollback refused after the commit has taken
    // nothing back.
    EXPECT_EQ(Doc()->GetModelElementCount(), 4u);
}

// A temporary element made before a step or in it, then changed or deleted in the step or after it.
struct TemporaryCase
{
    const char* name;
    // True makes the temporary between Begin and Commit, where undo would remove a model element;
    // false makes it before Begin.
    bool madeInStep;
    enum class Then
    {
        ChangedInStep,
        DeletedInStep,
        ChangedAfter,
        DeletedAfter
    } then;
};

// GoogleTest finds this by argument-dependent lookup and so prints a failing case by its name
// instead of its bytes.
void PrintTo(const TemporaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class TemporaryInUndoTest : public ModelTest, public ::testing::WithParamInterface<TemporaryCase>
{};

// Temporary elements never enter the undo history: undo and redo leave them as they are.
TEST_P(TemporaryInUndoTest, UndoAndRedoLeaveTheTemporaryAsItIs)
{
    using Then = TemporaryCase::Then;
    const TemporaryCase& c = GetParam();
    const auto makeTemporary = [this] {
        return rask::IGenericElement::Create(Doc(), L"预览", Category(),
                                             rask::ElementCreationOptions::Transient)
            ->GetElementId();
    };
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only the lambda;
    // the test itself runs on.
    const auto change = [this](const ElementId& id) {
        ASSERT_TRUE(rask::IGenericElement::Cast(Doc()->GetElement(id))->SetParameter(L"颜色", L"红"));
    };
    ElementId temporary = c.madeInStep ? ElementId() : makeTemporary();
    {
        auto transaction = Begin(L"一步");
        // A real model change, so that the commit records a step. With nothing but a temporary
        // element touched, there would be nothing to undo.
        ASSERT_TRUE(m_elements[0]->GetBasicInformation()->SetName(L"甲改"));
        if (c.madeInStep) {
            temporary = makeTemporary();
        }
        if (c.then == Then::ChangedInStep) {
            change(temporary);
        } else if (c.then == Then::DeletedInStep) {
            ASSERT_TRUE(Doc()->DeleteElement(temporary));
        }
        ASSERT_TRUE(transaction->Commit());
    }
    if (c.then == Then::ChangedAfter) {
        change(temporary);
    } else if (c.then == Then::DeletedAfter) {
        ASSERT_TRUE(Doc()->DeleteElement(temporary));
    }
    // A changed temporary has to stay in the document, a deleted one has to stay away. In
    // MadeInStepDeletedAfter, for example, kept is false, and neither undo nor redo may bring the
    // element back.
    const bool kept = c.then == Then::ChangedInStep || c.then == Then::ChangedAfter;
    const auto expectTemporaryAsLeft = [&] {
        auto* element = rask::IGenericElement::Cast(Doc()->GetElement(temporary));
        ASSERT_EQ(element != nullptr, kept);
        if (element) {
            EXPECT_EQ(element->GetParameter(L"颜色"), L"红");
        }
        EXPECT_EQ(Doc()->GetTransientElements().size(), kept ? 1u : 0u);
    };
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), kStart);
    expectTemporaryAsLeft();
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Content(), (Names{L"甲改", L"乙", L"丙"}));
    expectTemporaryAsLeft();
    ASSERT_TRUE(Doc()->Undo());
    expectTemporaryAsLeft();
}

// A temporary made in the step is tried with each of the four follow-ups, one made before it with
// the two that fall inside the step. The case names become test names, so they must keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryInUndoTest,
    ::testing::Values(TemporaryCase{"MadeInStepChangedInStep", true, TemporaryCase::Then::ChangedInStep},
                      TemporaryCase{"MadeInStepDeletedInStep", true, TemporaryCase::Then::DeletedInStep},
                      TemporaryCase{"MadeInStepChangedAfter", true, TemporaryCase::Then::ChangedAfter},
                      TemporaryCase{"MadeInStepDeletedAfter", true, TemporaryCase::Then::DeletedAfter},
                      TemporaryCase{"MadeBeforeChangedInStep", false, TemporaryCase::Then::ChangedInStep},
                      TemporaryCase{"MadeBeforeDeletedInStep", false, TemporaryCase::Then::DeletedInStep}),
    [](const ::testing::TestParamInfo<TemporaryCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTest, ADeletedElementRefusesChangesAndTheIndexesKeepWhatItIs)
{
    using rask::BuiltInCategoryUniIdentities;
    rask::IFamily* family =
        m_scene->AddFamily(L"阀门", BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL, {L"标准"});
    rask::IGenericElement* second = m_elements[1];
    const auto& other = BuiltInCategoryUniIdentities::BICU_TEMP_STYLE;
    {
        auto transaction = Begin(L"删除");
        ASSERT_TRUE(Doc()->DeleteElement(second->GetElementId()));
        ASSERT_TRUE(Doc()->DeleteElement(family->GetElementId()));
        // Drops what was logged so far, so that the exact count of 5 below covers just the refused
        // calls.
        m_warnings->Clear();
        EXPECT_FALSE(second->GetBasicInformation()->SetName(L"乙改"));
        EXPECT_FALSE(second->GetBasicInformation()->SetCategoryUid(other));
        EXPECT_FALSE(second->SetParameter(L"长度", L"1"));
        EXPECT_FALSE(second->GetStatus()->SetIsVisible(false));
        EXPECT_FALSE(family->GetBasicInformation()->SetName(L"闸阀"));
        EXPECT_EQ(m_warnings->Count(L"元素不在文档中，修改被拒绝"), 5);
        ASSERT_TRUE(transaction->Commit());
    }
    // Parked in the undo history: still refused.
    {
        auto transaction = Begin(L"改名");
        // A transaction is open, so the refusal can only come from the element being out of the
        // document. The block ends without a commit and adds no step, so the Undo below reaches
        // 删除.
        EXPECT_FALSE(second->GetBasicInformation()->SetName(L"乙改"));
    }
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Content(), (Names{L"甲", L"乙", L"丙", L"阀门", L"标准"}));
    EXPECT_EQ(second->GetParameter(L"长度"), L"");
    EXPECT_TRUE(second->GetStatus()->IsVisible());
    EXPECT_EQ(Doc()->GetElementIdsByCategory(Category()).size(), 3u);
    EXPECT_TRUE(Doc()->GetElementIdsByCategory(other).empty());
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"阀门"), family);
    // The refused rename must not have reached the name index: the family is found as 阀门 and not
    // as 闸阀.
    EXPECT_EQ(rask::IFamily::GetFamilyByName(Doc(), L"闸阀"), nullptr);
}

// Committed without undo inside another transaction: the enclosing commit clears the history too.
TEST_F(ModelTest, ANestedCommitWithoutUndoMakesTheEnclosingCommitClearTheHistory)
{
    // The rollback round comes first and leaves its 之前 step in the history. The second round adds
    // another, so the clearing commit has more than one step to remove.
    for (const bool rollBack : {true, false}) {
        SCOPED_TRACE(rollBack ? "enclosing rolled back" : "enclosing committed");
        {
            auto transaction = Begin(L"之前");
            // Each round uses its own name, so that the second 之前 is a real change and records a
            // step.
            ASSERT_TRUE(m_elements[2]->GetBasicInformation()->SetName(rollBack ? L"丙一" : L"丙二"));
            ASSERT_TRUE(transaction->Commit());
        }
        const Names history = Doc()->GetUndoStepNames();
        auto outer = Begin(L"外层");
        ASSERT_TRUE(m_elements[0]->GetBasicInformation()->SetName(L"甲外"));
        {
            auto inner = Begin(L"重载链接");
            ASSERT_TRUE(m_elements[1]->GetBasicInformation()->SetName(L"乙内"));
            ASSERT_TRUE(inner->CommitWithoutUndo());
        }
        // Nothing is cleared yet: the outer transaction can still be rolled back, and the old
        // steps would then fit the model again.
        EXPECT_EQ(Doc()->GetUndoStepNames(), history);
        if (rollBack) {
            ASSERT_TRUE(outer->Rollback());
            // The outer rollback also takes back what the inner one committed without undo, so the
            // name is 乙 and not 乙内.
            EXPECT_EQ(Content(), (Names{L"甲", L"乙", L"丙一"}));
            EXPECT_EQ(Doc()->GetUndoStepNames(), history);
        } else {
            ASSERT_TRUE(outer->Commit());
            EXPECT_EQ(Content(), (Names{L"甲外", L"乙内", L"丙二"}));
            EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
            EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
        }
    }
}

TEST_F(ModelTest, ACommitThatChangedNothingLeavesTheHistoryAlone)
{
    for (const wchar_t* name : {L"一", L"二"}) {
        auto transaction = Begin(name);
        ASSERT_TRUE(m_elements[0]->GetBasicInformation()->SetName(name));
        ASSERT_TRUE(transaction->Commit());
    }
    // Leaves one step on each stack, 一 to undo and 二 to redo. A commit that wrongly counted as a
    // change would lose 二.
    ASSERT_TRUE(Doc()->Undo());
    const Names undo = {L"一"};
    const Names redo = {L"二"};
    {
        auto transaction = Begin(L"空");
        ASSERT_TRUE(transaction->Commit());
    }
    {
        // Temporary elements are no model change.
        auto transaction = Begin(L"预览");
        ASSERT_NE(rask::IGenericElement::Create(Doc(), L"预览", Category(),
                                                rask::ElementCreationOptions::Transient),
                  nullptr);
        ASSERT_TRUE(transaction->Commit());
    }
    int group = 0;
    ASSERT_TRUE(rask::UserTransactionGroupUtils::Start(Doc(), L"组", group));
    {
        auto transaction = Begin(L"组内空");
        ASSERT_TRUE(transaction->Commit());
    }
    // The group's only transaction changed nothing, so the merge must not produce a step named 组.
    ASSERT_TRUE(rask::UserTransactionGroupUtils::CommitLatestActiveWithTransactionsMergedIntoOne(Doc()));
    EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
    EXPECT_EQ(Doc()->GetRedoStepNames(), redo);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(NameOf(m_elements[0]), L"二");

    // Without undo the history goes even when nothing changed.
    ASSERT_TRUE(Doc()->Undo());
    {
        auto transaction = Begin(L"空");
        ASSERT_TRUE(transaction->CommitWithoutUndo());
    }
    EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
    EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
}
