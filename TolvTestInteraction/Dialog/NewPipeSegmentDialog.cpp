/*
 * Collects the data for a new pipe segment in a form and checks it when OK is pressed.
 * SetSizeSource fills the list of segments to copy from, so it belongs before the dialog is run.
 * The getters read the fields at the moment of the call, so the dialog object must still exist
 * when they are used after acceptance. No document is changed here.
 */
#include "Dialog/NewPipeSegmentDialog.h"

#include "Dialog/DialogWindowFlags.h"
#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"
#include "rask/UiCommonDialog.h"
#include "tolv/CommonDialogUtils.h"
#include "ui_NewPipeSegmentDialog.h"

#include <QComboBox>
#include <QLabel>

using tolv::Translate;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";

} // namespace

NewPipeSegmentDialog::NewPipeSegmentDialog(QWidget* /*parent*/)
    : QDialog(nullptr), m_ui(std::make_unique<Ui::NewPipeSegment>())
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    tolv::SetCloseOnlyTitleBar(this);
    setWindowTitle(Translate(QStringLiteral("新建管段")));
    connect(m_ui->pushButtonOk, SIGNAL(clicked()), this, SLOT(OnOkButtonPressed()));
    connect(m_ui->pushButtonCancel, SIGNAL(clicked()), this, SLOT(OnCancelButtonPressed()));
}

NewPipeSegmentDialog::~NewPipeSegmentDialog() = default;

void NewPipeSegmentDialog::SetSizeSource(QComboBox* source)
{
    QComboBox* pComboBox = source;
    DBG_WARN_AND_RETURN_VOID_UNLESS(pComboBox, L"pComboBox为空", kAuthor, kDate);
    // Only the texts are copied, row for row, so the index from GetPipeSegmentMepSizeSourceIndex
    // is also the row in the source. That needs the list to be empty beforehand, so call this once
    // per dialog; later changes to the source are not followed.
    for (int i = 0; i < pComboBox->count(); ++i) {
        m_ui->comboBox_sourceSize->insertItem(i, pComboBox->itemText(i));
    }
}

const std::wstring NewPipeSegmentDialog::GetPipeSegmentName() const
{
    return m_ui->lineEdit_pipeSegment->text().toStdWString();
}

const std::wstring NewPipeSegmentDialog::GetPipeSegmentDescription() const
{
    return m_ui->lineEdit_description->text().toStdWString();
}

double NewPipeSegmentDialog::GetPipeSegmentRoughness() const
{
    return tolv::CommonDialogUtils::GetNumberFromInput(m_ui->lineEdit_roughness->text());
}

int NewPipeSegmentDialog::GetPipeSegmentMepSizeSourceIndex() const
{
    return m_ui->comboBox_sourceSize->currentIndex();
}

void NewPipeSegmentDialog::OnOkButtonPressed()
{
    // Only the first missing field is reported: with both empty, the user is told about the name
    // alone, and the dialog stays open. Roughness and size source are not checked, so callers have
    // to expect 0 and -1 from their getters.
    const wchar_t* missing = nullptr;
    if (m_ui->lineEdit_pipeSegment->text().isEmpty()) {
        missing = L"管段名不能为空";
    } else if (m_ui->lineEdit_description->text().isEmpty()) {
        missing = L"管段描述不能为空";
    }
    if (missing) {
        rask::UiCommonDialog::ShowMessageBox(Translate(L"新建管段"), Translate(missing),
                                             rask::UiCommonDialog::Ok);
        return;
    }
    accept();
}

void NewPipeSegmentDialog::OnCancelButtonPressed()
{
    reject();
}

void NewPipeSegmentDialog::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    // A label added to the form is translated only if it is added to this list too.
    for (QLabel* label : {m_ui->label, m_ui->label_2, m_ui->label_3, m_ui->label_4}) {
        label->setText(Translate(label->text()));
    }
    m_ui->pushButtonOk->setText(Translate(m_ui->pushButtonOk->text()));
    m_ui->pushButtonCancel->setText(Translate(m_ui->pushButtonCancel->text()));
}
