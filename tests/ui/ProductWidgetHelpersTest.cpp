/*
 * Checks three helpers for dialogs: reading a number from typed text, filling a table and filling
 * a tree. The number reader is run over one list of inputs twice, the second time under a comma
 * locale. The table and tree wrappers work on widgets that the test owns, so the results are read
 * from the Qt widgets themselves, partly after simulated mouse and key input.
 */
#include "CommaLocale.h"
#include "HostTest.h"
#include "tolv/CommonDialogUtils.h"
#include "tolv/TolvCommonTableWidget.h"
#include "tolv/TolvCommonTreeWidget.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>

using ProductWidgetHelpersTest = HostTest;

TEST_F(ProductWidgetHelpersTest, TheNumberAtTheStartOfAnInputIsReadInTheCLocale)
{
    // The longest number at the start counts, after leading blanks, and the rest is ignored. An
    // exponent counts only with digits, so "5e+" is 5, while "5E-1x" is 0.5. Text without a
    // leading number, words such as "nan", a full-width digit and values too large for a double
    // all give 0.
    const std::pair<const char*, double> cases[] = {
        {"15.000000 mm", 15.0},
        {"15", 15.0},
        {"  -2.5e3kPa", -2500.0},
        {"\t+0.25", 0.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"5.e1", 50.0},
        {"-.5 mm", -0.5},
        {"1,5", 1.0},
        {"5e", 5.0},
        {"5e+", 5.0},
        {"5E-1x", 0.5},
        {"0.0000004", 4e-7},
        {"1e308", 1e308},
        {"1e999", 0.0},
        {"-1e999", 0.0},
        {"nan", 0.0},
        {"inf", 0.0},
        {"mm 15", 0.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"+.e5", 0.0},
        {"０.5", 0.0},
    };
    for (int run = 0; run < 2; ++run) {
        // In the second run the locale object lives for one pass of the loop. A reader that
        // followed a decimal comma would take "1,5" as 1.5 and stop at the point in ".5"; both
        // runs must give 1 and 0.5.
        std::unique_ptr<CommaLocale> comma = run == 1 ? std::make_unique<CommaLocale>() : nullptr;
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(std::string(text) + (comma ? " under de_DE" : ""));
            EXPECT_EQ(tolv::CommonDialogUtils::GetNumberFromInput(QString::fromUtf8(text)), expected);
        }
    }
}

TEST_F(ProductWidgetHelpersTest, TableRowsAreReadOnlyCellsThatGoWithNewHeaders)
{
    QTableWidget table;
    table.resize(400, 300);
    TolvCommonTableWidget wrapper(&table);
    wrapper.SetHorizontalHeaderData({L"公称", L"ID", L"OD"});
    wrapper.AddOneHorizontalLineData({L"15.000000 mm", L"16.000000 mm", L"20.000000 mm"});
    wrapper.AddOneHorizontalLineData({L"20.000000 mm", L"21.000000 mm", L"25.000000 mm"});
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("公称"));
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), QStringLiteral("OD"));
    EXPECT_EQ(table.item(1, 2)->text(), QStringLiteral("25.000000 mm"));
    EXPECT_FALSE(table.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);

    // Neither a double click, F2 nor typing opens an editor on a cell.
    table.show();
    // The window has to be on screen before cell positions are taken and clicks are sent to them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QRect cell = table.visualItemRect(table.item(0, 0));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClick(&table, Qt::Key_F2);
    QTest::keyClicks(&table, QStringLiteral("20"));
    // An open cell editor would be a line edit somewhere below the table; the search covers nested
    // children as well.
    EXPECT_EQ(table.findChildren<QLineEdit*>().size(), 0);
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("15.000000 mm"));

    // Single cells are selected, two with the control key.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(table.selectedItems().size(), 1);
    const QRect other = table.visualItemRect(table.item(1, 2));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::ControlModifier, other.center());
    EXPECT_EQ(table.selectedItems().size(), 2);

    // New headers leave no rows of the old ones.
    wrapper.SetHorizontalHeaderData({L"坡度值"});
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 1);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("坡度值"));
    // A wrapper around no table must accept both calls and do nothing; getting past them is the
    // check.
    TolvCommonTableWidget none(nullptr);
    none.SetHorizontalHeaderData({L"x"});
    none.AddOneHorizontalLineData({L"y"});
}

TEST_F(ProductWidgetHelpersTest, TreeItemsReadTheirTextAndStayAfterTheWrapper)
{
    QTreeWidget tree;
    QTreeWidgetItem* top = nullptr;
    {
        TolvCommonTreeWidget wrapper(&tree);
        top = wrapper.AddTopItem(&tree, L"管道设置");
        ASSERT_NE(top, nullptr);
        EXPECT_NE(wrapper.AddChildItem(top, L"管段和尺寸"), nullptr);
        EXPECT_NE(wrapper.AddChildItem(top, L" 坡度 "), nullptr);
        // Without a tree or parent there is nothing to attach to, so null is returned; the counts
        // below show that no stray item was added.
        EXPECT_EQ(wrapper.AddTopItem(nullptr, L"无"), nullptr);
        EXPECT_EQ(wrapper.AddChildItem(nullptr, L"无"), nullptr);
    }
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0), top);
    EXPECT_EQ(top->text(0), QStringLiteral("管道设置"));
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), QStringLiteral("管段和尺寸"));
    // The blanks around the text are kept.
    EXPECT_EQ(top->child(1)->text(0), QStringLiteral(" 坡度 "));
    EXPECT_FALSE(top->isExpanded());
}
