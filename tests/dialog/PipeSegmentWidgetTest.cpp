/*
 * Drives PipeSegmentWidget with simulated mouse and key events and compares what it shows with
 * what the document stores. The page writes edits straight to the document, so the fixture starts
 * a transaction before it builds the page and then looks up the child widgets by object name.
 * Input dialogs are modal: the step to run inside one is registered before the click that opens
 * it, and answers to message boxes are queued with m_responder in the order expected. A test that
 * needs a fresh page calls ShowPage again, which also renews the cached widget pointers.
 */
#include "CommaLocale.h"
#include "Dialog/PipeSegmentWidget.h"
#include "DialogTestSupport.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/Recorders.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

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

using RowTexts = std::vector<std::vector<std::wstring>>;

// One inner vector for each table row: nominal, inner and outer diameter, with six decimals and
// the unit. These texts must agree with the sizes the fixture gives A and B.
const RowTexts kRowsOfA = {{L"15.000000 mm", L"16.000000 mm", L"20.000000 mm"}};
const RowTexts kRowsOfB = {{L"20.000000 mm", L"21.000000 mm", L"25.000000 mm"},
                           {L"25.000000 mm", L"26.000000 mm", L"32.000000 mm"}};

std::vector<std::wstring> ComboTexts(const QComboBox* combo)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts.push_back(combo->itemText(i).toStdWString());
    }
    return texts;
}

} // namespace

class PipeSegmentWidgetTest : public PipingDialogTest
{
protected:
    void SetUp() override
    {
        PipingDialogTest::SetUp();
        StartTransaction();
        ShowPage(m_document);
    }

    // The page goes first, because it was built on the base fixture's document and must not
    // outlive it. The raw widget pointers dangle from then on, so nothing may use them after the
    // reset.
    void TearDown() override
    {
        m_page.reset();
        PipingDialogTest::TearDown();
    }

    // The new page is built before the assignment deletes the old one, so both exist for a moment.
    // The lookups must follow, since the previous widgets died with their page; a pointer that a
    // test took from the old page itself is not renewed.
    void ShowPage(rask::IDocument* document)
    {
        m_page = std::make_unique<PipeSegmentWidget>(document);
        dialogtest::ShowActive(m_page.get());
        m_combo = Part<QComboBox>(m_page.get(), "comboBox_PipeSegment");
        m_roughness = Part<QLineEdit>(m_page.get(), "lineEdit_roughness");
        m_description = Part<QLineEdit>(m_page.get(), "lineEdit_description");
        m_table = Part<QTableWidget>(m_page.get(), "tableWidget_mepSize");
    }

    // Presses the button and runs the step on the input dialog it opens.
    void WithInputDialog(const char* button, const QString& dialogName,
                         const std::function<void(QWidget*)>& step)
    {
        // The order matters: the click opens a modal dialog and does not return until it is
        // closed. The step therefore has to end by pressing OK or Cancel, and whatever a test
        // wants to check later must be copied out of the dialog within the step.
        ModalDialogDriver driver;
        driver.WhenShown(dialogName, step);
        Click(m_page.get(), button);
        EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
    }

    // Says nothing about the outcome, as tests use it for accepted and refused sizes alike. Where
    // a refusal is expected, the answer to its box must be queued before this call.
    void AddSize(const QString& nominal, const QString& inner, const QString& outer)
    {
        WithInputDialog("pushButton_newSize", QStringLiteral("NewPipeSizeDialog"), [&](QWidget* dialog) {
            dialogtest::Type(dialog, "lineEdit_NominalDiameter", nominal);
            dialogtest::Type(dialog, "lineEdit_InnerDiameter", inner);
            dialogtest::Type(dialog, "lineEdit_OuterDiameter", outer);
            Click(dialog, "pushButtonOk");
        });
    }

    std::unique_ptr<PipeSegmentWidget> m_page;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_roughness = nullptr;
    QLineEdit* m_description = nullptr;
    QTableWidget* m_table = nullptr;
};

TEST_F(PipeSegmentWidgetTest, TheFirstSegmentIsShownWithItsSizesInTheCLocale)
{
    // The second pass builds the page anew under a locale with a decimal comma. The texts are made
    // when the page is filled, so the page from SetUp would pass without ever having met that
    // locale. A leak would show as 0,0015 in the roughness field.
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "de_DE" : "C");
        std::unique_ptr<CommaLocale> locale = comma ? std::make_unique<CommaLocale>() : nullptr;
        if (comma) {
            ShowPage(m_document);
        }
        EXPECT_EQ(ComboTexts(m_combo), (std::vector<std::wstring>{L"A", L"B"}));
        EXPECT_EQ(m_combo->currentIndex(), 0);
        EXPECT_EQ(m_roughness->text().toStdWString(), L"0.0015");
        EXPECT_EQ(m_description->text().toStdWString(), L"铸铁管");
        EXPECT_EQ(dialogtest::Headers(m_table), (std::vector<std::wstring>{L"公称", L"ID", L"OD"}));
        EXPECT_EQ(Rows(m_table), kRowsOfA);
    }
}

TEST_F(PipeSegmentWidgetTest, FormTextsAreTranslatedAndTheSizeHeadersAreNot)
{
    // The translator puts brackets around what passes through it, so a bare text was not
    // translated. It must be in place before the page is constructed, hence a page of the test's
    // own instead of m_page.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    PipeSegmentWidget page(m_document);
    EXPECT_EQ(dialogtest::Headers(Part<QTableWidget>(&page, "tableWidget_mepSize")),
              (std::vector<std::wstring>{L"公称", L"ID", L"OD"}));
    EXPECT_EQ(Part<QLabel>(&page, "label_2")->text().toStdWString(), L"[粗糙度：]");
    EXPECT_EQ(Part<QGroupBox>(&page, "groupBox_2")->title().toStdWString(), L"[尺寸目录]");
    EXPECT_EQ(Part<QPushButton>(&page, "pushButton_deleteSize")->text().toStdWString(), L"[删除尺寸]");
    // Segment names are data of the document and stay bare as well; a translated one would show a
    // name that no segment has.
    EXPECT_EQ(Part<QComboBox>(&page, "comboBox_PipeSegment")->itemText(0).toStdWString(), L"A");
}

TEST_F(PipeSegmentWidgetTest, RoughnessAndDescriptionAreWrittenWhenEditingEndsByReturnOrFocus)
{
    struct Case
    {
        const char* name;
        // Picks the field to edit: true for roughness, false for description. The other one serves
        // as the place to click when editing is to end by loss of focus.
        bool roughness;
        bool byReturn;
        QString text;
        // Both stored values are compared in each row, so an edit of one field that also altered
        // the other would be noticed.
        double roughnessAfter;
        std::wstring descriptionAfter;
        // An accepted text stays as typed and is not reformatted: 1e-4 remains 1e-4.
        std::wstring shownAfter;
    };
    // The %s in one description has to arrive unchanged, which it would not if the text were ever
    // used as a format string.
    const Case cases[] = {
        {"roughness, Return", true, true, QStringLiteral("0.25"), 0.25, L"铸铁管", L"0.25"},
        {"roughness, focus", true, false, QStringLiteral("1e-4"), 1e-4, L"铸铁管", L"1e-4"},
        {"description, Return", false, true, QStringLiteral("新描述 %s"), 0.0015, L"新描述 %s", L"新描述 %s"},
        {"description, focus", false, false, QStringLiteral("内衬"), 0.0015, L"内衬", L"内衬"},
        // Letters are the roughness 0 and stay shown.
        {"letters", true, true, QStringLiteral("abc"), 0.0, L"铸铁管", L"abc"},
        // A refused value shows the stored one again.
        {"negative", true, true, QStringLiteral("-1"), 0.0015, L"铸铁管", L"0.0015"},
        {"nan", true, false, QStringLiteral("nan"), 0.0015, L"铸铁管", L"0.0015"},
        {"inf", true, true, QStringLiteral("inf"), 0.0015, L"铸铁管", L"0.0015"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same stored values. The page is rebuilt after they are set,
        // because it reads them when it is filled and would otherwise still show the text of the
        // row before.
        ASSERT_TRUE(m_segmentA->SetRoughness(0.0015));
        ASSERT_TRUE(m_segmentA->SetDescription(L"铸铁管"));
        ShowPage(m_document);
        QLineEdit* field = c.roughness ? m_roughness : m_description;
        QLineEdit* other = c.roughness ? m_description : m_roughness;
        dialogtest::Type(field, c.text);
        if (c.byReturn) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            // Clicking the other field takes the focus away and so ends the edit. The focus is
            // checked because in an inactive window it might not move, and the row would then not
            // test what its name says.
            QTest::mouseClick(other, Qt::LeftButton);
            EXPECT_TRUE(other->hasFocus());
        }
        EXPECT_EQ(m_segmentA->GetRoughness(), c.roughnessAfter);
        EXPECT_EQ(m_segmentA->GetDescription(), c.descriptionAfter);
        EXPECT_EQ(field->text().toStdWString(), c.shownAfter);
        EXPECT_EQ(m_segmentB->GetRoughness(), 0.05);
    }
}

TEST_F(PipeSegmentWidgetTest, ShowingAndLeavingFieldsUnchangedWritesNothing)
{
    // The snapshots enclose a switch to B and back and the end of several edits without typing, so
    // even a write that merely reformatted a value would show up as a difference.
    const DocumentSnapshot before = DocumentSnapshot::Of(m_document);
    QTest::keyClick(m_combo, Qt::Key_Down);
    EXPECT_EQ(m_roughness->text().toStdWString(), L"0.05");
    EXPECT_EQ(Rows(m_table), kRowsOfB);
    QTest::keyClick(m_combo, Qt::Key_Up);
    QTest::mouseClick(m_roughness, Qt::LeftButton);
    QTest::keyClick(m_roughness, Qt::Key_Return);
    QTest::mouseClick(m_description, Qt::LeftButton);
    QTest::keyClick(m_description, Qt::Key_Return);
    // Takes the focus from the description, so that by now each field has ended an edit both by
    // Return and by losing the focus.
    QTest::mouseClick(m_roughness, Qt::LeftButton);
    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(before), L"");

    // With the transaction gone, a field ending again with the text it wrote writes nothing.
    dialogtest::Type(m_roughness, QStringLiteral("0.5"));
    QTest::keyClick(m_roughness, Qt::Key_Return);
    // After the commit an attempted write would be refused with a warning, so an empty recorder
    // shows that none was tried. The value alone could not tell, since writing 0.5 over 0.5
    // changes nothing.
    ASSERT_TRUE(m_transaction->Commit());
    m_warnings->Clear();
    QTest::keyClick(m_roughness, Qt::Key_Return);
    QTest::mouseClick(m_description, Qt::LeftButton);
    EXPECT_EQ(m_segmentA->GetRoughness(), 0.5);
    // The streamed text is evaluated only when the check fails, that is, when there is at least
    // one message for front() to return.
    EXPECT_TRUE(m_warnings->Messages().empty()) << rask::StringUtil::ToString(m_warnings->Texts().front());
}

TEST_F(PipeSegmentWidgetTest, ANewSegmentCopiesTheChosenSourcesSizesAndBecomesCurrent)
{
    std::vector<std::wstring> sources;
    // -1 is also what a combo box gives when nothing is selected, so the 0 expected later means
    // that the step ran and found the first source chosen.
    int preselected = -1;
    WithInputDialog("pushButton_newSegment", QStringLiteral("NewPipeSegment"), [&](QWidget* dialog) {
        QComboBox* source = Part<QComboBox>(dialog, "comboBox_sourceSize");
        sources = ComboTexts(source);
        preselected = source->currentIndex();
        dialogtest::Type(dialog, "lineEdit_pipeSegment", QStringLiteral("C"));
        // The number is typed with its unit. The page shows 0.3 afterwards, so the leading number
        // counts and the rest is ignored.
        dialogtest::Type(dialog, "lineEdit_roughness", QStringLiteral("0.3 mm"));
        dialogtest::Type(dialog, "lineEdit_description", QStringLiteral("复制自B"));
        // Moves the source from the preselected A to B. The two differ in their sizes, so B's rows
        // in the table prove that the choice was followed.
        QTest::keyClick(source, Qt::Key_Down);
        Click(dialog, "pushButtonOk");
    });
    EXPECT_EQ(sources, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(ComboTexts(m_combo), (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(m_combo->currentText().toStdWString(), L"C");
    EXPECT_EQ(m_roughness->text().toStdWString(), L"0.3");
    EXPECT_EQ(m_description->text().toStdWString(), L"复制自B");
    EXPECT_EQ(Rows(m_table), kRowsOfB);
}

TEST_F(PipeSegmentWidgetTest, EmptyNameAndDescriptionGiveTheirBoxesInOrderWithTheDialogLeftOpen)
{
    // Each click on OK finds just one field empty. First there is a description but no name; then
    // the name is a single space, which passes as a name, and the description has been cleared.
    m_responder->AnswerMessageBox(1, L"管段名不能为空");
    m_responder->AnswerMessageBox(1, L"管段描述不能为空");
    std::vector<bool> open;
    WithInputDialog("pushButton_newSegment", QStringLiteral("NewPipeSegment"), [&](QWidget* dialog) {
        dialogtest::Type(dialog, "lineEdit_description", QStringLiteral("描述"));
        Click(dialog, "pushButtonOk");
        open.push_back(dialog->isVisible());
        dialogtest::Type(dialog, "lineEdit_pipeSegment", QStringLiteral(" "));
        dialogtest::Type(dialog, "lineEdit_description", QString());
        Click(dialog, "pushButtonOk");
        open.push_back(dialog->isVisible());
        Click(dialog, "pushButtonCancel");
    });
    EXPECT_EQ(open, (std::vector<bool>{true, true}));
    const auto boxes = m_responder->MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, L"新建管段");
    }
    EXPECT_EQ(ComboTexts(m_combo), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(PipeSegmentWidgetTest, ADocumentWithoutSegmentsOffersNoSourceAndCreatesNone)
{
    rask::testing::SceneBuilder empty(L"空项目");
    // SetUp opened its transaction on the fixture's document. This scene has a document of its
    // own, which needs one too, so that a missing transaction cannot be the reason why no segment
    // is made.
    StartTransaction(empty.GetDocument());
    ShowPage(empty.GetDocument());
    EXPECT_EQ(m_combo->count(), 0);
    EXPECT_TRUE(m_roughness->text().isEmpty());
    EXPECT_EQ(m_table->rowCount(), 0);
    int sources = -1;
    WithInputDialog("pushButton_newSegment", QStringLiteral("NewPipeSegment"), [&](QWidget* dialog) {
        sources = Part<QComboBox>(dialog, "comboBox_sourceSize")->count();
        dialogtest::Type(dialog, "lineEdit_pipeSegment", QStringLiteral("C"));
        dialogtest::Type(dialog, "lineEdit_description", QStringLiteral("描述"));
        // Name and description are filled, so the dialog's own checks let this pass. What stops
        // the creation is the missing source, and that is told by a warning.
        Click(dialog, "pushButtonOk");
    });
    EXPECT_EQ(sources, 0);
    EXPECT_TRUE(m_warnings->Contains(L"pNewPipeSegment为空"));
    EXPECT_EQ(m_combo->count(), 0);
}

// A is current at the start, so its deletion moves B to index 0. The roughness and the table are
// checked too, because the index stays 0 and the fields must be refilled all the same.
TEST_F(PipeSegmentWidgetTest, DeletingTheCurrentSegmentMakesTheFirstRemainingOneCurrent)
{
    Click(m_page.get(), "pushButton_deleteSegment");
    EXPECT_EQ(ComboTexts(m_combo), std::vector<std::wstring>{L"B"});
    EXPECT_EQ(m_combo->currentIndex(), 0);
    EXPECT_EQ(m_roughness->text().toStdWString(), L"0.05");
    EXPECT_EQ(Rows(m_table), kRowsOfB);
}

TEST_F(PipeSegmentWidgetTest, SizesAreAddedInOrderAndARefusedOneGivesABoxAndARedraw)
{
    QTest::keyClick(m_combo, Qt::Key_Down);
    // 22 lies between B's 20 and 25, so it belongs in the middle row. A last row would mean that
    // the table follows the order of adding.
    AddSize(QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("24.5"));
    EXPECT_EQ(Rows(m_table),
              (RowTexts{kRowsOfB[0], {L"22.000000 mm", L"23.000000 mm", L"24.500000 mm"}, kRowsOfB[1]}));
    EXPECT_TRUE(m_responder->MessageBoxes().empty());

    // A nominal within the tolerance of 25, one that is not finite, then letters (0/0/0).
    for (const QString& nominal : {QStringLiteral("25.0004"), QStringLiteral("inf"), QStringLiteral("x")}) {
        SCOPED_TRACE(nominal.toStdString());
        m_responder->AnswerMessageBox(1, L"增加尺寸失败");
        // Letters go into all three fields. The other two nominals come with the diameters 26 and
        // 30, which are good in themselves, so the refusal there is due to the nominal alone.
        const bool letters = nominal == QStringLiteral("x");
        AddSize(nominal, letters ? nominal : QStringLiteral("26"), letters ? nominal : QStringLiteral("30"));
        // No answer may be left over: each refusal has to bring up its box, not just leave the
        // table as it was.
        EXPECT_EQ(m_responder->PendingCount(), 0);
        EXPECT_EQ(m_responder->MessageBoxes().back().title, L"机械设置");
        EXPECT_EQ(Rows(m_table).size(), 3u);
    }
    EXPECT_EQ(dialogtest::Nominals(m_segmentB), (std::vector<double>{20, 22, 25}));
}

TEST_F(PipeSegmentWidgetTest, EmptyDiametersGiveTheirBoxesInOrder)
{
    const std::wstring messages[] = {L"公称尺寸不能为空", L"内径不能为空", L"外径不能为空"};
    for (const std::wstring& message : messages) {
        m_responder->AnswerMessageBox(1, message);
    }
    WithInputDialog("pushButton_newSize", QStringLiteral("NewPipeSizeDialog"), [&](QWidget* dialog) {
        // Each round presses OK first and then fills the field that was complained about. With
        // nothing filled the nominal is missed, then the inner diameter, then the outer. After the
        // last round all three are filled, and Cancel still leaves A with its single size.
        for (const char* field :
             {"lineEdit_NominalDiameter", "lineEdit_InnerDiameter", "lineEdit_OuterDiameter"}) {
            Click(dialog, "pushButtonOk");
            EXPECT_TRUE(dialog->isVisible());
            dialogtest::Type(dialog, field, QStringLiteral("40"));
        }
        Click(dialog, "pushButtonCancel");
    });
    const auto boxes = m_responder->MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].title, L"添加管道尺寸");
        EXPECT_EQ(boxes[i].text, messages[i]);
    }
    EXPECT_EQ(dialogtest::Nominals(m_segmentA), std::vector<double>{15});
}

TEST_F(PipeSegmentWidgetTest, TheSizeOfTheOneSelectedCellsRowIsDeleted)
{
    QTest::keyClick(m_combo, Qt::Key_Down);
    // The cells open no editor: what deletion reads back is what was shown.
    const QTableWidgetItem* od = m_table->item(1, 2);
    QTest::mouseDClick(m_table->viewport(), Qt::LeftButton, Qt::NoModifier,
                       m_table->visualItemRect(od).center());
    // In an editable table F2 or typing would open an editor as well as the double click does, so
    // each way in is tried before the rows are compared.
    QTest::keyClick(m_table, Qt::Key_F2);
    QTest::keyClicks(m_table, "20");
    QTest::keyClick(m_table, Qt::Key_Return);
    EXPECT_EQ(Rows(m_table), kRowsOfB);
    // The click is on the outer diameter, not on the nominal: any column will do, and it is the
    // row that decides which size goes. Row 1 is the 25.
    ClickCell(m_table, 1, 2);
    Click(m_page.get(), "pushButton_deleteSize");
    EXPECT_EQ(dialogtest::Nominals(m_segmentB), std::vector<double>{20});
    EXPECT_EQ(Rows(m_table), RowTexts{kRowsOfB[0]});

    ExpectDeletionNeedsOneCell(m_page.get(), m_table, "pushButton_deleteSize");
    EXPECT_EQ(dialogtest::Nominals(m_segmentB), std::vector<double>{20});

    // A size stored a little off its display is found through it.
    ASSERT_TRUE(m_segmentA->AddMepSize(tolv::IMepSize::Create(dialogtest::Size(32.0000004, 34, 40))));
    QTest::keyClick(m_combo, Qt::Key_Up);
    // 32.0000004 is shown as 32.000000, so the value read back is 0.0000004 off the stored one. A
    // search by exact equality would not find it.
    ASSERT_EQ(Rows(m_table)[1][0], L"32.000000 mm");
    ClickCell(m_table, 1, 0);
    Click(m_page.get(), "pushButton_deleteSize");
    EXPECT_EQ(dialogtest::Nominals(m_segmentA), std::vector<double>{15});
    EXPECT_EQ(Rows(m_table), kRowsOfA);
}
