/*
 * Keeps a combo box, two text fields and a size table in step with the pipe segments of one
 * document. InitPipeSegmentAndSize reads the segment pointers into m_pipeSegments and fills the
 * combo; a combo index is then used directly as an index into that vector. Choosing an item runs
 * OnPipeSegmentChanged, which shows that segment through UpdateDataFromPipeSegment. The editing
 * slots fetch their target with GetCurrentPipeSegment and change it. Afterwards they reload the
 * whole page when the set of segments changed, but only the table when just the sizes did.
 */
#include "Dialog/PipeSegmentWidget.h"

#include "Dialog/MechanicalSettingMessage.h"
#include "Dialog/MechanicalSettingUtils.h"
#include "Dialog/NewPipeSegmentDialog.h"
#include "Dialog/NewPipeSizeDialog.h"
#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"
#include "rask/IDocument.h"
#include "rask/StringUtil.h"
#include "tolv/CommonDialogUtils.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/TolvCommonTableWidget.h"
#include "ui_PipeSegmentWidget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <string>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";

// Six decimals, so 25 shows as "25.000000 mm". OnDeleteSizeButtonPressed reads the nominal back
// out of this text, so a change of format here must still suit GetNumberFromInput there.
std::wstring SizeCellText(double millimetres)
{
    return rask::StringUtil::FormatWString(L"%f mm", millimetres);
}

} // namespace

PipeSegmentWidget::PipeSegmentWidget(rask::IDocument* document)
    : QWidget(nullptr), m_ui(std::make_unique<Ui::PipeSegmentWidget>()), m_pDocument(document)
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    // The connections name their slots as strings, so a renamed slot still compiles and only fails
    // to connect at run time. They are made before InitPipeSegmentAndSize, whose first combo item
    // therefore already reaches OnPipeSegmentChanged.
    connect(m_ui->comboBox_PipeSegment, SIGNAL(currentIndexChanged(int)), this,
            SLOT(OnPipeSegmentChanged(int)));
    connect(m_ui->pushButton_newSegment, SIGNAL(clicked()), this, SLOT(OnNewSegmentButtonPressed()));
    connect(m_ui->pushButton_deleteSegment, SIGNAL(clicked()), this, SLOT(OnDeleteSegmentButtonPressed()));
    connect(m_ui->lineEdit_roughness, SIGNAL(editingFinished()), this, SLOT(OnRoughnessEditingFinished()));
    connect(m_ui->lineEdit_description, SIGNAL(editingFinished()), this, SLOT(OnDescriptionEditingFinshed()));
    connect(m_ui->pushButton_newSize, SIGNAL(clicked()), this, SLOT(OnNewSizeButtonPressed()));
    connect(m_ui->pushButton_deleteSize, SIGNAL(clicked()), this, SLOT(OnDeleteSizeButtonPressed()));
    InitPipeSegmentAndSize();
}

// Defined here because the header only forward-declares Ui::PipeSegmentWidget, and the unique_ptr
// needs the complete type to delete it. The document is borrowed, so its pointer is dropped and
// nothing is deleted.
PipeSegmentWidget::~PipeSegmentWidget()
{
    m_pDocument = nullptr;
}

tolv::IMepCurveSegment* PipeSegmentWidget::GetCurrentPipeSegment(int index)
{
    // An empty combo has the current index -1 itself, so the range check below still has work to
    // do after this substitution: it turns that case, like index 3 with three segments, into a
    // warning and null.
    if (index == -1) {
        index = m_ui->comboBox_PipeSegment->currentIndex();
    }
    const bool isValid = index >= 0 && index < static_cast<int>(m_pipeSegments.size());
    DBG_WARN_AND_RETURN_UNLESS(isValid, nullptr, L"isValid为空", kAuthor, kDate);
    return m_pipeSegments[static_cast<std::size_t>(index)];
}

void PipeSegmentWidget::InitPipeSegmentAndSize()
{
    // Everything is emptied before the reading, so a failed read or a document without segments
    // leaves a blank page. Clearing the combo can emit the index -1, which OnPipeSegmentChanged
    // ignores.
    m_ui->comboBox_PipeSegment->clear();
    m_ui->lineEdit_roughness->clear();
    m_ui->lineEdit_description->clear();
    // Cleared along with the fields: on a blank page the field text then equals the remembered
    // text, and leaving the field writes nothing.
    m_roughnessText.clear();
    m_descriptionText.clear();
    m_ui->tableWidget_mepSize->setRowCount(0);
    m_ui->tableWidget_mepSize->setColumnCount(0);
    m_pipeSegments.clear();

    // The vector must be full before the combo gets its first item, because that insertion makes
    // index 0 current and OnPipeSegmentChanged looks it up here at once.
    if (!tolv::MechanicalSettingUtils::GetAllPipeSegments(m_pDocument, m_pipeSegments)) {
        DBG_WARN(L"获得pipeSegment失败", kAuthor, kDate);
        return;
    }
    if (m_pipeSegments.empty()) {
        return;
    }
    int position = 0;
    for (const tolv::IMepCurveSegment* pSegmentItem : m_pipeSegments) {
        if (!pSegmentItem) {
            DBG_WARN(L"pSegmentItem为空", kAuthor, kDate);
            continue;
        }
        // The first item becomes current and shows its segment.
        m_ui->comboBox_PipeSegment->insertItem(position++,
                                               QString::fromStdWString(pSegmentItem->GetSegmentName()));
    }
    UpdateDataFromPipeSegment(m_pipeSegments.front());
}

void PipeSegmentWidget::UpdateDataFromPipeSegment(const tolv::IMepCurveSegment* pipeSegment)
{
    const tolv::IMepCurveSegment* pPipeSegment = pipeSegment;
    // Checked here for all three parts of the page, since ShowRoughness and ShowDescription use
    // the pointer without a test of their own.
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    ShowRoughness(pPipeSegment);
    ShowDescription(pPipeSegment);
    UpdateTableDataFromPipeSegment(pPipeSegment);
}

void PipeSegmentWidget::ShowRoughness(const tolv::IMepCurveSegment* pipeSegment)
{
    // Six significant digits, so 0.123456789 shows as 0.123457. The rounded text is also what is
    // remembered, so leaving the field untouched does not write the rounded number over the stored
    // one.
    m_roughnessText = QString::number(pipeSegment->GetRoughness(), 'g', 6);
    m_ui->lineEdit_roughness->clear();
    m_ui->lineEdit_roughness->setText(m_roughnessText);
}

void PipeSegmentWidget::ShowDescription(const tolv::IMepCurveSegment* pipeSegment)
{
    // Remembered before it is shown, so that OnDescriptionEditingFinshed can tell an edit from a
    // mere loss of focus. The same call puts the stored text back after a refused edit.
    m_descriptionText = QString::fromStdWString(pipeSegment->GetDescription());
    m_ui->lineEdit_description->clear();
    m_ui->lineEdit_description->setText(m_descriptionText);
}

void PipeSegmentWidget::UpdateTableDataFromPipeSegment(const tolv::IMepCurveSegment* pipeSegment)
{
    const tolv::IMepCurveSegment* pPipeSegment = pipeSegment;
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    TolvCommonTableWidget table(m_ui->tableWidget_mepSize);
    table.SetHorizontalHeaderData({L"公称", L"ID", L"OD"});
    for (const rask::OwnerPtr<tolv::IMepSize>& opMepSizeItem : pPipeSegment->GetMepSizes()) {
        if (!opMepSizeItem) {
            DBG_WARN(L"opMepSizeItem为空", kAuthor, kDate);
            continue;
        }
        // The nominal has to stay in column 0, where OnDeleteSizeButtonPressed looks for it. Sizes
        // are deleted by that value and not by row number, so a skipped entry above does not shift
        // the target.
        table.AddOneHorizontalLineData({SizeCellText(opMepSizeItem->GetNominalDiameter()),
                                        SizeCellText(opMepSizeItem->GetInnerDiameter()),
                                        SizeCellText(opMepSizeItem->GetOuterDiameter())});
    }
}

void PipeSegmentWidget::OnPipeSegmentChanged(int index)
{
    // The test drops the -1 that the combo emits when it is cleared; no warning is due, as this
    // happens in ordinary reloads.
    if (index >= 0 && index < static_cast<int>(m_pipeSegments.size())) {
        UpdateDataFromPipeSegment(m_pipeSegments[static_cast<std::size_t>(index)]);
    }
}

void PipeSegmentWidget::OnNewSegmentButtonPressed()
{
    NewPipeSegmentDialog dialog;
    dialog.SetSizeSource(m_ui->comboBox_PipeSegment);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    tolv::MepCurveSegmentInput input;
    input.document = m_pDocument;
    input.name = dialog.GetPipeSegmentName();
    input.roughness = dialog.GetPipeSegmentRoughness();
    input.description = dialog.GetPipeSegmentDescription();
    // The dialog was given this page's combo, so its source index counts in the same order as
    // m_pipeSegments. An index of -1 would mean the current segment here.
    const tolv::IMepCurveSegment* pSource = GetCurrentPipeSegment(dialog.GetPipeSegmentMepSizeSourceIndex());
    const tolv::IMepCurveSegment* pNewPipeSegment =
        tolv::MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(input, pSource);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pNewPipeSegment, L"pNewPipeSegment为空", kAuthor, kDate);
    InitPipeSegmentAndSize();
    // The reload left the first segment current; this selects the new one by its name. It must
    // come after the reload, since the old items do not include it.
    m_ui->comboBox_PipeSegment->setCurrentText(QString::fromStdWString(input.name));
}

void PipeSegmentWidget::OnDeleteSegmentButtonPressed()
{
    // Tested first, so that pressing the button on an empty page does nothing instead of raising
    // the warning in GetCurrentPipeSegment.
    if (m_pipeSegments.empty()) {
        return;
    }
    const tolv::IMepCurveSegment* pPipeSegment = GetCurrentPipeSegment(-1);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_pDocument, L"m_pDocument为空", kAuthor, kDate);
    if (!m_pDocument->DeleteElement(pPipeSegment->GetElementId(), 0)) {
        DBG_WARN(L"删除失败", kAuthor, kDate);
        return;
    }
    // The vector still holds the pointer of the deleted segment, so it has to be read anew before
    // another slot uses it. The first remaining segment becomes current.
    InitPipeSegmentAndSize();
}

void PipeSegmentWidget::OnNewSizeButtonPressed()
{
    NewPipeSizeDialog dialog;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    tolv::MepCurveSizeInput input;
    input.nominalDiameter = dialog.GetNominalDiameter();
    input.innerDiameter = dialog.GetInnerDiameter();
    input.outerDiameter = dialog.GetOuterDiameter();
    // The dialog supplies the three diameters only; the remaining fields get fixed values.
    input.minimumBendRadius = 0.0;
    input.pressureRating = 0.0;
    input.usage = 1;
    tolv::IMepCurveSegment* pPipeSegment = GetCurrentPipeSegment(-1);
    if (!tolv::MechanicalSettingUtils::AddNewMepSizeToPipeSegment(input, pPipeSegment)) {
        tolv::ShowMechanicalSettingMessage(L"增加尺寸失败");
    }
    // Only the table is rebuilt, which keeps the combo on the same segment. After a failed
    // addition this shows the unchanged catalogue again.
    UpdateTableDataFromPipeSegment(pPipeSegment);
}

void PipeSegmentWidget::OnDeleteSizeButtonPressed()
{
    const QList<QTableWidgetItem*> selected = m_ui->tableWidget_mepSize->selectedItems();
    // The count is of cells, so a selected row of three cells is refused just like an empty
    // selection.
    if (selected.size() != 1) {
        tolv::ShowMechanicalSettingMessage(L"请只选中一个单元格");
        return;
    }
    tolv::IMepCurveSegment* pPipeSegment = GetCurrentPipeSegment(-1);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    // The nominal of the selected cell's row, whichever column the cell is in.
    const QTableWidgetItem* pSelectedNominalItem =
        m_ui->tableWidget_mepSize->item(selected.front()->row(), 0);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pSelectedNominalItem, L"pSelectedNominalItem为空", kAuthor, kDate);
    const double nominal = tolv::CommonDialogUtils::GetNumberFromInput(pSelectedNominalItem->text());
    if (!pPipeSegment->RemoveMepSize(nominal)) {
        DBG_WARN(L"删除失败", kAuthor, kDate);
        return;
    }
    UpdateTableDataFromPipeSegment(pPipeSegment);
}

void PipeSegmentWidget::OnRoughnessEditingFinished()
{
    const QString text = m_ui->lineEdit_roughness->text();
    // Compares texts and not numbers, so 0.10 typed over 0.1 counts as an edit and is written.
    if (text == m_roughnessText) {
        return;
    }
    tolv::IMepCurveSegment* pPipeSegment = GetCurrentPipeSegment(-1);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    // Letters give 0, as the field has no validator.
    if (pPipeSegment->SetRoughness(text.toDouble())) {
        // The typed text is remembered as it stands, without reformatting, so the next
        // editingFinished compares equal and writes nothing more.
        m_roughnessText = text;
    } else {
        ShowRoughness(pPipeSegment);
    }
}

void PipeSegmentWidget::OnDescriptionEditingFinshed()
{
    const QString text = m_ui->lineEdit_description->text();
    if (text == m_descriptionText) {
        return;
    }
    tolv::IMepCurveSegment* pPipeSegment = GetCurrentPipeSegment(-1);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    if (pPipeSegment->SetDescription(text.toStdWString())) {
        m_descriptionText = text;
    } else {
        ShowDescription(pPipeSegment);
    }
}

void PipeSegmentWidget::TranslateFormTexts()
{
    // Takes the texts of the form as the keys to translate, so it has to run once, on the
    // untouched form. A label, group or button added to the form appears translated only if it is
    // listed here too.
    setWindowTitle(Translate(windowTitle()));
    for (QLabel* label : {m_ui->label, m_ui->label_2, m_ui->label_5}) {
        label->setText(Translate(label->text()));
    }
    for (QGroupBox* group : {m_ui->groupBox_3, m_ui->groupBox_2}) {
        group->setTitle(Translate(group->title()));
    }
    for (QPushButton* button : {m_ui->pushButton_newSegment, m_ui->pushButton_deleteSegment,
                                m_ui->pushButton_newSize, m_ui->pushButton_deleteSize}) {
        button->setText(Translate(button->text()));
    }
}
