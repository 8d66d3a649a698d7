#pragma once

#include "TolvTestInteractionExport.h"

#include <QDialog>

#include <memory>
#include <string>

class QComboBox;

namespace Ui {
class NewPipeSegment;
} // namespace Ui

// Asks for a new segment's name, roughness and description, and for the segment whose size catalogue
// it copies. The parent argument is not used: the dialog has no Qt parent.
class TOLVTESTINTERACTION_EXPORT NewPipeSegmentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewPipeSegmentDialog(QWidget* parent = nullptr);
    ~NewPipeSegmentDialog() override;

    // Lists the source's items, in its order, as the segments to copy the sizes from.
    void SetSizeSource(QComboBox* source);
    const std::wstring GetPipeSegmentName() const;
    const std::wstring GetPipeSegmentDescription() const;
    // The number the roughness field starts with; 0 when there is none.
    double GetPipeSegmentRoughness() const;
    // -1 when there is no source.
    int GetPipeSegmentMepSizeSourceIndex() const;

private slots:
    void OnOkButtonPressed();
    void OnCancelButtonPressed();

private:
    void TranslateFormTexts();

    std::unique_ptr<Ui::NewPipeSegment> m_ui;
};
