/*
 * Asks for one slope in a text field, refuses an empty one on OK and otherwise accepts. The text
 * becomes a number only when GetPipeSlope is called, so the caller reads it while the dialog
 * object still exists.
 */
#include "Dialog/NewPipeSlopeDialog.h"

#include "Dialog/DialogWindowFlags.h"
#include "TolvModuleTranslation.h"
#include "rask/UiCommonDialog.h"
#include "ui_NewPipeSlopeDialog.h"

using tolv::Translate;

NewPipeSlopeDialog::NewPipeSlopeDialog(QWidget* /*parent*/)
    : QDialog(nullptr), m_ui(std::make_unique<Ui::NewPipeSlopeDialog>())
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    tolv::SetCloseOnlyTitleBar(this);
    setWindowTitle(Translate(QStringLiteral("新建坡度")));
    connect(m_ui->pushButtonOk, SIGNAL(clicked()), this, SLOT(OnOkButtonPressed()));
    connect(m_ui->pushButtonCancel, SIGNAL(clicked()), this, SLOT(OnCancelButtonPressed()));
}

NewPipeSlopeDialog::~NewPipeSlopeDialog() = default;

double NewPipeSlopeDialog::GetPipeSlope() const
{
    // The value is returned as typed, with no unit conversion. The whole text has to be a number:
    // "0.3" gives 0.3, while "0.3%" gives 0.
    return m_ui->lineEdit_slope->text().toDouble();
}

void NewPipeSlopeDialog::OnOkButtonPressed()
{
    // A typed "0" passes this test, so a slope of 0 from GetPipeSlope may be a real entry or a
    // text that is no number.
    if (m_ui->lineEdit_slope->text().isEmpty()) {
        rask::UiCommonDialog::ShowMessageBox(Translate(L"新建坡度"), Translate(L"坡度不能为空"),
                                             rask::UiCommonDialog::Ok);
        return;
    }
    accept();
}

void NewPipeSlopeDialog::OnCancelButtonPressed()
{
    reject();
}

void NewPipeSlopeDialog::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    m_ui->label->setText(Translate(m_ui->label->text()));
    m_ui->pushButtonOk->setText(Translate(m_ui->pushButtonOk->text()));
    m_ui->pushButtonCancel->setText(Translate(m_ui->pushButtonCancel->text()));
}
