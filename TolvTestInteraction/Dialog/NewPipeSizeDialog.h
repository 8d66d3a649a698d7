#pragma once

#include "TolvTestInteractionExport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class NewPipeSizeDialog;
} // namespace Ui

// Asks for the three diameters of a new size, in mm. Only empty fields are refused; whether the size is
// added is the segment's decision. The parent argument is not used: the dialog has no Qt parent.
class TOLVTESTINTERACTION_EXPORT NewPipeSizeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewPipeSizeDialog(QWidget* parent = nullptr);
    ~NewPipeSizeDialog() override;

    // Each field as a number; a text that is not one gives 0.
    double GetNominalDiameter() const;
    double GetInnerDiameter() const;
    double GetOuterDiameter() const;

private slots:
    void OnOkButtonPressed();
    void OnCancelButtonPressed();

private:
    void TranslateFormTexts();

    std::unique_ptr<Ui::NewPipeSizeDialog> m_ui;
};
