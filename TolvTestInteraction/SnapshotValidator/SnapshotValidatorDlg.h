#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <string>

class QCloseEvent;
class QKeyEvent;

namespace Ui {
class SnapshotValidatorDlg;
} // namespace Ui

namespace tolv {

class SnapshotValidatorAction;

// The modeless dialog of the snapshot capture: shows the framed area, takes the tolerance and the
// off-screen mode, and writes the validation point into the journal on confirmation.
class SnapshotValidatorDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SnapshotValidatorDlg(QWidget* parent);
    ~SnapshotValidatorDlg() override;

    // Null when the action goes first.
    void SetAction(SnapshotValidatorAction* action) { m_pAction = action; }
    // Screen pixels of the two corners, in any order.
    void SetSnapshotScope(int x1, int y1, int x2, int y2);
    void SetTolerance(const QString& tolerance);
    void UpdateInput();
    void BuildValidatorInput();
    QString GetAreaPickDescription() const;
    const std::wstring& GetValidatorInput() const { return m_validatorInput; }

public slots:
    void OnToleranceChanged(const QString& tolerance);
    void Accept();
    void Reject();
    void OnCheckOfflineScreenshot();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TranslateFormTexts();
    void RestoreMousePositionMode();

    std::unique_ptr<Ui::SnapshotValidatorDlg> m_ui;
    std::wstring m_validatorInput;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 1682;
    int m_y2 = 845;
    std::wstring m_tolerance = L"0.01";
    bool m_savedMousePositionMode = false;
    bool m_mousePositionModeRestored = false;
    SnapshotValidatorAction* m_pAction = nullptr;
};

} // namespace tolv
