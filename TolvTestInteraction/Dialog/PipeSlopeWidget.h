#pragma once

#include "TolvTestInteractionExport.h"

#include <QWidget>

#include <memory>

namespace Ui {
class PipeSlopeWidget;
} // namespace Ui

namespace rask {
class IDocument;
}

// The page of the document's pipe slopes: a read-only table of the values, with adding and deleting.
// Every change goes straight into the document, inside the transaction its dialog holds; the table is
// reloaded from the document after each one. Letters as a slope are 0, which the settings refuse.
class TOLVTESTINTERACTION_EXPORT PipeSlopeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PipeSlopeWidget(rask::IDocument* document);
    ~PipeSlopeWidget() override;

private slots:
    void OnNewSlopeButtonPressed();
    void OnDeleteSlopeButtonPressed();

private:
    void InitPipeSettingsSlopes();
    void TranslateFormTexts();

    std::unique_ptr<Ui::PipeSlopeWidget> m_ui;
    rask::IDocument* m_pDocument = nullptr;
};
