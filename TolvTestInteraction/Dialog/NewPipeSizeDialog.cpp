/*
 * Takes three diameters as text and hands them out as doubles. OK walks a table that pairs each
 * field with its message and accepts once no field is empty. The conversion happens in the
 * getters, which parse the current text on each call, and the three values are not compared with
 * each other.
 */
#include "Dialog/NewPipeSizeDialog.h"

#include "Dialog/DialogWindowFlags.h"
#include "TolvModuleTranslation.h"
#include "rask/UiCommonDialog.h"
#include "ui_NewPipeSizeDialog.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

using tolv::Translate;

NewPipeSizeDialog::NewPipeSizeDialog(QWidget* /*parent*/)
    : QDialog(nullptr), m_ui(std::make_unique<Ui::NewPipeSizeDialog>())
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    tolv::SetCloseOnlyTitleBar(this);
    setWindowTitle(Translate(QStringLiteral("添加管道尺寸")));
    connect(m_ui->pushButtonOk, SIGNAL(clicked()), this, SLOT(OnOkButtonPressed()));
    connect(m_ui->pushButtonCancel, SIGNAL(clicked()), this, SLOT(OnCancelButtonPressed()));
}

NewPipeSizeDialog::~NewPipeSizeDialog() = default;

double NewPipeSizeDialog::GetNominalDiameter() const
{
    return m_ui->lineEdit_NominalDiameter->text().toDouble();
}

double NewPipeSizeDialog::GetInnerDiameter() const
{
    return m_ui->lineEdit_InnerDiameter->text().toDouble();
}

double NewPipeSizeDialog::GetOuterDiameter() const
{
    return m_ui->lineEdit_OuterDiameter->text().toDouble();
}

void NewPipeSizeDialog::OnOkButtonPressed()
{
    // The row order is the order of the checks, and the first empty field ends them: with the
    // inner and outer diameters both empty, only the inner one is reported. A further required
    // field needs just another row.
    const std::pair<const QLineEdit*, const wchar_t*> fields[] = {
        {m_ui->lineEdit_NominalDiameter, L"公称尺寸不能为空"},
        {m_ui->lineEdit_InnerDiameter, L"内径不能为空"},
        {m_ui->lineEdit_OuterDiameter, L"外径不能为空"},
    };
    for (const auto& field : fields) {
        if (field.first->text().isEmpty()) {
            rask::UiCommonDialog::ShowMessageBox(Translate(L"添加管道尺寸"), Translate(field.second),
                                                 rask::UiCommonDialog::Ok);
            return;
        }
    }
    accept();
}

void NewPipeSizeDialog::OnCancelButtonPressed()
{
    reject();
}

void NewPipeSizeDialog::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    // These texts come from setupUi, so the constructor calls this after it.
    for (QLabel* label : {m_ui->label, m_ui->label_2, m_ui->label_3}) {
        label->setText(Translate(label->text()));
    }
    m_ui->pushButtonOk->setText(Translate(m_ui->pushButtonOk->text()));
    m_ui->pushButtonCancel->setText(Translate(m_ui->pushButtonCancel->text()));
}
