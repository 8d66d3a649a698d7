/*
 * Keeps the validator's input text in step with the form and the dragged scope, and passes it to
 * the journal service on confirmation. The action pushes the scope in; the dialog steers the
 * action through its mode, cursor and FinishPick, and skips those calls when no action is set. One
 * host debug mode is switched off while the dialog is in use and put back by whichever ending
 * comes first: OK, Cancel, closing or destruction.
 */
#include "SnapshotValidator/SnapshotValidatorDlg.h"

#include "SnapshotValidator/SnapshotValidatorAction.h"
#include "TolvModuleTranslation.h"
#include "TolvTestInteractionModule.h"
#include "rask/DebugMode.h"
#include "rask/JournalUtils.h"
#include "ui_SnapshotValidatorDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <string>

namespace tolv {

namespace {

// The validator's name, as the journal service looks it up; never translated.
constexpr const wchar_t* kValidatorName = L"机电截图验证器";
// The host's marker of the mouse position in replayed journals; it would show in the snapshots.
constexpr const wchar_t* kMousePositionMode = L"DisplayMousePositionInReplay";
constexpr int kFramingCursor = 8;
constexpr int kArrowCursor = 0;

} // namespace

SnapshotValidatorDlg::SnapshotValidatorDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SnapshotValidatorDlg>())
{
    m_ui->setupUi(this);
    TranslateFormTexts();
    // Journals store the tolerance as text and read it in the C locale, whatever the user's locale is.
    m_ui->doubleSpinBox->setLocale(QLocale::c());

    connect(m_ui->OKpushButton, SIGNAL(clicked()), this, SLOT(Accept()));
    connect(m_ui->CancelpushButton, SIGNAL(clicked()), this, SLOT(Reject()));
    // The text form of valueChanged is deprecated; textChanged carries the same text where it is gone.
    if (!connect(m_ui->doubleSpinBox, SIGNAL(valueChanged(const QString&)), this,
                 SLOT(OnToleranceChanged(const QString&)))) {
        // SIGNAL connections are resolved by name at run time, so a missing signal yields false
        // above rather than a build error.
        connect(m_ui->doubleSpinBox, SIGNAL(textChanged(const QString&)), this,
                SLOT(OnToleranceChanged(const QString&)));
    }
    connect(m_ui->checkBox, SIGNAL(clicked()), this, SLOT(OnCheckOfflineScreenshot()));

    UpdateInput();

    rask::DebugModeManager& modes = rask::DebugModeManager::Singleton();
    m_savedMousePositionMode = modes.IsDebugModeSet(kMousePositionMode);
    if (m_savedMousePositionMode) {
        modes.SetDebugMode(kMousePositionMode, false);
    }

    setFixedSize(size());
}

SnapshotValidatorDlg::~SnapshotValidatorDlg()
{
    RestoreMousePositionMode();
}

// A drag may run in either direction, so the corners are sorted: from (300,200) to (100,50)
// becomes 100,50,300,200.
void SnapshotValidatorDlg::SetSnapshotScope(int x1, int y1, int x2, int y2)
{
    m_x1 = std::min(x1, x2);
    m_y1 = std::min(y1, y2);
    m_x2 = std::max(x1, x2);
    m_y2 = std::max(y1, y2);
    UpdateInput();
}

void SnapshotValidatorDlg::SetTolerance(const QString& tolerance)
{
    m_tolerance = tolerance.toStdWString();
    UpdateInput();
}

void SnapshotValidatorDlg::UpdateInput()
{
    BuildValidatorInput();
    m_ui->label_ValidatorDescription->setText(GetAreaPickDescription());
}

// Writes the whole text anew, for example Scope={100,50,300,200} Tolerance=0.01 OffScreen=0. The
// tolerance text goes in unchanged.
void SnapshotValidatorDlg::BuildValidatorInput()
{
    m_validatorInput = L"Scope={" + std::to_wstring(m_x1) + L"," + std::to_wstring(m_y1) + L"," +
                       std::to_wstring(m_x2) + L"," + std::to_wstring(m_y2) + L"}" + L" Tolerance=" +
                       m_tolerance + L" OffScreen=" + (m_ui->checkBox->isChecked() ? L"1" : L"0");
}

QString SnapshotValidatorDlg::GetAreaPickDescription() const
{
    return QStringLiteral("在画布范围内框选截图，用于日志图片比对");
}

void SnapshotValidatorDlg::OnToleranceChanged(const QString& tolerance)
{
    SetTolerance(tolerance);
}

void SnapshotValidatorDlg::Accept()
{
    // Comes first, so that the frame is deleted before the snapshot is logged or compared. After
    // it only the dialog's own members are used.
    if (m_pAction) {
        m_pAction->FinishPick();
    }
    rask::JournalUtils::LogOrCompareCustomValidator(kValidatorName, m_validatorInput);
    // Must follow the journal call, as the marker could otherwise be back for the snapshot.
    RestoreMousePositionMode();
    QDialog::accept();
}

void SnapshotValidatorDlg::Reject()
{
    if (m_pAction) {
        m_pAction->FinishPick();
    }
    RestoreMousePositionMode();
    QDialog::reject();
}

void SnapshotValidatorDlg::OnCheckOfflineScreenshot()
{
    // Not UpdateInput, which would set the label to the area-pick text.
    BuildValidatorInput();
    if (m_ui->checkBox->isChecked()) {
        m_ui->label_ValidatorDescription->setText(QStringLiteral("对整个画布离屏截图，用于日志图片比对"));
        if (m_pAction) {
            m_pAction->ClearSnapShotBourndaries();
            m_pAction->SetOffScreen(true);
            m_pAction->SetCursorType(kArrowCursor);
        }
    } else {
        m_ui->label_ValidatorDescription->setText(GetAreaPickDescription());
        if (m_pAction) {
            m_pAction->SetOffScreen(false);
            m_pAction->SetCursorType(kFramingCursor);
        }
    }
}

void SnapshotValidatorDlg::keyPressEvent(QKeyEvent* event)
{
    // Only the keypad Enter confirms; Return and the other keys do nothing here.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling calls reject(), a different method from this Reject, which
        // also ends the action.
        Reject();
    } else if (event->key() == Qt::Key_Enter) {
        Accept();
    }
}

// Closing counts as cancelling: nothing goes to the journal. The event stays accepted, so the
// window closes without QDialog's own handler.
void SnapshotValidatorDlg::closeEvent(QCloseEvent*)
{
    if (m_pAction) {
        m_pAction->FinishPick();
    }
    // A frame close must not lose the host's setting either.
    RestoreMousePositionMode();
}

// The form's own texts are the keys for Translate, so this runs once, right after setupUi and
// before the label text is replaced.
void SnapshotValidatorDlg::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    for (QLabel* label : {m_ui->label, m_ui->label_2, m_ui->label_3, m_ui->label_ValidatorDescription}) {
        label->setText(Translate(label->text()));
    }
    m_ui->checkBox->setText(Translate(m_ui->checkBox->text()));
    m_ui->OKpushButton->setText(Translate(m_ui->OKpushButton->text()));
    m_ui->CancelpushButton->setText(Translate(m_ui->CancelpushButton->text()));
}

// Works once: a later call, such as the destructor's after Accept, must not overwrite a value the
// host has set since.
void SnapshotValidatorDlg::RestoreMousePositionMode()
{
    if (m_mousePositionModeRestored) {
        return;
    }
    m_mousePositionModeRestored = true;
    rask::DebugModeManager::Singleton().SetDebugMode(kMousePositionMode, m_savedMousePositionMode);
}

} // namespace tolv
