#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

class QShowEvent;

namespace Ui {
class LinkModelDlg;
} // namespace Ui

namespace vem {

// Asks where a linked model goes: a frameless dialog with a title bar and a list of placement types.
// GetPlacementType gives a LinkPlacementType after exec().
class SvLinkSorvaneModelDlg : public QDialog
{
    Q_OBJECT

public:
    SvLinkSorvaneModelDlg(int placementType, QWidget* parent);
    ~SvLinkSorvaneModelDlg() override;

    int GetPlacementType() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OnMoveRequested(QPoint cursorPos, QPoint offset);
    void OnOkButtonClicked();
    void OnCancelButtonClicked();
    void OnPositionTypeChanged(int row);

private:
    void SelectPositionTypeRow();
    void TranslateFormTexts();

    std::unique_ptr<Ui::LinkModelDlg> m_ui;
    int m_placementType;
};

} // namespace vem
