#pragma once

#include "TolvTestInteractionExport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class NewPipeSlopeDialog;
} // namespace Ui

// Asks for one slope value. The parent argument is not used: the dialog has no Qt parent.
class TOLVTESTINTERACTION_EXPORT NewPipeSlopeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewPipeSlopeDialog(QWidget* parent = nullptr);
    ~NewPipeSlopeDialog() override;

    // The field as a number; a text that is not one gives 0.
    double GetPipeSlope() const;

private slots:
    void OnOkButtonPressed();
    void OnCancelButtonPressed();

private:
    void TranslateFormTexts();

    std::unique_ptr<Ui::NewPipeSlopeDialog> m_ui;
};
