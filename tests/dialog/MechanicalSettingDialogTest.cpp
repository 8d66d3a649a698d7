/*
 * Drives the mechanical settings dialog with clicks and keys and checks what each way of ending it
 * leaves in the document. A test hands Exec a callback for the dialog itself and queued callbacks
 * for the input dialogs its clicks open; checks inside the callback see the edits before the
 * dialog has ended, those after Exec see the outcome. Outcomes are compared through document
 * snapshots, undo step names and the elements themselves. Destroying the dialog is a step of its
 * own, since Escape leaves the transaction open until then.
 */
#include "Dialog/MechanicalSettingDialog.h"
#include "Dialog/PipeSegmentWidget.h"
#include "Dialog/PipeSlopeWidget.h"
#include "DialogTestSupport.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/HostTestApi.h"
#include "rask/testing/Recorders.h"
#include "tolv/IPipeSettings.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using dialogtest::Click;
using dialogtest::ClickCell;
using dialogtest::Part;
using dialogtest::Rows;
using rask::testing::DocumentSnapshot;
using rask::testing::ModalDialogDriver;

namespace {

const QString kDialogName = QStringLiteral("MechanicalSettingDialog");
// The name under which the dialog's commit appears in the undo list.
const std::wstring kStepName = L"机械设置参数";
// The warning logged when an element is changed while no transaction is open; tests look for it to
// tell a refused write from an accepted one.
const std::wstring kOutsideTransaction = L"在事务之外修改模型元素被拒绝";

// A real click on the tree item whose column 0 reads the text.
void ClickTreeItem(QWidget* dialog, const QString& text)
{
    QTreeWidget* tree = Part<QTreeWidget>(dialog, "treeWidget_PipeSetting");
    // The tree starts collapsed, and an item under a collapsed parent has an empty rectangle, so a
    // click at its centre would miss it.
    tree->expandAll();
    const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // Guards items[0] below. A failed assertion leaves only this helper; the calling test goes on
    // with the page unchanged.
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(items[0]).center());
}

// Flattens the tree's two levels into one list. Children get two leading spaces, so a page entry
// that moved to the top level would compare unequal.
std::vector<std::wstring> TreeTexts(QWidget* dialog)
{
    std::vector<std::wstring> texts;
    QTreeWidget* tree = Part<QTreeWidget>(dialog, "treeWidget_PipeSetting");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        texts.push_back(top->text(0).toStdWString());
        for (int j = 0; j < top->childCount(); ++j) {
            texts.push_back(L"  " + top->child(j)->text(0).toStdWString());
        }
    }
    return texts;
}

// A page's object name equals the text of its tree item. Unlike Part this records no failure when
// nothing is found, so a test can use null to show that a page has not been created yet.
QWidget* Page(QWidget* dialog, const wchar_t* name)
{
    return dialog->findChild<QWidget*>(QString::fromWCharArray(name), Qt::FindDirectChildrenOnly);
}

// Returns a copy, so a list taken earlier does not follow later changes to the settings.
std::vector<double> Slopes(const rask::IDocument* document)
{
    const auto& slopes = tolv::IPipeSettings::GetPipeSettings(document)->GetSlopes();
    return std::vector<double>(slopes.begin(), slopes.end());
}

// The input dialog's step: the three diameters typed, then OK.
std::pair<QString, std::function<void(QWidget*)>> SizeStep(const char* nominal, const char* inner,
                                                           const char* outer)
{
    // The lambda runs later, inside Exec, and captures the pointers rather than the text: the
    // arguments must live until then, as string literals do.
    return {QStringLiteral("NewPipeSizeDialog"), [=](QWidget* input) {
                dialogtest::Type(input, "lineEdit_NominalDiameter", QString::fromLatin1(nominal));
                dialogtest::Type(input, "lineEdit_InnerDiameter", QString::fromLatin1(inner));
                dialogtest::Type(input, "lineEdit_OuterDiameter", QString::fromLatin1(outer));
                Click(input, "pushButtonOk");
            }};
}

std::pair<QString, std::function<void(QWidget*)>> SlopeStep(const char* slope)
{
    return {QStringLiteral("NewPipeSlopeDialog"), [=](QWidget* input) {
                dialogtest::Type(input, "lineEdit_slope", QString::fromLatin1(slope));
                Click(input, "pushButtonOk");
            }};
}

// The click on the description field takes the focus away from the roughness field, which ends its
// edit. Part searches the whole subtree, so the argument may be the dialog or the segment page.
void EndRoughnessEdit(QWidget* dialog, const QString& text)
{
    dialogtest::Type(dialog, "lineEdit_roughness", text);
    QTest::mouseClick(Part<QLineEdit>(dialog, "lineEdit_description"), Qt::LeftButton);
}

} // namespace

// Adds what the dialog tests share: the modal run with its scripted steps, and a look-up for
// segments that are created through the dialog and so have no pointer in the base fixture.
class MechanicalSettingDialogTest : public PipingDialogTest
{
protected:
    // Runs the dialog modally; the driver takes the dialog's step first, then the steps queued for the
    // input dialogs that step opens.
    int Exec(MechanicalSettingDialog& dialog, const std::function<void(QWidget*)>& step,
             const std::vector<std::pair<QString, std::function<void(QWidget*)>>>& inputSteps = {})
    {
        ModalDialogDriver driver;
        // All steps are queued before exec() blocks. The order of inputSteps has to follow the
        // order in which the dialog's step opens the input dialogs.
        driver.WhenShown(kDialogName, step);
        for (const auto& input : inputSteps) {
            driver.WhenShown(input.first, input.second);
        }
        const int result = dialog.exec();
        EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
        // One step for the dialog plus one for each input dialog: three input steps must give a
        // count of 4. An input dialog that never opened shows up here.
        EXPECT_EQ(driver.GetStepCount(), static_cast<int>(inputSteps.size()) + 1);
        return result;
    }

    // Searches the document anew at each call and returns null when no segment has the name, so
    // callers check the result before using it.
    tolv::IMepCurveSegment* Segment(const std::wstring& name) const
    {
        for (rask::IElement* element :
             tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
                 m_document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT)) {
            tolv::IMepCurveSegment* segment = tolv::IMepCurveSegment::Cast(element);
            // The null check skips an element of the category that is not a curve segment.
            if (segment && segment->GetSegmentName() == name) {
                return segment;
            }
        }
        return nullptr;
    }
};

// Looks at the dialog before it is ever shown: the constructor alone has to open the transaction
// and build the first page.
TEST_F(MechanicalSettingDialogTest, AfterConstructionTheSegmentPageIsShownInsideTheOpenTransaction)
{
    QWidget parent;
    MechanicalSettingDialog dialog(m_document, &parent);
    // The parent passed in is not kept, so the parent's destruction would not delete the dialog.
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_TRUE(m_document->IsInTransaction());
    EXPECT_EQ(TreeTexts(&dialog), (std::vector<std::wstring>{L"管道设置", L"  管段和尺寸", L"  坡度"}));
    QTreeWidget* tree = Part<QTreeWidget>(&dialog, "treeWidget_PipeSetting");
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    QWidget* segmentPage = Page(&dialog, L"管段和尺寸");
    ASSERT_NE(qobject_cast<PipeSegmentWidget*>(segmentPage), nullptr);
    // isVisible() would be false here whatever the page's state, because the dialog is not on
    // screen; isHidden() tells whether the page itself was hidden.
    EXPECT_FALSE(segmentPage->isHidden());
    // The slope page is built on its first visit, so neither the name nor the type finds one yet.
    EXPECT_EQ(Page(&dialog, L"坡度"), nullptr);
    EXPECT_EQ(dialog.findChildren<PipeSlopeWidget*>().size(), 0);
}

TEST_F(MechanicalSettingDialogTest, TreeClicksCreateTheSlopePageOnceAndSwitchPagesKeepingTheirState)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "plain");
        // The second pass installs a translator that brackets texts. It changes the window title
        // but not the tree texts or page names, so finding pages by name must still work. It is
        // created before the dialog, whose texts are set under it, and outlives it.
        std::unique_ptr<rask::testing::MarkingTranslator> marking =
            marked ? std::make_unique<rask::testing::MarkingTranslator>(L"TolvTestInteraction") : nullptr;
        const DocumentSnapshot before = DocumentSnapshot::Of(m_document);
        MechanicalSettingDialog dialog(m_document, nullptr);
        const int result = Exec(dialog, [&](QWidget* shown) {
            EXPECT_EQ(shown->windowTitle().toStdWString(), marked ? L"[机械设置]" : L"机械设置");
            EXPECT_EQ(TreeTexts(shown), (std::vector<std::wstring>{L"管道设置", L"  管段和尺寸", L"  坡度"}));
            QWidget* segmentPage = Page(shown, L"管段和尺寸");
            ASSERT_NE(segmentPage, nullptr);
            // Down moves the choice from A to B. With the edited description this gives the page a
            // state that a rebuilt page would not show.
            QTest::keyClick(Part<QComboBox>(segmentPage, "comboBox_PipeSegment"), Qt::Key_Down);
            dialogtest::Type(segmentPage, "lineEdit_description", QStringLiteral("改过"));

            ClickTreeItem(shown, QStringLiteral("坡度"));
            QWidget* slopePage = Page(shown, L"坡度");
            ASSERT_NE(qobject_cast<PipeSlopeWidget*>(slopePage), nullptr);
            EXPECT_TRUE(slopePage->isVisible());
            EXPECT_FALSE(segmentPage->isVisible());
            EXPECT_EQ(Rows(Part<QTableWidget>(slopePage, "tableWidget_slope")).size(), 3u);

            ClickTreeItem(shown, QStringLiteral("管段和尺寸"));
            // The same pointer proves that the page was hidden and shown again, not created a
            // second time.
            EXPECT_EQ(Page(shown, L"管段和尺寸"), segmentPage);
            EXPECT_TRUE(segmentPage->isVisible());
            EXPECT_FALSE(slopePage->isVisible());
            EXPECT_EQ(Part<QComboBox>(segmentPage, "comboBox_PipeSegment")->currentText().toStdWString(),
                      L"B");
            EXPECT_EQ(Part<QLineEdit>(segmentPage, "lineEdit_description")->text().toStdWString(), L"改过");

            // The parent entry has no page of its own; clicking it leaves the current page in
            // place.
            ClickTreeItem(shown, QStringLiteral("管道设置"));
            EXPECT_TRUE(segmentPage->isVisible());
            EXPECT_FALSE(slopePage->isVisible());
            ClickTreeItem(shown, QStringLiteral("坡度"));
            EXPECT_EQ(Page(shown, L"坡度"), slopePage);
            // Two visits to the slope entry, still one slope widget.
            EXPECT_EQ(shown->findChildren<PipeSlopeWidget*>().size(), 1);
            Click(shown, "pushButtonCancel");
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // The description typed above was an edit of segment B, so an empty difference also shows
        // that Cancel took it back.
        EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
    }
}

// Edits on both pages: A's roughness, C made from B, a size added to C and one deleted, 0.03 added and
// 0.005 deleted. The dialog ends by Cancel, OK or Escape.
TEST_F(MechanicalSettingDialogTest, CancelRestoresOkMakesOneUndoStepAndEscapeLeavesTheChangesUntilDestroyed)
{
    enum class End
    {
        Cancel,
        Ok,
        Escape
    };
    // SetUp runs once for all three passes, so each has to leave the document as it found it:
    // Cancel and Escape roll back, and the OK pass undoes its own commit.
    for (const End end : {End::Cancel, End::Ok, End::Escape}) {
        SCOPED_TRACE(static_cast<int>(end));
        const DocumentSnapshot before = DocumentSnapshot::Of(m_document);
        const std::vector<std::wstring> stepsBefore = m_document->GetUndoStepNames();
        // Held by pointer so that each branch can destroy the dialog at a chosen moment and look
        // at the document before and after.
        auto dialog = std::make_unique<MechanicalSettingDialog>(m_document, nullptr);
        const int result = Exec(
            *dialog,
            [&](QWidget* shown) {
                QWidget* segmentPage = Page(shown, L"管段和尺寸");
                EndRoughnessEdit(segmentPage, QStringLiteral("0.25"));
                Click(segmentPage, "pushButton_newSegment");
                Click(segmentPage, "pushButton_newSize");
                // C begins with B's sizes 20 and 25, and the new size 40 joins them. Row 0 is size
                // 20, so the deletion leaves 25 and 40. The click is on column 1 to show that any
                // cell of the row stands for the size.
                ClickCell(Part<QTableWidget>(segmentPage, "tableWidget_mepSize"), 0, 1);
                Click(segmentPage, "pushButton_deleteSize");
                ClickTreeItem(shown, QStringLiteral("坡度"));
                QWidget* slopePage = Page(shown, L"坡度");
                Click(slopePage, "pushButton_newSlope");
                // The table is sorted by value: 0.005, 0.01, 0.02, 0.03. Row 0 is therefore 0.005,
                // although it was the second slope added.
                ClickCell(Part<QTableWidget>(slopePage, "tableWidget_slope"), 0, 0);
                Click(slopePage, "pushButton_deleteSlope");
                EXPECT_EQ(
                    Rows(Part<QTableWidget>(slopePage, "tableWidget_slope")),
                    (std::vector<std::vector<std::wstring>>{{L"0.010000"}, {L"0.020000"}, {L"0.030000"}}));
                if (end == End::Escape) {
                    QTest::keyClick(shown, Qt::Key_Escape);
                } else {
                    Click(shown, end == End::Ok ? "pushButtonOk" : "pushButtonCancel");
                }
            },
            {{QStringLiteral("NewPipeSegment"),
              [](QWidget* input) {
                  dialogtest::Type(input, "lineEdit_pipeSegment", QStringLiteral("C"));
                  dialogtest::Type(input, "lineEdit_roughness", QStringLiteral("0.3"));
                  dialogtest::Type(input, "lineEdit_description", QStringLiteral("复制自B"));
                  // Moves the source of the sizes from A to B; otherwise C would start with A's
                  // single size 15.
                  QTest::keyClick(Part<QComboBox>(input, "comboBox_sourceSize"), Qt::Key_Down);
                  Click(input, "pushButtonOk");
              }},
             SizeStep("40", "41", "45"),
             SlopeStep("0.03")});

        if (end == End::Cancel) {
            EXPECT_EQ(result, QDialog::Rejected);
            // Checked while the dialog still exists: Cancel itself rolls back, not the destructor.
            EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
            dialog.reset();
            EXPECT_EQ(m_document->GetUndoStepNames(), stepsBefore);
            continue;
        }
        // The edited state, whether committed or still open.
        EXPECT_EQ(m_segmentA->GetRoughness(), 0.25);
        ASSERT_NE(Segment(L"C"), nullptr);
        EXPECT_EQ(dialogtest::Nominals(Segment(L"C")), (std::vector<double>{25, 40}));
        // B keeps both sizes, so deleting 20 from C did not reach the segment it was copied from.
        EXPECT_EQ(dialogtest::Nominals(m_segmentB), (std::vector<double>{20, 25}));
        EXPECT_EQ(Slopes(m_document), (std::vector<double>{0.01, 0.02, 0.03}));
        // Taken before the undo below, as the state that the redo has to bring back.
        const DocumentSnapshot edited = DocumentSnapshot::Of(m_document);
        if (end == End::Ok) {
            EXPECT_EQ(result, QDialog::Accepted);
            dialog.reset();
            std::vector<std::wstring> expected = stepsBefore;
            // Edits on two pages and three input dialogs add exactly one name to the list.
            expected.push_back(kStepName);
            EXPECT_EQ(m_document->GetUndoStepNames(), expected);
            ASSERT_TRUE(m_document->Undo());
            EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
            ASSERT_TRUE(m_document->Redo());
            EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(edited), L"");
            // The second undo and the cleared history give the Escape pass the same start as the
            // first pass.
            ASSERT_TRUE(m_document->Undo());
            m_scene->ClearUndoHistory();
        } else {
            EXPECT_EQ(result, QDialog::Rejected);
            // Escape closes the window without touching the transaction: the edits checked above
            // are still in the document, and Undo is refused while it is open. Destroying the
            // dialog then rolls everything back and leaves no step.
            EXPECT_TRUE(m_document->IsInTransaction());
            EXPECT_FALSE(m_document->Undo());
            dialog.reset();
            EXPECT_FALSE(m_document->IsInTransaction());
            EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
            EXPECT_EQ(m_document->GetUndoStepNames(), stepsBefore);
        }
    }
}

TEST_F(MechanicalSettingDialogTest, ReturnInTheRoughnessFieldCommitsTheDialogWithTheNewValueOnce)
{
    MechanicalSettingDialog dialog(m_document, nullptr);
    const int result = Exec(dialog, [](QWidget* shown) {
        QLineEdit* roughness = Part<QLineEdit>(shown, "lineEdit_roughness");
        dialogtest::Type(roughness, QStringLiteral("0.9"));
        // Return both ends the edit in the field and accepts the dialog, so the new value has to
        // reach the segment before the commit.
        QTest::keyClick(roughness, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // SetUp cleared the history, so the list holds the dialog's step alone; a second commit would
    // add another name.
    EXPECT_EQ(m_document->GetUndoStepNames(), std::vector<std::wstring>{kStepName});
    EXPECT_EQ(m_segmentA->GetRoughness(), 0.9);
    // A write that came after the commit, for instance from a second end of editing, would find no
    // transaction and log this warning.
    EXPECT_FALSE(m_warnings->Contains(kOutsideTransaction));
    EXPECT_FALSE(m_document->IsInTransaction());
}

TEST_F(MechanicalSettingDialogTest, OkWithoutChangesLeavesNoStepAndKeepsRedo)
{
    {
        // Prepares something to redo: a slope is added and committed, then undone. The block ends
        // the earlier transaction's lifetime before Undo and before the dialog opens its own.
        rask::OwnerPtr<rask::IUserTransaction> earlier =
            rask::IUserTransaction::Create(m_document, L"早先", true);
        ASSERT_TRUE(tolv::IPipeSettings::GetPipeSettings(m_document)->AddSlope(0.04));
        ASSERT_TRUE(earlier->Commit());
    }
    ASSERT_TRUE(m_document->Undo());
    MechanicalSettingDialog dialog(m_document, nullptr);
    const int result = Exec(dialog, [](QWidget* shown) { Click(shown, "pushButtonOk"); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(m_document->GetUndoStepNames().empty());
    // The undone step can still be redone, so OK on an unchanged document did not count as a new
    // change.
    EXPECT_EQ(m_document->GetRedoStepNames(), std::vector<std::wstring>{L"早先"});
}

TEST_F(MechanicalSettingDialogTest, AFailedCommitKeepsTheDialogOpenAndALaterCancelRollsBack)
{
    const DocumentSnapshot before = DocumentSnapshot::Of(m_document);
    MechanicalSettingDialog dialog(m_document, nullptr);
    // Set after the constructor and limited to one commit: the dialog's transaction opens normally
    // and the first OK is the one that fails.
    rask::testing::HostTestApi::FailNextCommits(m_document, 1);
    bool openAfterOk = false;
    const int result = Exec(dialog, [&](QWidget* shown) {
        EndRoughnessEdit(shown, QStringLiteral("0.4"));
        Click(shown, "pushButtonOk");
        // Read right after the click, while exec() is still running; after Exec the dialog is
        // closed in either case.
        openAfterOk = shown->isVisible();
        EXPECT_TRUE(m_warnings->Contains(L"Commit失败"));
        // The failed commit neither lost the edit nor ended the transaction's hold on it, which is
        // what lets Cancel below restore the old roughness.
        EXPECT_EQ(m_segmentA->GetRoughness(), 0.4);
        Click(shown, "pushButtonCancel");
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, QDialog::Rejected);
    const auto boxes = m_responder->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, L"错误");
    EXPECT_EQ(boxes[0].text, L"事务“机械设置参数”提交失败。");
    EXPECT_TRUE(boxes[0].hostBox);
    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
    EXPECT_TRUE(m_document->GetUndoStepNames().empty());
}

TEST_F(MechanicalSettingDialogTest, WithoutATransactionNothingChangesAndOnlyEscapeEndsTheDialog)
{
    const DocumentSnapshot before = DocumentSnapshot::Of(m_document);
    // Has to come before the constructor, because that is where the dialog starts its transaction;
    // the next line confirms that none was opened.
    rask::testing::HostTestApi::FailTransactionStartsAfter(m_document, 0, 1);
    MechanicalSettingDialog dialog(m_document, nullptr);
    EXPECT_FALSE(m_document->IsInTransaction());
    // Answers for the two boxes that the failed additions of a size and a slope bring up. The
    // pending count of 0 at the end shows that both came.
    m_responder->AnswerMessageBox(1, L"增加尺寸失败");
    m_responder->AnswerMessageBox(1, L"增加坡度失败");
    const int result = Exec(
        dialog,
        [&](QWidget* shown) {
            // Neither button can finish without a transaction, so each logs one warning and the
            // dialog stays. Clearing the log in each round keeps the count at 1 per button.
            for (const char* button : {"pushButtonOk", "pushButtonCancel"}) {
                m_warnings->Clear();
                Click(shown, button);
                EXPECT_TRUE(shown->isVisible()) << button;
                EXPECT_EQ(m_warnings->Count(L"m_opTransaction为空"), 1) << button;
            }
            QWidget* segmentPage = Page(shown, L"管段和尺寸");
            m_warnings->Clear();
            EndRoughnessEdit(segmentPage, QStringLiteral("0.4"));
            EXPECT_TRUE(m_warnings->Contains(kOutsideTransaction));
            // The refused write sends the field back to the stored value, so the page does not go
            // on showing 0.4.
            EXPECT_EQ(Part<QLineEdit>(segmentPage, "lineEdit_roughness")->text().toStdWString(), L"0.0015");
            dialogtest::Type(segmentPage, "lineEdit_description", QStringLiteral("新描述"));
            // Tab moves the focus on and so ends the edit; the description falls back in the same
            // way.
            QTest::keyClick(Part<QLineEdit>(segmentPage, "lineEdit_description"), Qt::Key_Tab);
            EXPECT_EQ(Part<QLineEdit>(segmentPage, "lineEdit_description")->text().toStdWString(), L"铸铁管");

            m_warnings->Clear();
            Click(segmentPage, "pushButton_deleteSegment");
            ClickCell(Part<QTableWidget>(segmentPage, "tableWidget_mepSize"), 0, 0);
            Click(segmentPage, "pushButton_deleteSize");
            // One warning from deleting the segment and one from deleting the size; the log was
            // cleared just before, so the two can be counted.
            EXPECT_EQ(m_warnings->Count(L"删除失败"), 2);
            // The input dialogs still open and accept their values; the failure comes when the
            // result is added. For a size it is a message box, for a segment a warning.
            Click(segmentPage, "pushButton_newSize");
            Click(segmentPage, "pushButton_newSegment");
            EXPECT_TRUE(m_warnings->Contains(L"pNewPipeSegment为空"));

            ClickTreeItem(shown, QStringLiteral("坡度"));
            QWidget* slopePage = Page(shown, L"坡度");
            m_warnings->Clear();
            ClickCell(Part<QTableWidget>(slopePage, "tableWidget_slope"), 0, 0);
            Click(slopePage, "pushButton_deleteSlope");
            EXPECT_TRUE(m_warnings->Contains(L"删除失败"));
            Click(slopePage, "pushButton_newSlope");
            // Escape does not depend on the transaction, so it still ends the dialog.
            QTest::keyClick(shown, Qt::Key_Escape);
        },
        {SizeStep("40", "41", "45"),
         {QStringLiteral("NewPipeSegment"),
          [](QWidget* input) {
              dialogtest::Type(input, "lineEdit_pipeSegment", QStringLiteral("C"));
              dialogtest::Type(input, "lineEdit_description", QStringLiteral("描述"));
              Click(input, "pushButtonOk");
          }},
         SlopeStep("0.03")});
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(m_responder->PendingCount(), 0);
    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");
    EXPECT_TRUE(m_document->GetUndoStepNames().empty());
}

// The dialog's transaction is nested here: its commit must neither end the caller's transaction
// nor add an undo step.
TEST_F(MechanicalSettingDialogTest, InsideACallersTransactionOkFoldsIntoIt)
{
    rask::OwnerPtr<rask::IUserTransaction> outer = rask::IUserTransaction::Create(m_document, L"外层", true);
    ASSERT_TRUE(outer);
    {
        // The block destroys the dialog before the outer transaction commits, so its destructor
        // also runs inside that transaction.
        MechanicalSettingDialog dialog(m_document, nullptr);
        const int result = Exec(dialog, [](QWidget* shown) {
            EndRoughnessEdit(shown, QStringLiteral("0.6"));
            Click(shown, "pushButtonOk");
        });
        EXPECT_EQ(result, QDialog::Accepted);
    }
    EXPECT_TRUE(m_document->IsInTransaction());
    ASSERT_TRUE(outer->Commit());
    // The roughness change is recorded under the outer name only; the dialog's own step name does
    // not appear.
    EXPECT_EQ(m_document->GetUndoStepNames(), std::vector<std::wstring>{L"外层"});
    EXPECT_EQ(m_segmentA->GetRoughness(), 0.6);
}
