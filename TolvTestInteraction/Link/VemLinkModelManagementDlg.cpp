/*
 * Fills a table with the links of a document and turns button presses on the selected row into
 * commands. OnCurrentTabChanged gathers the links that belong to the tab and hands them to
 * UpdateTableWidget, which rebuilds the rows and stores each link's id in its file name cell.
 * Selecting a row reads that id back to look the link up and enable the buttons that fit its
 * state. A button passes the id to a command by name, after which the table is rebuilt. Path type
 * choices go into a map shared by all instances, which later rebuilds consult.
 */
#include "Link/VemLinkModelManagementDlg.h"

#include "Link/VemLinkCommandSteps.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "ka/KaStyleSheetHelper.h"
#include "ka/KaTitleBar.h"
#include "rask/CommandParameters.h"
#include "rask/DebugMessageMgr.h"
#include "rask/FilePath.h"
#include "rask/FileSystem.h"
#include "rask/ICommandManager.h"
#include "rask/IDocument.h"
#include "rask/ILinkDocumentType.h"
#include "ui_VemLinkModelManagementDlg.h"
#include "vem/DocumentStatesManager.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <string>

using tolv::Translate;

namespace vem {

// OnPathTypeChanged writes an entry when a form is picked; a link without an entry is shown in the
// form its stored path has. The link id is the key, so a choice outlives the rows, the combo boxes
// and the dialog.
std::map<std::int64_t, bool> SvLinkModelManagementDlg::s_pathTypeByLinkId;

namespace {

constexpr const wchar_t* kAuthor = L"vem";
constexpr const wchar_t* kDate = L"2024-06-12";

constexpr int COLUMN_FILE_NAME = 0;
constexpr int COLUMN_STATE = 1;
constexpr int COLUMN_PATH = 2;
constexpr int COLUMN_PATH_TYPE = 3;
constexpr int COLUMN_COUNT = 4;

// The values are the combo box indices, so they must follow the order in which UpdateTableWidget
// adds the two entries: relative first, then absolute.
constexpr int PATH_TYPE_RELATIVE = 0;
constexpr int PATH_TYPE_ABSOLUTE = 1;

// Ownership passes to the table.
void SetItem(QTableWidget* pTableWidget, int row, int column, const QString& text)
{
    pTableWidget->setItem(row, column, std::make_unique<QTableWidgetItem>(text).release());
}

} // namespace

SvLinkModelManagementDlg::SvLinkModelManagementDlg(rask::IDocument* pDoc, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint),
      m_ui(std::make_unique<Ui::LinkModelManagementDlg>()), m_pDoc(pDoc)
{
    m_ui->setupUi(this);
    setWindowTitle(Translate(windowTitle()));
    m_ui->tabWidget->setTabText(
        m_ui->tabWidget->indexOf(m_ui->tab_sorvane),
        Translate(m_ui->tabWidget->tabText(m_ui->tabWidget->indexOf(m_ui->tab_sorvane))));
    for (QPushButton* pButton : {m_ui->btn_reload_sv, m_ui->btn_unload_sv, m_ui->btn_delete_sv,
                                 m_ui->pushButton_Ok, m_ui->pushButton_Cancel}) {
        pButton->setText(Translate(pButton->text()));
    }

    KaStyleSheetHelper* pKaStyleSheetHelper = KaStyleSheetHelper::Instance();
    if (!pKaStyleSheetHelper) {
        DBG_WARN(L"pKaStyleSheetHelper无效", kAuthor, kDate);
        return;
    }
    setStyleSheet(pKaStyleSheetHelper->GetCurrentStyleData());
    // The window is frameless, so this widget stands in for the system title bar, and its
    // closeRequested and moveRequested signals have to be connected below for closing and dragging
    // to work from there.
    KaTitleBar* pTitleBar = m_ui->dron_title;
    pTitleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pTitleBar->setIconVisible(false);
    pTitleBar->setMinButtonVisible(false);
    pTitleBar->setMaxButtonVisible(false);
    pTitleBar->setText(Translate(QStringLiteral("链接管理")));
    setProperty("use_dron_title", true);

    m_ui->tabWidget->setTabText(m_ui->tabWidget->indexOf(m_ui->tab_sorvane),
                                QString::fromStdWString(DocumentStatesManager::Get()->GetApplicationType()));

    setAttribute(Qt::WA_MouseTracking);
    m_ui->btn_reload_sv->setEnabled(false);
    m_ui->btn_unload_sv->setEnabled(false);
    m_ui->btn_delete_sv->setEnabled(false);

    connect(pTitleBar, &KaTitleBar::closeRequested, this, &QDialog::reject);
    connect(pTitleBar, &KaTitleBar::moveRequested, this, &SvLinkModelManagementDlg::OnMoveRequested);
    connect(m_ui->pushButton_Ok, &QPushButton::clicked, this, &SvLinkModelManagementDlg::OnOkButtonClicked);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &SvLinkModelManagementDlg::OnCancelButtonClicked);
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this,
            &SvLinkModelManagementDlg::OnCurrentTabChanged);
    connect(m_ui->btn_reload_sv, &QPushButton::clicked, this,
            &SvLinkModelManagementDlg::OnReloadSelectedLinkModel);
    connect(m_ui->btn_unload_sv, &QPushButton::clicked, this,
            &SvLinkModelManagementDlg::OnUnloadSelectedLinkModel);
    connect(m_ui->btn_delete_sv, &QPushButton::clicked, this,
            &SvLinkModelManagementDlg::OnDeleteSelectedLinkModel);
    connect(m_ui->tableWidget_sorvane, &QTableWidget::itemSelectionChanged, this,
            &SvLinkModelManagementDlg::OnItemSelectionChanged);

    // Nothing was connected to currentChanged while setupUi built the tabs, so the first filling
    // has to be asked for here, once the widgets are ready.
    OnCurrentTabChanged(0);
}

SvLinkModelManagementDlg::~SvLinkModelManagementDlg() = default;

void SvLinkModelManagementDlg::OnMoveRequested(QPoint, QPoint offset)
{
    // The offset is a step from the present position, not a screen position, so successive
    // requests add up: from (100, 50), steps of (3, 0) and (2, 4) end at (105, 54).
    move(pos() + offset);
}

void SvLinkModelManagementDlg::OnOkButtonClicked()
{
    accept();
}

void SvLinkModelManagementDlg::OnCancelButtonClicked()
{
    reject();
}

void SvLinkModelManagementDlg::OnCurrentTabChanged(int index)
{
    // QTabWidget reports -1 when no tab is left; widget() then returns null and nothing is filled.
    QWidget* pPage = m_ui->tabWidget->widget(index);
    if (!pPage) {
        return;
    }
    QTableWidget* pTableWidget = pPage->findChild<QTableWidget*>(GetTableWidgetName(index));
    if (!pTableWidget) {
        return;
    }
    if (!m_pDoc) {
        DBG_WARN(L"m_pDoc无效", kAuthor, kDate);
        return;
    }
    std::vector<rask::ILinkDocumentType*> links;
    for (rask::ILinkDocumentType* pLinkType : link_steps::GetLinkTypes(m_pDoc)) {
        std::wstring path;
        pLinkType->GetFilePath(path);
        if (!path.empty() && IsLinkFileOfTab(pLinkType, index)) {
            links.push_back(pLinkType);
        }
    }
    UpdateTableWidget(pTableWidget, links);
}

void SvLinkModelManagementDlg::OnItemSelectionChanged()
{
    const std::vector<int> rows = GetSelectedRows();
    // UpdateTableWidget clears the table, which drops the selection and leads here, so after a
    // refill the buttons stay off until a row is selected again.
    if (rows.empty()) {
        m_ui->btn_reload_sv->setEnabled(false);
        m_ui->btn_unload_sv->setEnabled(false);
        m_ui->btn_delete_sv->setEnabled(false);
        return;
    }
    QTableWidget* pTableWidget = GetCurrentTableWidget();
    if (rows.size() != 1 || !pTableWidget) {
        return;
    }
    const std::int64_t linkId = GetLinkDocumentTypeIdOfRow(pTableWidget, rows.front());
    if (!m_pDoc) {
        DBG_WARN(L"m_pDoc无效", kAuthor, kDate);
        return;
    }
    const rask::ILinkDocumentType* pLinkType =
        rask::ILinkDocumentType::Cast(m_pDoc->GetElement(rask::ElementId::Create(linkId)));
    if (!pLinkType) {
        return;
    }
    std::wstring path;
    pLinkType->GetFilePath(path);
    const bool exists = rask::FileInfo(path).Exists();
    // Unload and reload exclude each other, and both need the file: loaded and present allows
    // unload, unloaded and present allows reload, and a missing file disables both. Deleting needs
    // no file, so it stays possible for a link whose file is gone.
    m_ui->btn_unload_sv->setEnabled(exists && pLinkType->IsLoaded());
    m_ui->btn_reload_sv->setEnabled(exists && !pLinkType->IsLoaded());
    m_ui->btn_delete_sv->setEnabled(true);
}

void SvLinkModelManagementDlg::OnReloadSelectedLinkModel()
{
    RunCommandOnSelectedRow(L"VemReloadLinkModel");
}

void SvLinkModelManagementDlg::OnUnloadSelectedLinkModel()
{
    RunCommandOnSelectedRow(L"VemUnloadLinkModel");
}

void SvLinkModelManagementDlg::OnDeleteSelectedLinkModel()
{
    RunCommandOnSelectedRow(L"VemDeleteLinkModel");
}

void SvLinkModelManagementDlg::RunCommandOnSelectedRow(const wchar_t* commandId)
{
    const std::vector<int> rows = GetSelectedRows();
    QTableWidget* pTableWidget = GetCurrentTableWidget();
    if (rows.size() != 1 || !pTableWidget) {
        return;
    }
    // The id is read before the command runs, since the refill below throws the rows away. A row
    // without an item gives -1 and stops here; UpdateTableWidget skips links with a negative id,
    // so -1 cannot be mistaken for a real one.
    const std::int64_t linkId = GetLinkDocumentTypeIdOfRow(pTableWidget, rows.front());
    if (linkId < 0) {
        return;
    }
    const rask::CommandParameters parameters = {
        {link_steps::kLinkTypeIdKey, rask::CommandParameterValue(linkId)}};
    rask::ICommandManager* pCmdMgr = rask::ICommandManager::Get();
    if (!pCmdMgr) {
        DBG_WARN(L"pCmdMgr为空", kAuthor, kDate);
        return;
    }
    pCmdMgr->RunCommandWithParameters(commandId, parameters);
    OnCurrentTabChanged(m_ui->tabWidget->currentIndex());
}

void SvLinkModelManagementDlg::UpdateTableWidget(QTableWidget* pTableWidget,
                                                 std::vector<rask::ILinkDocumentType*> links)
{
    if (!pTableWidget) {
        return;
    }
    // clear() takes the header items away along with the cells, so the headers are set again on
    // each call.
    pTableWidget->clear();
    // The rows go with their combo boxes and connections.
    pTableWidget->setRowCount(0);
    pTableWidget->setColumnCount(COLUMN_COUNT);
    pTableWidget->setRowCount(static_cast<int>(links.size()));
    pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pTableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    pTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTableWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* pTableWidgetHorizontalHeader = pTableWidget->horizontalHeader();
    if (!pTableWidgetHorizontalHeader) {
        DBG_WARN(L"pTableWidgetHorizontalHeader", kAuthor, kDate);
    } else {
        pTableWidgetHorizontalHeader->setVisible(true);
        pTableWidgetHorizontalHeader->setSectionResizeMode(QHeaderView::Stretch);
        pTableWidgetHorizontalHeader->setMinimumSectionSize(72);
        QFont font = pTableWidgetHorizontalHeader->font();
        font.setWeight(75);
        pTableWidgetHorizontalHeader->setFont(font);
        pTableWidgetHorizontalHeader->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    const QString headers[COLUMN_COUNT] = {QStringLiteral("文件名称"), QStringLiteral("状态"),
                                           QStringLiteral("文件路径"), QStringLiteral("路径类型")};
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        pTableWidget->setHorizontalHeaderItem(column,
                                              std::make_unique<QTableWidgetItem>(headers[column]).release());
    }
    QAbstractItemModel* pTableWidgetModel = pTableWidget->model();
    if (!pTableWidgetModel) {
        DBG_WARN(L"pTableWidgetModel", kAuthor, kDate);
        return;
    }
    // The header items must exist by now: the table's model keeps the accessible description in
    // the item and has nowhere to put it otherwise.
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        pTableWidgetModel->setHeaderData(column, Qt::Horizontal, headers[column],
                                         Qt::AccessibleDescriptionRole);
    }
    // With rows present, the path column takes the width of its contents and the other three share
    // the rest; an empty table keeps all four stretched.
    if (!links.empty() && pTableWidgetHorizontalHeader) {
        pTableWidgetHorizontalHeader->setSectionResizeMode(COLUMN_PATH, QHeaderView::ResizeToContents);
    }

    int row = 0;
    // row advances only for links that are shown, so the filled rows have no gaps: if the second
    // of three links is skipped, the third goes to row 1.
    for (rask::ILinkDocumentType* pLinkType : links) {
        const std::int64_t linkId = pLinkType->GetElementId().AsInt64();
        std::wstring path;
        pLinkType->GetFilePath(path);
        if (linkId < 0 || path.empty()) {
            continue;
        }
        // The stored path decides the form only until a choice is on record: a link with an
        // absolute path and an entry of true is shown as relative, with the combo box set to
        // match.
        bool relative = rask::FilePath::IsRelativePath(path);
        const auto remembered = s_pathTypeByLinkId.find(linkId);
        if (remembered != s_pathTypeByLinkId.end()) {
            relative = remembered->second;
        }
        const QString pathText = QString::fromStdWString(path);
        const QString rowText = QString::number(row);
        pTableWidget->setVerticalHeaderItem(row, std::make_unique<QTableWidgetItem>(rowText).release());
        pTableWidgetModel->setHeaderData(row, Qt::Vertical, rowText, Qt::AccessibleDescriptionRole);

        SetItem(pTableWidget, row, COLUMN_FILE_NAME, QFileInfo(pathText).fileName());
        pTableWidget->item(row, COLUMN_FILE_NAME)->setData(Qt::UserRole, QVariant::fromValue<qint64>(linkId));

        QString state = QStringLiteral("丢失");
        // The stored path is tested, not the shown one. A missing file takes precedence over
        // IsLoaded, so a link that is still loaded is listed as missing once its file is gone.
        if (rask::FileInfo(path).Exists()) {
            state = pLinkType->IsLoaded() ? QStringLiteral("已载入") : QStringLiteral("已卸载");
        }
        SetItem(pTableWidget, row, COLUMN_STATE, state);

        const QString shownPath = relative ? ToRelativePath(pathText) : ToAbsolutePath(pathText);
        SetItem(pTableWidget, row, COLUMN_PATH, shownPath);
        pTableWidget->item(row, COLUMN_PATH)->setToolTip(shownPath);

        SetItem(pTableWidget, row, COLUMN_PATH_TYPE, QString());
        auto opComboBox = std::make_unique<QComboBox>();
        opComboBox->addItem(QStringLiteral("相对"));
        opComboBox->addItem(QStringLiteral("绝对"));
        opComboBox->setCurrentIndex(relative ? PATH_TYPE_RELATIVE : PATH_TYPE_ABSOLUTE);
        // Connected only now, so that filling the table writes nothing.
        connect(opComboBox.get(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, pTableWidget, row, linkId](int index) {
                    // The captured row number holds because rows are added and dropped only by
                    // UpdateTableWidget, which discards this combo box and its connection before
                    // it numbers the rows anew.
                    OnPathTypeChanged(pTableWidget, row, COLUMN_PATH, linkId, index);
                });
        pTableWidget->setCellWidget(row, COLUMN_PATH_TYPE, opComboBox.release());
        ++row;
    }
}

QTableWidget* SvLinkModelManagementDlg::GetCurrentTableWidget() const
{
    const int index = m_ui->tabWidget->currentIndex();
    QWidget* pPage = m_ui->tabWidget->widget(index);
    if (!pPage) {
        return nullptr;
    }
    return pPage->findChild<QTableWidget*>(GetTableWidgetName(index));
}

QString SvLinkModelManagementDlg::GetTableWidgetName(int tabIndex)
{
    return tabIndex == 0 ? QStringLiteral("tableWidget_sorvane") : QString();
}

std::int64_t SvLinkModelManagementDlg::GetLinkDocumentTypeIdOfRow(QTableWidget* pTableWidget, int row)
{
    const QTableWidgetItem* pItem = pTableWidget ? pTableWidget->item(row, COLUMN_FILE_NAME) : nullptr;
    if (!pItem) {
        return -1;
    }
    return pItem->data(Qt::UserRole).toLongLong();
}

std::vector<int> SvLinkModelManagementDlg::GetSelectedRows() const
{
    std::vector<int> rows;
    QTableWidget* pTableWidget = GetCurrentTableWidget();
    if (!pTableWidget) {
        return rows;
    }
    // Whole rows are selected and a filled row has an item in each of its four cells, so one
    // selected row yields several items with the same row number: four items of row 2 become the
    // single entry 2.
    for (const QTableWidgetItem* pItem : pTableWidget->selectedItems()) {
        if (std::find(rows.begin(), rows.end(), pItem->row()) == rows.end()) {
            rows.push_back(pItem->row());
        }
    }
    return rows;
}

bool SvLinkModelManagementDlg::IsLinkFileOfTab(rask::ILinkDocumentType* pLinkType, int tabIndex)
{
    if (!pLinkType) {
        return false;
    }
    std::wstring path;
    pLinkType->GetFilePath(path);
    if (path.empty() || tabIndex != 0) {
        return false;
    }
    // Only the part after the last dot counts, in upper or lower case: plan.a.VEM is accepted and
    // plan.vem.bak is not.
    const QString suffix = QFileInfo(QString::fromStdWString(path)).suffix();
    for (const char* accepted : {"vem", "oxt", "tolv"}) {
        if (suffix.compare(QLatin1String(accepted), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString SvLinkModelManagementDlg::ToRelativePath(const QString& path)
{
    // The base is the process's current directory. From /work/a, /work/b/x.vem becomes ../b/x.vem;
    // on Windows a path on another drive has no relative form and comes back absolute.
    return QDir::current().relativeFilePath(path);
}

QString SvLinkModelManagementDlg::ToAbsolutePath(const QString& path)
{
    // cleanPath folds the .. steps that absoluteFilePath leaves in: from /work/a, ../b/x.vem
    // becomes /work/a/../b/x.vem and then /work/b/x.vem. A path that is already absolute is only
    // cleaned.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

void SvLinkModelManagementDlg::SetRowBackgroundColor(int row, const QColor& color)
{
    QTableWidget* pTableWidget = GetCurrentTableWidget();
    if (!pTableWidget) {
        return;
    }
    for (int column = 0; column < pTableWidget->columnCount(); ++column) {
        if (QTableWidgetItem* pItem = pTableWidget->item(row, column)) {
            pItem->setBackground(color);
        }
    }
}

void SvLinkModelManagementDlg::OnPathTypeChanged(QTableWidget* pTableWidget, int row, int column,
                                                 std::int64_t linkId, int index)
{
    QTableWidgetItem* pItem = pTableWidget->item(row, column);
    if (!pItem) {
        return;
    }
    const bool relative = index == PATH_TYPE_RELATIVE;
    if (!relative && index != PATH_TYPE_ABSOLUTE) {
        return;
    }
    // The text in the cell is converted, not the link's stored path, and nothing is written to the
    // document. Either conversion accepts either form, so switching back and forth works as long
    // as the current directory stays the same.
    const QString text = relative ? ToRelativePath(pItem->text()) : ToAbsolutePath(pItem->text());
    if (text.isEmpty()) {
        return;
    }
    pItem->setText(text);
    pItem->setToolTip(text);
    // Recorded last, so an unknown index, a missing cell or an empty result leaves the earlier
    // choice in force.
    s_pathTypeByLinkId[linkId] = relative;
}

} // namespace vem
