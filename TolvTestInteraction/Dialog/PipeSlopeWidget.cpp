/*
 * Shows the pipe slopes of a document in a table of one column and hands additions and deletions
 * to MechanicalSettingUtils. InitPipeSettingsSlopes reads the whole set and fills the table; the
 * constructor calls it once and the button slots call it again after their change, so the widget
 * keeps no copy of the values apart from the cell texts. A deletion is made by the number read
 * back from the selected cell, not by its row index.
 */
#include "Dialog/PipeSlopeWidget.h"

#include "Dialog/MechanicalSettingMessage.h"
#include "Dialog/MechanicalSettingUtils.h"
#include "Dialog/NewPipeSlopeDialog.h"
#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"
#include "rask/StringUtil.h"
#include "tolv/CommonDialogUtils.h"
#include "tolv/MepDoubleCompare.h"
#include "tolv/TolvCommonTableWidget.h"
#include "tolv/TolvConstants.h"
#include "ui_PipeSlopeWidget.h"

#include <QTableWidget>

#include <set>
#include <string>
#include <vector>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";

} // namespace

PipeSlopeWidget::PipeSlopeWidget(rask::IDocument* document)
    : QWidget(nullptr), m_ui(std::make_unique<Ui::PipeSlopeWidget>()), m_pDocument(document)
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    connect(m_ui->pushButton_newSlope, SIGNAL(clicked()), this, SLOT(OnNewSlopeButtonPressed()));
    connect(m_ui->pushButton_deleteSlope, SIGNAL(clicked()), this, SLOT(OnDeleteSlopeButtonPressed()));
    InitPipeSettingsSlopes();
}

// Needs the complete Ui::PipeSlopeWidget, which the header only declares, and so cannot be left to
// the compiler there.
PipeSlopeWidget::~PipeSlopeWidget()
{
    m_pDocument = nullptr;
}

void PipeSlopeWidget::InitPipeSettingsSlopes()
{
    // The braces hold the comparator, not a first slope: the set starts empty. Values which that
    // comparator treats as equivalent share one entry and so one row.
    std::set<double, tolv::MepDoubleCompare> slopes{
        tolv::MepDoubleCompare(tolv::TolvConstants::MinSizeTolerance)};
    const bool isGet = tolv::MechanicalSettingUtils::GetPipeSettingsSlopes(m_pDocument, slopes);
    // A failed read returns before the table is touched, so the rows shown earlier stay.
    DBG_WARN_AND_RETURN_VOID_UNLESS(isGet, L"isGet为空", kAuthor, kDate);

    TolvCommonTableWidget table(m_ui->tableWidget_slope);
    table.SetHorizontalHeaderData({L"坡度值"});
    for (double slope : slopes) {
        // Six decimals, so 0.003 shows as 0.003000; OnDeleteSlopeButtonPressed gets its number
        // from this text.
        table.AddOneHorizontalLineData({rask::StringUtil::FormatWString(L"%f", slope)});
    }
}

void PipeSlopeWidget::OnNewSlopeButtonPressed()
{
    NewPipeSlopeDialog dialog;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    if (!tolv::MechanicalSettingUtils::AddNewPipeSlope(m_pDocument, dialog.GetPipeSlope())) {
        tolv::ShowMechanicalSettingMessage(L"增加坡度失败");
    }
    // Reached after a failed addition too, where it shows the stored slopes unchanged.
    InitPipeSettingsSlopes();
}

void PipeSlopeWidget::OnDeleteSlopeButtonPressed()
{
    const QList<QTableWidgetItem*> selected = m_ui->tableWidget_slope->selectedItems();
    if (selected.size() != 1) {
        tolv::ShowMechanicalSettingMessage(L"请只选中一个单元格");
        return;
    }
    const QTableWidgetItem* pSelectedNominalItem = m_ui->tableWidget_slope->item(selected.front()->row(), 0);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pSelectedNominalItem, L"pSelectedNominalItem为空", kAuthor, kDate);
    const double slope = tolv::CommonDialogUtils::GetNumberFromInput(pSelectedNominalItem->text());
    if (!tolv::MechanicalSettingUtils::DeletePipeSlope(m_pDocument, slope)) {
        DBG_WARN(L"删除失败", kAuthor, kDate);
        return;
    }
    InitPipeSettingsSlopes();
}

void PipeSlopeWidget::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    m_ui->pushButton_newSlope->setText(Translate(m_ui->pushButton_newSlope->text()));
    m_ui->pushButton_deleteSlope->setText(Translate(m_ui->pushButton_deleteSlope->text()));
}
