/*
 * Drives PipeSlopeWidget by clicks and typed text and compares its one-column table with the
 * slopes stored in the pipe settings. The fixture starts a transaction before it shows the page,
 * since adding and deleting write to the document. New slopes pass through a modal dialog, and a
 * refusal appears as a message box whose answer the test queues beforehand. Slopes() reads the
 * settings directly, so a table that looks right cannot hide a wrong document.
 */
#include "Dialog/PipeSlopeWidget.h"
#include "DialogTestSupport.h"
#include "rask/testing/Recorders.h"
#include "tolv/IPipeSettings.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>

#include <string>
#include <vector>

using dialogtest::Click;
using dialogtest::ClickCell;
using dialogtest::Part;
using dialogtest::Rows;
using rask::testing::ModalDialogDriver;

namespace {

using RowTexts = std::vector<std::vector<std::wstring>>;

// Needs a document that has pipe settings, as the pointer is used unchecked; the component
// document of the last test has none. The result is a copy, so later changes to the settings do
// not reach it.
std::vector<double> Slopes(const rask::IDocument* document)
{
    const auto& slopes = tolv::IPipeSettings::GetPipeSettings(document)->GetSlopes();
    return std::vector<double>(slopes.begin(), slopes.end());
}

} // namespace

class PipeSlopeWidgetTest : public PipingDialogTest
{
protected:
    void SetUp() override
    {
        PipingDialogTest::SetUp();
        StartTransaction();
        m_page = std::make_unique<PipeSlopeWidget>(m_document);
        dialogtest::ShowActive(m_page.get());
        m_table = Part<QTableWidget>(m_page.get(), "tableWidget_slope");
    }

    void TearDown() override
    {
        // The page must go while the document it was built on still exists. m_table belongs to the
        // page and dangles from here on.
        m_page.reset();
        PipingDialogTest::TearDown();
    }

    // "新建坡度" with the text typed into the input dialog and OK clicked.
    void AddThroughDialog(const QString& text)
    {
        // The driver must know the step before the click below, which returns once the dialog is
        // closed. A text such as abc passes the dialog; the refusal comes afterwards from the
        // page, under the title 机械设置 and not under the dialog's 新建坡度.
        ModalDialogDriver driver;
        driver.WhenShown(QStringLiteral("NewPipeSlopeDialog"), [&](QWidget* dialog) {
            dialogtest::Type(dialog, "lineEdit_slope", text);
            Click(dialog, "pushButtonOk");
        });
        Click(m_page.get(), "pushButton_newSlope");
        EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
    }

    std::unique_ptr<PipeSlopeWidget> m_page;
    QTableWidget* m_table = nullptr;
};

TEST_F(PipeSlopeWidgetTest, SlopesAreListedInAscendingOrderWithSixDecimalsUnderAnUntranslatedHeader)
{
    EXPECT_EQ(dialogtest::Headers(m_table), std::vector<std::wstring>{L"坡度值"});
    EXPECT_EQ(Rows(m_table), (RowTexts{{L"0.005000"}, {L"0.010000"}, {L"0.020000"}}));

    // Texts are translated while a page is being built, so a second page is made after the marking
    // translator is in place.
    rask::testing::MarkingTranslator marking(L"TolvTestInteraction");
    PipeSlopeWidget marked(m_document);
    EXPECT_EQ(dialogtest::Headers(Part<QTableWidget>(&marked, "tableWidget_slope")),
              std::vector<std::wstring>{L"坡度值"});
    EXPECT_EQ(Part<QPushButton>(&marked, "pushButton_newSlope")->text().toStdWString(), L"[新建坡度]");
    EXPECT_EQ(Part<QPushButton>(&marked, "pushButton_deleteSlope")->text().toStdWString(), L"[删除坡度]");
}

TEST_F(PipeSlopeWidgetTest, ANewSlopeLandsInOrderAndARefusedOneGivesABoxAndAnUnchangedList)
{
    // 0.015 belongs between 0.01 and 0.02, so its row shows whether the list is sorted or merely
    // appended to.
    AddThroughDialog(QStringLiteral("0.015"));
    EXPECT_EQ(Rows(m_table), (RowTexts{{L"0.005000"}, {L"0.010000"}, {L"0.015000"}, {L"0.020000"}}));
    EXPECT_TRUE(m_responder->MessageBoxes().empty());

    // A tolerant duplicate, letters (the slope 0) and a number that is not finite.
    for (const QString& text :
         {QStringLiteral("0.0100000005"), QStringLiteral("abc"), QStringLiteral("nan")}) {
        SCOPED_TRACE(text.toStdString());
        m_responder->AnswerMessageBox(1, L"增加坡度失败");
        AddThroughDialog(text);
        // The first text, 0.0100000005, would itself be shown as 0.010000, so a wrongly accepted
        // duplicate would appear as two equal rows.
        EXPECT_EQ(Rows(m_table), (RowTexts{{L"0.005000"}, {L"0.010000"}, {L"0.015000"}, {L"0.020000"}}));
        EXPECT_EQ(m_responder->PendingCount(), 0);
        EXPECT_EQ(m_responder->MessageBoxes().back().title, L"机械设置");
    }
    EXPECT_EQ(Slopes(m_document), (std::vector<double>{0.005, 0.01, 0.015, 0.02}));
}

TEST_F(PipeSlopeWidgetTest, AnEmptySlopeFieldGivesABoxAndKeepsTheDialogOpen)
{
    m_responder->AnswerMessageBox(1, L"坡度不能为空");
    bool openAfterBox = false;
    ModalDialogDriver driver;
    driver.WhenShown(QStringLiteral("NewPipeSlopeDialog"), [&](QWidget* dialog) {
        Click(dialog, "pushButtonOk");
        openAfterBox = dialog->isVisible();
        // The box leaves the dialog open, so without Cancel the click that opened it would not
        // return. That is also why the visibility is noted inside the step.
        Click(dialog, "pushButtonCancel");
    });
    Click(m_page.get(), "pushButton_newSlope");
    EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
    EXPECT_TRUE(openAfterBox);
    ASSERT_EQ(m_responder->MessageBoxes().size(), 1u);
    EXPECT_EQ(m_responder->MessageBoxes()[0].title, L"新建坡度");
    EXPECT_EQ(m_responder->MessageBoxes()[0].text, L"坡度不能为空");
    EXPECT_EQ(Slopes(m_document).size(), 3u);
}

TEST_F(PipeSlopeWidgetTest, DeletionRemovesTheSlopeOfTheOneSelectedCell)
{
    // Row 1 holds 0.01, the middle one of the three, so deleting the first or the last by mistake
    // would be noticed.
    ClickCell(m_table, 1, 0);
    Click(m_page.get(), "pushButton_deleteSlope");
    EXPECT_EQ(Slopes(m_document), (std::vector<double>{0.005, 0.02}));
    EXPECT_EQ(Rows(m_table), (RowTexts{{L"0.005000"}, {L"0.020000"}}));

    ExpectDeletionNeedsOneCell(m_page.get(), m_table, "pushButton_deleteSlope");
    EXPECT_EQ(Slopes(m_document), (std::vector<double>{0.005, 0.02}));
}

TEST_F(PipeSlopeWidgetTest, ASlopeShownAsZeroIsDeletedThroughItsDisplay)
{
    // 4e-7 is shown with six decimals as 0.000000. The shown text thus reads as 0, and deletion
    // has to reach the stored slope although it differs from that by 4e-7. The page is built
    // afterwards so that it lists the new slope.
    ASSERT_TRUE(tolv::IPipeSettings::GetPipeSettings(m_document)->AddSlope(4e-7));
    PipeSlopeWidget page(m_document);
    dialogtest::ShowActive(&page);
    QTableWidget* table = Part<QTableWidget>(&page, "tableWidget_slope");
    ASSERT_EQ(Rows(table).front(), std::vector<std::wstring>{L"0.000000"});
    ClickCell(table, 0, 0);
    Click(&page, "pushButton_deleteSlope");
    EXPECT_EQ(Slopes(m_document), (std::vector<double>{0.005, 0.01, 0.02}));
    EXPECT_EQ(Rows(table).size(), 3u);
}

TEST_F(PipeSlopeWidgetTest, ADocumentWithoutSettingsGivesAnEmptyTable)
{
    rask::IDocument* family = OpenComponentDocument();
    ASSERT_NE(family, nullptr);
    // Opening the document may leave messages of its own; cleared here, the two warnings below
    // must come from building the page.
    m_warnings->Clear();
    PipeSlopeWidget page(family);
    EXPECT_TRUE(m_warnings->Contains(L"isGet为空"));
    EXPECT_TRUE(m_warnings->Contains(L"pPipeSettings为空"));
    QTableWidget* table = Part<QTableWidget>(&page, "tableWidget_slope");
    EXPECT_EQ(table->rowCount(), 0);
    // Not even the header is set up when the slopes cannot be read, unlike a table that merely has
    // no rows.
    EXPECT_EQ(table->columnCount(), 0);
}
