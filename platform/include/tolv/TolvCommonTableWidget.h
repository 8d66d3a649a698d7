#pragma once

#include "rask/RaskExport.h"

#include <string>
#include <vector>

class QTableWidget;

// Fills a table widget it does not own with read-only rows. From construction on, the table opens no
// editor and selects single cells (several with the modifier keys), so that a value is always read back
// as it was shown.
class RASK_EXPORT TolvCommonTableWidget
{
public:
    explicit TolvCommonTableWidget(QTableWidget* table);

    // The columns with these header texts, and no rows.
    void SetHorizontalHeaderData(const std::vector<std::wstring>& headers);
    // Appends one row with these cell texts.
    void AddOneHorizontalLineData(const std::vector<std::wstring>& cells);

private:
    QTableWidget* m_table;
};
