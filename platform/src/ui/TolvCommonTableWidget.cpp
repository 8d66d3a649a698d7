/*
 * Fills a caller's QTableWidget with text as a read-only grid whose single cells can be selected.
 * The header is set first, as that empties the table, and rows are then appended one at a time.
 * With a null table each method does nothing.
 */
#include "tolv/TolvCommonTableWidget.h"

#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>

TolvCommonTableWidget::TolvCommonTableWidget(QTableWidget* table) : m_table(table)
{
    if (m_table) {
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

void TolvCommonTableWidget::SetHorizontalHeaderData(const std::vector<std::wstring>& headers)
{
    if (!m_table) {
        return;
    }
    // Old rows go first, so cells from a previous filling never appear under the new headers.
    m_table->setRowCount(0);
    m_table->setColumnCount(static_cast<int>(headers.size()));
    QStringList labels;
    for (const std::wstring& header : headers) {
        labels << QString::fromStdWString(header);
    }
    m_table->setHorizontalHeaderLabels(labels);
}

void TolvCommonTableWidget::AddOneHorizontalLineData(const std::vector<std::wstring>& cells)
{
    if (!m_table) {
        return;
    }
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // A row longer than the header widens the table, and a shorter one leaves its last cells
    // without items: 5 cells under 3 headers give 5 columns.
    if (m_table->columnCount() < static_cast<int>(cells.size())) {
        m_table->setColumnCount(static_cast<int>(cells.size()));
    }
    for (std::size_t column = 0; column < cells.size(); ++column) {
        // The table owns the item; it is read-only, so what is read back is what was shown.
        auto* item = new QTableWidgetItem(QString::fromStdWString(cells[column]));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, static_cast<int>(column), item);
    }
}
