#pragma once

#include "TolvTestInteractionExport.h"
#include "rask/Constants.h"
#include "rask/OwnerPtr.h"
#include "tolv/IRoutingPreferenceManager.h"

#include <QComboBox>
#include <QDialog>

#include <memory>
#include <set>
#include <string>

class QFocusEvent;
class QWheelEvent;

namespace Ui {
class RoutingPreferenceDialog;
} // namespace Ui

namespace rask {
class IDocument;
class IInstanceType;
} // namespace rask

namespace tolv {
class IMepCurveSegment;
class IPipeType;
} // namespace tolv

// The kind of a table row, kept as the item data of its vertical header item.
enum class RowType : int
{
    Label = 0,
    PipeSegment = 1,
    Elbow = 2,
    PreferredJunctionType = 3,
    Junction = 4,
    Cross = 5,
    Transition = 6,
    Cap = 7,
};

// Diameters closer than the length tolerance are one entry.
struct DiameterLess
{
    bool operator()(double a, double b) const
    {
        return rask::MathUtils::IsLessThan(a, b, rask::Constants::LENGTH_EPS);
    }
};

// An editable cell combo of the routing table. It tells the dialog when it takes focus, ignores the
// wheel, and never turns typed text into an item: a typed text selects the item of that text or is
// dropped when editing ends.
class RoutingPreferenceComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit RoutingPreferenceComboBox(QWidget* parent);
    ~RoutingPreferenceComboBox() override;

signals:
    void focused(RoutingPreferenceComboBox* self);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ResetCursorOnIndexChange();
    void ShowCurrentItemText();
};

// Shows the routing preferences of one pipe type as a table of rule rows per group and lets the user
// reorder, add, remove and change them. OK checks the size ranges and collects the result record; the
// dialog never writes to the document: its caller applies the record after exec() returned Accepted.
class TOLVTESTINTERACTION_EXPORT RoutingPreferenceDialog : public QDialog
{
    Q_OBJECT

public:
    RoutingPreferenceDialog(tolv::IPipeType* pPipeType, QWidget* parent);
    ~RoutingPreferenceDialog() override;

    // Null before the first OK whose check passed; valid until the next one or the dialog's end.
    const tolv::RoutingPreferenceManagerInput* GetRoutingPreferenceManagerInput() const;

private:
    void Init();
    void InitData();
    void InitStyle();
    void InitPipeSegmentData();
    void InitElbowData();
    void InitPreferredJunctionTypeData();
    void InitJunctionData();
    void InitCrossData();
    void InitTransitionData();
    void InitCapData();
    void InitPipeFittingData(tolv::RoutingPreferenceRuleGroupType group, const QString& caption);

    void InsertRow(int row, const RowType& kind);
    void InsertLabelLine(int row, const QString& text);
    void InsertPipeSegmentRuleLine(int row, int ruleIndex);
    void InsertPipeSegmentRuleLine(int row, tolv::IMepCurveSegment* segment, double minSize, double maxSize);
    void InsertPipeFittingRuleLine(int row, tolv::RoutingPreferenceRuleGroupType group, int ruleIndex);
    void InsertPreferredJunctionRuleLine();

    QComboBox* CreatePipeSegmentContentComboBox(const std::wstring& segmentName);
    QComboBox* CreatePipeSegmentMinOrMaxSizeComboBox(const tolv::IMepCurveSegment* segment, double size);
    QComboBox* CreatePipeFittingContentComboBox(tolv::RoutingPreferenceRuleGroupType group,
                                                const rask::IInstanceType* type);
    QComboBox* CreatePipeFittingMinSizeComboBox(double size);
    QComboBox* CreatePipeFittingMaxSizeComboBox(double size);
    std::unique_ptr<RoutingPreferenceComboBox> CreateCellComboBox();
    void FillPipeFittingMinSizeComboBox(QComboBox* comboBox, double size) const;
    void FillPipeFittingMaxSizeComboBox(QComboBox* comboBox, double size) const;

    RowType GetRowType(int row) const;
    bool IsLabelRow(int row) const;
    void RefreshAvailableDiameter();

    void OnComboBoxActived(RoutingPreferenceComboBox* comboBox);
    void RefreshPushButtonState();
    void ExchangeTwoLines(int rowA, int rowB);
    void OnMoveUpPushButtonClicked();
    void OnMoveDownPushButtonClicked();
    void OnAddPushButtonClicked();
    void OnRemovePushButtonClicked();
    void OnSegmentComboBoxCurrentIndexChanged(QComboBox* comboBox, int index);
    void RefreshAllPipeFittingComboBox();
    void FocusCellWidget(int row, int column);

    void OnOkPushButtonClicked();
    bool Check(QString& message, int& row, int& column) const;
    void CollectData();

    void TranslateFormTexts();
    QComboBox* CellComboBox(int row, int column) const;

    std::unique_ptr<Ui::RoutingPreferenceDialog> m_ui;
    rask::IDocument* m_pDocument = nullptr;
    tolv::IPipeType* m_pPipeType = nullptr;
    tolv::IRoutingPreferenceManager* m_pRoutingPreferenceManager = nullptr;
    std::set<double, DiameterLess> m_availableDiameters;
    int m_currentRow = 0;
    int m_currentColumn = 0;
    RowType m_currentRowType = RowType::Label;
    rask::OwnerPtr<tolv::RoutingPreferenceManagerInput> m_opRoutingPreferenceManagerInput;
    int m_nextRowNumber = 0;
    // Set while two rows trade their selections: the fitting sizes are refilled once, afterwards.
    bool m_holdFittingRefill = false;
};
