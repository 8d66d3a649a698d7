#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QColor;
class QTableWidget;

namespace rask {
class IDocument;
class ILinkDocumentType;
} // namespace rask

namespace Ui {
class LinkModelManagementDlg;
} // namespace Ui

namespace vem {

// Lists the document's links, one row each with file name, state, path and path type, and runs the reload,
// unload and delete commands for the selected row. The document is borrowed and may be null.
class SvLinkModelManagementDlg : public QDialog
{
    Q_OBJECT

public:
    SvLinkModelManagementDlg(rask::IDocument* pDoc, QWidget* parent);
    ~SvLinkModelManagementDlg() override;

private slots:
    void OnMoveRequested(QPoint cursorPos, QPoint offset);
    void OnOkButtonClicked();
    void OnCancelButtonClicked();
    void OnCurrentTabChanged(int index);
    void OnItemSelectionChanged();
    void OnReloadSelectedLinkModel();
    void OnUnloadSelectedLinkModel();
    void OnDeleteSelectedLinkModel();

private:
    void UpdateTableWidget(QTableWidget* pTableWidget, std::vector<rask::ILinkDocumentType*> links);
    QTableWidget* GetCurrentTableWidget() const;
    static QString GetTableWidgetName(int tabIndex);
    static std::int64_t GetLinkDocumentTypeIdOfRow(QTableWidget* pTableWidget, int row);
    std::vector<int> GetSelectedRows() const;
    static bool IsLinkFileOfTab(rask::ILinkDocumentType* pLinkType, int tabIndex);
    static QString ToRelativePath(const QString& path);
    static QString ToAbsolutePath(const QString& path);
    void SetRowBackgroundColor(int row, const QColor& color);
    // The path-type combo of a row: shows the path of the column in the chosen form and remembers it.
    void OnPathTypeChanged(QTableWidget* pTableWidget, int row, int column, std::int64_t linkId, int index);
    // Runs a one-link command for the selected row, then fills the table again.
    void RunCommandOnSelectedRow(const wchar_t* commandId);

    std::unique_ptr<Ui::LinkModelManagementDlg> m_ui;
    rask::IDocument* m_pDoc;

    // The path type chosen per link id (true: relative), kept while the module is loaded.
    static std::map<std::int64_t, bool> s_pathTypeByLinkId;
};

} // namespace vem
