/*
 * Keeps a placement type in step with the row chosen in a combo box. The constructor shows the
 * given type, a row change by the user is mapped back to a type, and GetPlacementType returns the
 * value held at that moment. Rejecting the dialog doesn't restore the first type, so the caller
 * has to look at the result of exec() before using it.
 */
#include "Link/VemLinkSorvaneModelDlg.h"

#include "Link/VemLinkTypes.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "ka/KaStyleSheetHelper.h"
#include "ka/KaTitleBar.h"
#include "ui_VemLinkModelDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

using tolv::Translate;

namespace vem {

namespace {

// Rows of the form's list, top to bottom.
constexpr int ROW_AUTO_ORIGIN = 0;
// The numbers must follow the item order of the form, as the slot gets only an index. They are not
// the enum's values: row 1 stands for ManualCenterAtPoint, which is 4, and row 2 for
// AutoCenterToCenter, which is 1.
constexpr int ROW_MANUAL_CENTER = 1;
constexpr int ROW_AUTO_CENTER = 2;
constexpr int ROW_MANUAL_ORIGIN = 3;

// -1 for a type without a row of its own (shared coordinates, unknown values).
int RowOfPlacementType(int placementType)
{
    switch (placementType) {
    case AutoOriginToOrigin:
        return ROW_AUTO_ORIGIN;
    case AutoCenterToCenter:
        return ROW_AUTO_CENTER;
    case ManualOriginAtPoint:
        return ROW_MANUAL_ORIGIN;
    case ManualCenterAtPoint:
        return ROW_MANUAL_CENTER;
    default:
        return -1;
    }
}

} // namespace

SvLinkSorvaneModelDlg::SvLinkSorvaneModelDlg(int placementType, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::LinkModelDlg>()),
      m_placementType(placementType)
{
    // Creates the widgets that the later steps reach through m_ui. The slots are connected after
    // it, so filling the list doesn't change m_placementType.
    m_ui->setupUi(this);
    TranslateFormTexts();
    setStyleSheet(KaStyleSheetHelper::Instance()->GetCurrentStyleData());

    KaTitleBar* titleBar = m_ui->dron_title;
    titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleBar->setIconVisible(false);
    titleBar->setMinButtonVisible(false);
    titleBar->setMaxButtonVisible(false);
    titleBar->setText(Translate(QStringLiteral("链接NYR文件")));
    setProperty("use_dron_title", true);
    m_ui->okButton->setDefault(true);

    // A frameless window has no system title bar, so closing and dragging arrive as signals of
    // this widget.
    connect(titleBar, &KaTitleBar::closeRequested, this, &QDialog::reject);
    connect(titleBar, &KaTitleBar::moveRequested, this, &SvLinkSorvaneModelDlg::OnMoveRequested);
    connect(m_ui->okButton, &QPushButton::clicked, this, &SvLinkSorvaneModelDlg::OnOkButtonClicked);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &SvLinkSorvaneModelDlg::OnCancelButtonClicked);
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SvLinkSorvaneModelDlg::OnPositionTypeChanged);

    // Showing the given type is no choice of the user's: a type without a row keeps its value.
    const int row = RowOfPlacementType(placementType);
    // For AutoBySharedCoordinates the row is -1: the list stays as the form set it,
    // m_placementType stays 2, and accepting without a row change returns 2.
    if (row >= 0) {
        const QSignalBlocker blocker(m_ui->comboBox);
        m_ui->comboBox->setCurrentIndex(row);
    }
}

// Defined here, where Ui::LinkModelDlg is a complete type; the unique_ptr cannot delete it from
// the header's forward declaration.
SvLinkSorvaneModelDlg::~SvLinkSorvaneModelDlg() = default;

int SvLinkSorvaneModelDlg::GetPlacementType() const
{
    return m_placementType;
}

void SvLinkSorvaneModelDlg::showEvent(QShowEvent* event)
{
    event->accept();
    setFocus(Qt::OtherFocusReason);
}

void SvLinkSorvaneModelDlg::OnMoveRequested(QPoint cursorPos, QPoint offset)
{
    // The offset is a step from the present position, not a target: at (100, 50) an offset of (5,
    // -3) moves the window to (105, 47).
    move(pos() + offset);
}

void SvLinkSorvaneModelDlg::OnOkButtonClicked()
{
    accept();
}

void SvLinkSorvaneModelDlg::OnCancelButtonClicked()
{
    reject();
}

void SvLinkSorvaneModelDlg::OnPositionTypeChanged(int row)
{
    switch (row) {
    case ROW_AUTO_ORIGIN:
        m_placementType = AutoOriginToOrigin;
        break;
    case ROW_MANUAL_CENTER:
        m_placementType = ManualCenterAtPoint;
        break;
    case ROW_AUTO_CENTER:
        m_placementType = AutoCenterToCenter;
        break;
    case ROW_MANUAL_ORIGIN:
        m_placementType = ManualOriginAtPoint;
        break;
    // A cleared selection is signalled as row -1 and keeps the last type.
    default:
        break;
    }
}

void SvLinkSorvaneModelDlg::SelectPositionTypeRow()
{
    const int row = RowOfPlacementType(m_placementType);
    if (row >= 0) {
        m_ui->comboBox->setCurrentIndex(row);
    }
}

// The form holds source texts (marked notr); they are shown through the module's translator, once.
void SvLinkSorvaneModelDlg::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    m_ui->label->setText(Translate(m_ui->label->text()));
    // Texts are replaced in place, so the items keep the indices the ROW constants rely on.
    for (int row = 0; row < m_ui->comboBox->count(); ++row) {
        m_ui->comboBox->setItemText(row, Translate(m_ui->comboBox->itemText(row)));
    }
    m_ui->okButton->setText(Translate(m_ui->okButton->text()));
    m_ui->cancelButton->setText(Translate(m_ui->cancelButton->text()));
}

} // namespace vem
