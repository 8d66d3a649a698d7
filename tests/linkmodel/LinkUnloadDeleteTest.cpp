// VemUnloadLinkModel, VemUnloadSelectedLinkModel, VemUnloadAllLinkModel, VemDeleteLinkModel and
// VemClearLinkModel: their confirmations, targets, refusals, commits and effects.
#include "LinkModelTestSupport.h"
#include "Link/VemLinkTypes.h"
#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/ICommand.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/ILinkDocumentType.h"
#include "rask/ISelection.h"
#include "rask/IUiView.h"
#include "rask/IUserTransaction.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/EventDriver.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace linkmodel;
using rask::CommandParameters;
using rask::CommandParameterValue;
using rask::ElementId;
using rask::NotificationType;
using rask::testing::DocumentSnapshot;
using rask::testing::HostTestApi;

namespace {

// Runs the unload, delete and clear commands against a host with two links and checks the boxes,
// warnings, notifications, selection, undo history and redraws that result. BuildLinks makes a
// fresh host, and tests that loop over cases call it again in each pass, so one case cannot affect
// the next. A test queues its message box answers and any forced failure before it runs the
// command, then compares the document with a state taken earlier. The failure and missing-document
// tests also cover the reload commands, which share the same error handling pattern.
constexpr const wchar_t* kUnloadCmd = L"VemUnloadLinkModel";
constexpr const wchar_t* kUnloadSelectedCmd = L"VemUnloadSelectedLinkModel";
constexpr const wchar_t* kUnloadAllCmd = L"VemUnloadAllLinkModel";
constexpr const wchar_t* kDeleteCmd = L"VemDeleteLinkModel";
constexpr const wchar_t* kClearCmd = L"VemClearLinkModel";
constexpr const wchar_t* kDeleted = L"删除链接模型成功";
constexpr const wchar_t* kSelectFirst = L"请先选中链接模型对象，再进行卸载操作。";

// The title and text a command must show before it acts. The unload commands share one pair, and
// the delete and clear commands share the other.
struct Confirmation
{
    const wchar_t* title;
    const wchar_t* text;
};
constexpr Confirmation kUnloadConfirmation{L"卸载链接", L"卸载链接后将无法使用撤销/重做恢复"};
constexpr Confirmation kDeleteConfirmation{L"删除链接", L"删除的链接将无法使用撤销/重做恢复"};

// Builds the single entry that the commands for one link accept. The value must be a 64-bit
// integer under exactly this key; the parameter test shows how another key or a second entry is
// turned down.
CommandParameters LinkIdParameter(const ElementId& id)
{
    return {{L"LinkDocumentTypeId", CommandParameterValue(id.AsInt64())}};
}

bool IsSelected(rask::IDocument* document, const ElementId& id)
{
    return rask::ISelection::Get()->IsSelected(document, id);
}

} // namespace

// The host box, link B with one placed copy, then link A (the source) with two placed copies.
class LinkUnloadDeleteTest : public LinkModelTest
{
protected:
    void SetUp() override
    {
        LinkModelTest::SetUp();
        m_otherPath = TempFile(L"models/other.vem");
        // The file must exist before BuildLinks adds a link type for it.
        WriteModelFile(m_otherPath, {0, 0, 0}, {10, 10, 10});
        BuildLinks();
    }

    // Replaces the host and sets every link pointer and id again, so values kept from before a
    // call must not be used after it. B is added before A, and that order matters twice: the
    // snapshot between them describes the document without A, and unload-all reaches B first.
    void BuildLinks()
    {
        BuildHost();
        m_linkB = m_host->AddLinkType(m_otherPath);
        ASSERT_NE(m_linkB, nullptr);
        m_elementB = Place(m_linkB);
        // Taken after B is placed and before A exists, so the delete test can prove that removing
        // A leaves nothing behind.
        m_withoutA = DocumentSnapshot::Of(Doc());
        m_linkA = m_host->AddLinkType(m_sourcePath);
        ASSERT_NE(m_linkA, nullptr);
        m_elementsA = {Place(m_linkA), Place(m_linkA)};
        m_idA = m_linkA->GetElementId();
        m_idB = m_linkB->GetElementId();
        // Adding and placing the links must not count as undo steps in the tests.
        m_host->ClearUndoHistory();
    }
    // Places one copy in a committed transaction of its own. It returns a value, so it can use
    // only EXPECT and not ASSERT; after a failed creation it returns a default id and the test
    // goes on.
    ElementId Place(rask::ILinkDocumentType* linkType)
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"放置");
        rask::ILinkDocumentElement* element =
            rask::ILinkDocumentElement::Create(Doc(), linkType->GetElementId());
        EXPECT_NE(element, nullptr);
        EXPECT_TRUE(transaction->Commit());
        return element ? element->GetElementId() : ElementId();
    }
    void PrepareRedoStep() { PrepareUndoAndRedoSteps(Doc()); }
    void ExpectHistoryCleared()
    {
        EXPECT_TRUE(Doc()->GetUndoStepNames().empty());
        EXPECT_TRUE(Doc()->GetRedoStepNames().empty());
    }
    // The count only has meaning against an earlier reading, so tests store it before the command
    // and compare afterwards.
    int Redraws() const { return m_host->GetView()->GetRedrawCount(); }
    // Selects the first of A's two copies only; the second stays unselected.
    void SelectA() { ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), m_elementsA[0])); }
    // False for an unloaded link and also for a deleted one, because the cast result is tested
    // first. Tests that must tell the two apart ask Exists as well.
    bool Loaded(const ElementId& id) const
    {
        const rask::ILinkDocumentType* link = rask::ILinkDocumentType::Cast(Doc()->GetElement(id));
        return link && link->IsLoaded();
    }
    bool Exists(const ElementId& id) const { return Doc()->GetElement(id) != nullptr; }
    std::vector<rask::testing::NotificationRecord> Notifications() const
    {
        return m_notifications->Records();
    }

    std::wstring m_otherPath;
    rask::ILinkDocumentType* m_linkA = nullptr;
    rask::ILinkDocumentType* m_linkB = nullptr;
    // Ids are kept beside the pointers so that a test can still ask about a link after the command
    // has deleted it.
    ElementId m_idA;
    ElementId m_idB;
    std::vector<ElementId> m_elementsA;
    ElementId m_elementB;
    DocumentSnapshot m_withoutA;
};

namespace {

struct CommandRow
{
    const wchar_t* id;
    Confirmation confirmation;
    // Whether an answer outside OK and Cancel goes on.
    bool otherAnswerGoesOn;
};
// The two commands that take a link id stop on an unexpected answer, while the three that take
// none go on with it. The ids are the constants themselves, which lets the tests compare them as
// pointers.
const CommandRow kCommandRows[] = {
    {kUnloadCmd, kUnloadConfirmation, false},   {kDeleteCmd, kDeleteConfirmation, false},
    {kUnloadAllCmd, kUnloadConfirmation, true}, {kUnloadSelectedCmd, kUnloadConfirmation, true},
    {kClearCmd, kDeleteConfirmation, true},
};

} // namespace

TEST_F(LinkUnloadDeleteTest, ConfirmationAnswersDecideWhetherTheCommandGoesOn)
{
    for (const CommandRow& row : kCommandRows) {
        // 1 confirms, 4 cancels, and 0 stands for an answer that is neither. Five commands with
        // three answers give fifteen passes, each on a new host.
        for (const int answer : {1, 4, 0}) {
            SCOPED_TRACE(Utf8(row.id) + " answered " + std::to_string(answer));
            BuildLinks();
            SelectA();
            // A new recorder for each pass, so the success text of an earlier clear cannot satisfy
            // a later check.
            m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
            const bool goesOn = answer == 1 || (answer == 0 && row.otherAnswerGoesOn);
            // The responder keeps its records over all passes, so only the growth of the list
            // tells what this command showed.
            const std::size_t boxesBefore = m_responder->MessageBoxes().size();
            m_responder->AnswerMessageBox(answer, row.confirmation.text);
            // Compares pointers, not text. That works because the table rows were filled from
            // these same constants.
            const bool oneLink = row.id == kUnloadCmd || row.id == kDeleteCmd;
            EXPECT_TRUE(Run(row.id, oneLink ? LinkIdParameter(m_idA) : CommandParameters{}));

            const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
            ASSERT_EQ(boxes.size(), boxesBefore + 1);
            EXPECT_EQ(boxes.back().title, row.confirmation.title);
            EXPECT_EQ(boxes.back().text, row.confirmation.text);
            EXPECT_EQ(boxes.back().buttons, 5);

            const bool deletes = row.id == kDeleteCmd || row.id == kClearCmd;
            const bool all = row.id == kUnloadAllCmd || row.id == kClearCmd;
            // Clear answered 0 goes on, so both links are gone. Delete answered 1 removes A and
            // leaves B, and unload answered 1 leaves both in place but A not loaded.
            EXPECT_EQ(Exists(m_idA), !(goesOn && deletes));
            EXPECT_EQ(Exists(m_idB), !(goesOn && deletes && all));
            EXPECT_EQ(Loaded(m_idA), !goesOn);
            EXPECT_EQ(Loaded(m_idB), !(goesOn && all));
            // The selected copy of A drops out of the selection whether its link was unloaded or
            // deleted, and stays selected when the command stopped.
            EXPECT_EQ(IsSelected(Doc(), m_elementsA[0]), !goesOn);
            EXPECT_EQ(m_notifications->Contains(NotificationType::Information, kDeleted),
                      goesOn && row.id == kClearCmd);
        }
    }
}

// Bad parameters end the command with a warning and no box. A well-formed id that names nothing,
// or a document without links, is noticed only after the user has confirmed, so those cases show a
// confirmation and then a hint. No case may change the document.
TEST_F(LinkUnloadDeleteTest, ParametersComeFirstAndTheTargetAfterTheConfirmation)
{
    struct Case
    {
        const char* name;
        const wchar_t* command;
        CommandParameters parameters;
        bool withLinks;
        std::wstring warning;
        // Confirmed first, then this hint; empty: no box at all.
        std::wstring hint;
    };
    // The first entry alone would pass the count and key checks; the extra one makes the count
    // wrong.
    const CommandParameters twoEntries = {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{1})},
                                          {L"x", CommandParameterValue(0)}};
    const CommandParameters otherKey = {{L"LinkTypeId", CommandParameterValue(std::int64_t{1})}};
    const CommandParameters negative = {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{-1})}};
    // Not negative, so it passes the parameter checks and fails only when the link is looked up.
    const CommandParameters nothing = {{L"LinkDocumentTypeId", CommandParameterValue(std::int64_t{999999})}};
    std::vector<Case> cases;
    for (const wchar_t* command : {kUnloadCmd, kDeleteCmd}) {
        cases.push_back({"no parameters", command, {}, true, L"所需参数个数不正确", L""});
        cases.push_back({"two entries", command, twoEntries, true, L"所需参数个数不正确", L""});
        cases.push_back({"another key", command, otherKey, true, L"所需参数不存在", L""});
        cases.push_back({"negative id", command, negative, true, L"linkDocumentTypeId无效", L""});
        cases.push_back({"an id naming nothing", command, nothing, true, L"", L"当前项目中不存在该链接文档"});
    }
    cases.push_back({"unload all without links", kUnloadAllCmd, {}, false, L"", L"当前不存在链接文档"});
    cases.push_back({"clear without links", kClearCmd, {}, false, L"", L"当前项目中不存在链接文档"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + Utf8(c.command));
        if (c.withLinks) {
            BuildLinks();
        } else {
            BuildHost();
        }
        const DocumentSnapshot before = DocumentSnapshot::Of(Doc());
        m_warnings->Clear();
        const std::size_t boxesBefore = m_responder->MessageBoxes().size();
        if (!c.hint.empty()) {
            // Answers are used in order: the first confirms, the second closes the hint and also
            // requires its text.
            m_responder->AnswerMessageBox(1);
            m_responder->AnswerMessageBox(2, c.hint);
        }
        EXPECT_TRUE(Run(c.command, c.parameters));

        const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
        if (c.hint.empty()) {
            EXPECT_EQ(boxes.size(), boxesBefore);
        } else {
            ASSERT_EQ(boxes.size(), boxesBefore + 2);
            // The first box added by this case is the confirmation; the last one is the hint.
            EXPECT_EQ(boxes[boxesBefore].buttons, 5);
            EXPECT_EQ(boxes.back().title, L"提示");
            EXPECT_EQ(boxes.back().text, c.hint);
            EXPECT_EQ(boxes.back().buttons, 2);
        }
        EXPECT_EQ(m_warnings->Texts(),
                  c.warning.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.warning});
        EXPECT_EQ(DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
    }
}

// Elements of both links are selected, so the test can tell clearing A's entries from clearing the
// whole selection. The link type and its copies stay in the document after the unload, which is
// why m_linkA can still be used below.
TEST_F(LinkUnloadDeleteTest, UnloadReleasesOneLinkAndDeselectsOnlyItsElements)
{
    SelectA();
    ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), m_elementB));
    PrepareRedoStep();
    const int redraws = Redraws();
    m_responder->AnswerMessageBox(1, kUnloadConfirmation.text);
    EXPECT_TRUE(Run(kUnloadCmd, LinkIdParameter(m_idA)));

    EXPECT_FALSE(m_linkA->IsLoaded());
    EXPECT_EQ(m_linkA->GetLinkedDocument(), nullptr);
    for (const ElementId& id : m_elementsA) {
        // A copy outlives the unload but has an empty box, as the linked document that gave it its
        // geometry is gone.
        EXPECT_TRUE(rask::ILinkDocumentElement::Cast(Doc()->GetElement(id))->GetBox().IsEmpty());
        EXPECT_FALSE(IsSelected(Doc(), id));
    }
    EXPECT_TRUE(m_linkB->IsLoaded());
    EXPECT_TRUE(IsSelected(Doc(), m_elementB));
    ExpectHistoryCleared();
    EXPECT_GT(Redraws(), redraws);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(LinkUnloadDeleteTest, DeleteRemovesTheLinkAndItsElements)
{
    SelectA();
    PrepareRedoStep();
    // The prepared step stays in the model: compare with it.
    const std::vector<rask::IElement*> kept =
        Doc()->GetElementsByCategory(rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    const int redraws = Redraws();
    m_responder->AnswerMessageBox(1, kDeleteConfirmation.text);
    EXPECT_TRUE(Run(kDeleteCmd, LinkIdParameter(m_idA)));

    EXPECT_FALSE(Exists(m_idA));
    for (const ElementId& id : m_elementsA) {
        EXPECT_FALSE(Exists(id));
    }
    EXPECT_TRUE(rask::ISelection::Get()->GetSelectedElements(Doc()).empty());
    ASSERT_EQ(LinkTypes(Doc()).size(), 1u);
    // The remaining type is the same object as before, and it still lists its one copy.
    EXPECT_EQ(LinkTypes(Doc())[0], m_linkB);
    EXPECT_EQ(m_linkB->GetLinkDocumentElementIds(), std::vector<ElementId>{m_elementB});
    // Without the box of the prepared step, the document holds what it held before link A came.
    ASSERT_EQ(kept.size(), 2u);
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction = rask::IUserTransaction::Create(Doc(), L"比较");
        // kept holds the host box and the box of the prepared step. Deleting the latter removes
        // the only intended difference from the snapshot taken before A was added. The transaction
        // is not committed; it only permits the deletion for the comparison.
        ASSERT_TRUE(Doc()->DeleteElement(kept.back()->GetElementId()));
        EXPECT_EQ(DocumentSnapshot::Of(Doc()).FirstDifference(m_withoutA), L"");
    }
    ExpectHistoryCleared();
    EXPECT_GT(Redraws(), redraws);
}

// The link is unloaded beforehand, yet a refusal is set up for the next unload. Its text appearing
// as a notification proves that the command still tries to unload, and the missing link proves
// that a refusal does not stop the delete.
TEST_F(LinkUnloadDeleteTest, DeleteOfAnUnloadedLinkTriesTheUnloadAndDeletes)
{
    ASSERT_TRUE(UnloadLinkType(m_linkA));
    HostTestApi::RefuseNextUnloads(Doc(), 1, L"链接正在使用");
    m_responder->AnswerMessageBox(1, kDeleteConfirmation.text);
    EXPECT_TRUE(Run(kDeleteCmd, LinkIdParameter(m_idA)));

    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].type, NotificationType::Information);
    EXPECT_EQ(Notifications()[0].text, L"链接正在使用");
    EXPECT_FALSE(Exists(m_idA));
    EXPECT_TRUE(Exists(m_idB));
}

TEST_F(LinkUnloadDeleteTest, ClearDeletesEveryLinkAndSaysSoOnce)
{
    SelectA();
    PrepareRedoStep();
    const int redraws = Redraws();
    m_responder->AnswerMessageBox(1, kDeleteConfirmation.text);
    EXPECT_TRUE(Run(kClearCmd));

    EXPECT_TRUE(LinkTypes(Doc()).empty());
    EXPECT_TRUE(LinkElements(Doc()).empty());
    EXPECT_TRUE(rask::ISelection::Get()->GetSelectedElements(Doc()).empty());
    // Two links are deleted but one notification is posted: the message belongs to the command,
    // not to each link.
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].type, NotificationType::Information);
    EXPECT_EQ(Notifications()[0].text, kDeleted);
    EXPECT_TRUE(Notifications()[0].details.empty());
    ExpectHistoryCleared();
    EXPECT_GT(Redraws(), redraws);
}

// A refusal concerns one link only. Its text is posted when there is one, and an empty text posts
// nothing, but in both cases the loop goes on to the next link and the transaction is committed.
TEST_F(LinkUnloadDeleteTest, RefusedUnloadsPostTheirTextAndStopNothing)
{
    for (const std::wstring text : {L"链接被占用", L""}) {
        SCOPED_TRACE(Utf8(text));
        BuildLinks();
        PrepareRedoStep();
        // Just one refusal is set up, so it is spent on B, the first link, and A unloads normally.
        HostTestApi::RefuseNextUnloads(Doc(), 1, text);
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        m_responder->AnswerMessageBox(1, kUnloadConfirmation.text);
        EXPECT_TRUE(Run(kUnloadAllCmd));

        // The first link (B) refused, the second unloaded all the same, and the commit ran.
        EXPECT_TRUE(m_linkB->IsLoaded());
        EXPECT_FALSE(m_linkA->IsLoaded());
        ExpectHistoryCleared();
        if (text.empty()) {
            EXPECT_TRUE(Notifications().empty());
        } else {
            ASSERT_EQ(Notifications().size(), 1u);
            EXPECT_EQ(Notifications()[0].type, NotificationType::Information);
            EXPECT_EQ(Notifications()[0].text, text);
            EXPECT_TRUE(Notifications()[0].details.empty());
        }
    }
}

// The selection is checked before the confirmation, so no box appears and no answer is queued
// here.
TEST_F(LinkUnloadDeleteTest, UnloadSelectedWithAnEmptySelectionOnlyWarns)
{
    EXPECT_TRUE(Run(kUnloadSelectedCmd));

    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].type, NotificationType::Warning);
    EXPECT_EQ(Notifications()[0].text, kSelectFirst);
    EXPECT_TRUE(m_responder->MessageBoxes().empty());
    EXPECT_TRUE(m_linkA->IsLoaded());
}

// Both copies of A are selected, so the command has to reduce two elements to one link. The
// selection ends empty even when the unload is refused.
TEST_F(LinkUnloadDeleteTest, UnloadSelectedUnloadsALinkOnceForAllItsSelectedElements)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "unloaded");
        BuildLinks();
        for (const ElementId& id : m_elementsA) {
            ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), id));
        }
        if (refused) {
            // Two refusals for one expected attempt. If the command tried once for each selected
            // copy it would use both, and the direct unload below would succeed instead of being
            // refused.
            HostTestApi::RefuseNextUnloads(Doc(), 2, L"拒绝卸载");
        }
        m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
        m_responder->AnswerMessageBox(1, kUnloadConfirmation.text);
        EXPECT_TRUE(Run(kUnloadSelectedCmd));

        EXPECT_EQ(m_linkA->IsLoaded(), refused);
        EXPECT_TRUE(m_linkB->IsLoaded());
        EXPECT_TRUE(rask::ISelection::Get()->GetSelectedElements(Doc()).empty());
        if (refused) {
            ASSERT_EQ(Notifications().size(), 1u);
            EXPECT_EQ(Notifications()[0].text, L"拒绝卸载");
            // The second refusal is left for the next unload.
            std::wstring error;
            rask::OwnerPtr<rask::IUserTransaction> transaction =
                rask::IUserTransaction::Create(Doc(), L"卸载");
            EXPECT_FALSE(m_linkA->Unload(error));
            EXPECT_EQ(error, L"拒绝卸载");
        } else {
            EXPECT_TRUE(Notifications().empty());
        }
    }
}

// A selection without link elements still passes the empty check, so the confirmation is shown.
// The document and the selection stay as they were, but the history is cleared and the view
// redrawn as after a real unload.
TEST_F(LinkUnloadDeleteTest, UnloadSelectedWithoutLinkElementsCommitsNothing)
{
    ASSERT_TRUE(rask::ISelection::Get()->AddElement(Doc(), m_hostBox->GetElementId()));
    PrepareRedoStep();
    const DocumentSnapshot before = DocumentSnapshot::Of(Doc());
    const int redraws = Redraws();
    m_responder->AnswerMessageBox(1, kUnloadConfirmation.text);
    EXPECT_TRUE(Run(kUnloadSelectedCmd));

    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_EQ(DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
    EXPECT_TRUE(IsSelected(Doc(), m_hostBox->GetElementId()));
    // CommitWithoutUndo clears the history even when nothing changed.
    ExpectHistoryCleared();
    EXPECT_GT(Redraws(), redraws);
}

// Each command is run twice, once with a transaction that cannot start and once with a commit that
// fails. Both must leave the document, undo and redo steps, load states and redraw count as they
// were, and warn under the name of the command's class.
TEST_F(LinkUnloadDeleteTest, FailedCommitOrTransactionLeavesTheDocumentAsItWas)
{
    struct Case
    {
        const wchar_t* command;
        const wchar_t* className;
        const wchar_t* commitWarning;
        const wchar_t* transactionWarning;
    };
    const Case cases[] = {
        {kUnloadCmd, L"UnloadLinkModelCommand", L"卸载链接模型文件事务提交失败", L"opUt为空"},
        {kUnloadAllCmd, L"UnloadAllLinkModelCommand", L"卸载链接模型文件事务提交失败", L"opUt为空"},
        {kUnloadSelectedCmd, L"UnloadSelectedLinkModelCommand", L"卸载所选链接模型文件事务提交失败",
         L"opUt为空"},
        {kDeleteCmd, L"DeleteLinkModelCommand", L"删除链接模型文件事务提交失败", L"opUserTransaction为空"},
        {kClearCmd, L"ClearLinkModelCommand", L"删除链接模型文件事务提交失败", L"opUserTransaction为空"},
        {kReloadCmd, L"ReloadLinkModelCommand", L"重载链接模型文件事务提交失败", L"opUserTransaction为空"},
        {L"VemReloadLinkModelAll", L"ReloadAllLinkModelCommand", L"重载链接模型文件事务提交失败",
         L"opUserTransaction为空"},
    };
    for (const Case& c : cases) {
        for (const bool failStart : {false, true}) {
            SCOPED_TRACE(Utf8(c.command) + (failStart ? " start" : " commit"));
            BuildLinks();
            SelectA();
            // The reload-all id is a literal here, and equal literals need not share an address,
            // so it is compared as text, unlike the named constants.
            const bool reload =
                c.command == kReloadCmd || std::wstring(c.command) == L"VemReloadLinkModelAll";
            if (reload) {
                // A reload needs an unloaded link to act on. The history is cleared afterwards so
                // that this unload is not among the recorded steps.
                ASSERT_TRUE(UnloadLinkType(m_linkA));
                m_host->ClearUndoHistory();
            }
            PrepareRedoStep();
            const DocumentSnapshot before = DocumentSnapshot::Of(Doc());
            const std::vector<std::wstring> undo = Doc()->GetUndoStepNames();
            const int redraws = Redraws();
            const bool oneLink =
                c.command == kUnloadCmd || c.command == kDeleteCmd || c.command == kReloadCmd;
            // The reload commands ask for no confirmation, so an answer queued for them would be
            // left over for a later box.
            if (!reload) {
                m_responder->AnswerMessageBox(1);
            }
            if (failStart) {
                // Set up only now, because the preparations above run transactions of their own
                // and would use up the failure.
                HostTestApi::FailTransactionStartsAfter(Doc(), 0, 1);
            } else {
                HostTestApi::FailNextCommits(Doc(), 1);
            }
            m_warnings->Clear();
            m_notifications = std::make_unique<rask::testing::NotificationRecorder>();
            const std::size_t boxesBefore = m_responder->MessageBoxes().size();
            EXPECT_TRUE(Run(c.command, oneLink ? LinkIdParameter(m_idA) : CommandParameters{}));

            const std::vector<rask::testing::DialogRecord> boxes = m_responder->MessageBoxes();
            // Looks only at boxes added in this pass. A failed commit makes the host show a box of
            // its own; a failed start shows none.
            EXPECT_EQ(std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore), boxes.end(),
                                  [](const rask::testing::DialogRecord& box) { return box.hostBox; }),
                      !failStart);
            const std::wstring warning = failStart ? c.transactionWarning : c.commitWarning;
            // Searches for the expected message instead of comparing the whole list, so other
            // messages may stand beside it.
            const auto found = std::find_if(
                m_warnings->Messages().begin(), m_warnings->Messages().end(),
                [&](const rask::DebugMessageMgr::Message& message) { return message.text == warning; });
            ASSERT_NE(found, m_warnings->Messages().end());
            EXPECT_EQ(found->function, std::wstring(c.className) + L"::ExecuteCommand");
            EXPECT_EQ(DocumentSnapshot::Of(Doc()).FirstDifference(before), L"");
            EXPECT_TRUE(m_linkB->IsLoaded());
            // A keeps the state it had before the command: loaded for the unload and delete
            // commands, not loaded for the reloads.
            EXPECT_EQ(Loaded(m_idA), !reload);
            EXPECT_EQ(Doc()->GetUndoStepNames(), undo);
            EXPECT_TRUE(Doc()->CanRedo());
            EXPECT_FALSE(Doc()->IsInTransaction());
            EXPECT_FALSE(m_notifications->Contains(NotificationType::Information, kDeleted));
            EXPECT_EQ(Redraws(), redraws);
        }
    }
}

// Transaction names and the selection warning go through the translator; boxes and notifications do not.
TEST_F(LinkUnloadDeleteTest, TranslatedAndFixedTexts)
{
    // While this object lives, translated texts come back marked, so a text that went through the
    // translator can be told from a fixed one.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    rask::testing::TranslationRecorder translations;
    const auto mark = rask::testing::MarkingTranslator::Mark;
    EXPECT_TRUE(Run(kUnloadSelectedCmd));
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].text, mark(kSelectFirst));

    m_responder->AnswerMessageBox(1, kUnloadConfirmation.text);
    EXPECT_TRUE(Run(kUnloadCmd, LinkIdParameter(m_idA)));
    EXPECT_TRUE(Run(kReloadCmd, LinkIdParameter(m_idA)));
    // The unload just before cleared the history, so the reload is the only step, recorded under
    // its translated name.
    EXPECT_EQ(Doc()->GetUndoStepNames(), std::vector<std::wstring>{mark(L"重载链接模型文件")});
    EXPECT_TRUE(Run(L"VemLineModelCheckUpdate"));
    EXPECT_EQ(Notifications().back().text, L"所有链接文件都是最新状态");
    m_warnings->Clear();
    EXPECT_TRUE(Run(kDeleteCmd, {}));
    EXPECT_EQ(ModuleWarnings(*m_warnings), std::vector<std::wstring>{L"所需参数个数不正确"});
    m_responder->AnswerMessageBox(1, kDeleteConfirmation.text);
    EXPECT_TRUE(Run(kClearCmd));
    for (const wchar_t* name : {L"卸载链接模型文件", L"重载链接模型文件", L"删除链接模型文件"}) {
        EXPECT_TRUE(translations.Contains(L"TolvTestInteraction", name)) << Utf8(name);
    }
    for (const rask::testing::DialogRecord& box : m_responder->MessageBoxes()) {
        // A bracket would be the translator's mark, so its absence shows that the box texts were
        // not translated.
        EXPECT_EQ(box.title.find(L'['), std::wstring::npos) << Utf8(box.title);
        EXPECT_EQ(box.text.find(L'['), std::wstring::npos) << Utf8(box.text);
    }
    EXPECT_EQ(Notifications().back().text, kDeleted);
}

// Without a document only the dialog's command is disabled; the others find no view and say so under
// their own names.
TEST_F(LinkUnloadDeleteTest, WithoutADocumentNothingChanges)
{
    HostTestApi::ResetSession();
    m_warnings->Clear();
    // The disabled command is refused by the host before it runs, so Run returns false.
    EXPECT_FALSE(Run(L"VemLinkModelManagement"));
    EXPECT_TRUE(m_warnings->Contains(L"命令未启用，没有运行：VemLinkModelManagement"));
    struct Case
    {
        const wchar_t* command;
        const wchar_t* className;
        bool confirms;
    };
    const Case cases[] = {
        {L"VemLineModelCheckUpdate", L"LinkModelCheckUpdateCommand", false},
        {kReloadCmd, L"ReloadLinkModelCommand", false},
        {L"VemReloadLinkModelAll", L"ReloadAllLinkModelCommand", false},
        {kUnloadCmd, L"UnloadLinkModelCommand", true},
        {kUnloadAllCmd, L"UnloadAllLinkModelCommand", true},
        {kDeleteCmd, L"DeleteLinkModelCommand", true},
        {kClearCmd, L"ClearLinkModelCommand", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.command));
        m_warnings->Clear();
        // These commands ask before they look for the view, so the box appears even though there
        // is nothing to act on.
        if (c.confirms) {
            m_responder->AnswerMessageBox(1);
        }
        // Calls the command object directly instead of going through Run. The same parameter is
        // passed to every command, including those that take none.
        rask::ICommand* command = rask::ICommandManager::Get()->GetCommand(c.command);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->ExecuteCommand(LinkIdParameter(ElementId::Create(1))), nullptr);
        ASSERT_EQ(m_warnings->Messages().size(), 1u);
        EXPECT_EQ(m_warnings->Messages()[0].text, L"IUiView为空");
        EXPECT_EQ(m_warnings->Messages()[0].function, std::wstring(c.className) + L"::ExecuteCommand");
    }
    // With nothing selected anywhere, the selection warning comes first.
    EXPECT_TRUE(Run(kUnloadSelectedCmd));
    EXPECT_EQ(Notifications().back().text, kSelectFirst);
}

// A placement pick waiting for link A ends before A is deleted: no box on a later move, no element.
TEST_F(LinkUnloadDeleteTest, DeleteEndsAWaitingPlacementOfTheLink)
{
    const std::size_t linksBefore = LinkElements(Doc()).size();
    // A null step means that no placement dialog may appear, and the result 0 confirms that no
    // step was run.
    EXPECT_EQ(
        RunWithDialog(kCreateLinkElementCmd, CreateParameters(m_idA, vem::ManualCenterAtPoint), nullptr), 0);
    rask::testing::EventDriver driver(m_host->GetView());
    driver.MoveToWorld({1000, 1000, 0});
    ASSERT_EQ(driver.GetActionDepth(), 2);
    // The move has drawn a preview, so the check after the delete shows that it was removed.
    ASSERT_FALSE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());

    m_responder->AnswerMessageBox(1, kDeleteConfirmation.text);
    EXPECT_TRUE(Run(kDeleteCmd, LinkIdParameter(m_idA)));
    EXPECT_EQ(driver.GetActionDepth(), 0);
    EXPECT_TRUE(HostTestApi::GetTempGraphics(m_host->GetView()).empty());
    // With the pick ended, a move and a click must neither raise a box nor place a copy.
    driver.MoveToWorld({2000, 1000, 0});
    driver.ClickWorld({2000, 1000, 0});

    EXPECT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_FALSE(Exists(m_idA));
    // There were three copies, one of B and two of A. Deleting A leaves 3 - 2 = 1, so the click
    // added none.
    EXPECT_EQ(LinkElements(Doc()).size(), linksBefore - m_elementsA.size());
}
