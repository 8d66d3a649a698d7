#pragma once

#include "TolvTestInteractionExport.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class PipeSegmentWidget;
} // namespace Ui

namespace rask {
class IDocument;
}

namespace tolv {
class IMepCurveSegment;
}

// The page of the document's pipe segments: the current segment's roughness and description, edited in
// place, and its size catalogue in a read-only table; segments are made by copying another one's sizes.
// Every change goes straight into the document, inside the transaction its dialog holds. Segments and
// sizes are read again after each change.
//
// A field writes only when its text differs from the one it last showed or wrote: Return, then the
// dialog's commit, then the focus change while the dialog hides would otherwise write a second time,
// outside the transaction. A value the segment refuses is replaced by the stored one; letters are the
// roughness 0. A segment that cannot be made is only a debug warning, and since a new segment copies
// another one's sizes, a document without segments gets none here.
class TOLVTESTINTERACTION_EXPORT PipeSegmentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PipeSegmentWidget(rask::IDocument* document);
    ~PipeSegmentWidget() override;

private slots:
    void OnPipeSegmentChanged(int index);
    void OnNewSegmentButtonPressed();
    void OnDeleteSegmentButtonPressed();
    void OnNewSizeButtonPressed();
    void OnDeleteSizeButtonPressed();
    void OnRoughnessEditingFinished();
    void OnDescriptionEditingFinshed();

private:
    // -1: the combo box's current segment.
    tolv::IMepCurveSegment* GetCurrentPipeSegment(int index);
    void InitPipeSegmentAndSize();
    void UpdateDataFromPipeSegment(const tolv::IMepCurveSegment* pipeSegment);
    void UpdateTableDataFromPipeSegment(const tolv::IMepCurveSegment* pipeSegment);
    void ShowRoughness(const tolv::IMepCurveSegment* pipeSegment);
    void ShowDescription(const tolv::IMepCurveSegment* pipeSegment);
    void TranslateFormTexts();

    std::unique_ptr<Ui::PipeSegmentWidget> m_ui;
    rask::IDocument* m_pDocument = nullptr;
    // Combo item i shows segment i.
    std::vector<tolv::IMepCurveSegment*> m_pipeSegments;
    // What each field last showed or wrote.
    QString m_roughnessText;
    QString m_descriptionText;
};
