/*
 * Edits the routing rules of a pipe type in a table where label rows separate the groups. The
 * constructor fetches the rule manager, and Init builds the rows from it, segments first, because
 * their sizes are what the fitting rows offer. From then on the widgets hold the state: the
 * buttons act on the row whose combo last took the focus, and a changed segment refills the
 * fitting sizes. OK runs Check, then CollectData, whose result the caller reads through
 * GetRoutingPreferenceManagerInput; the manager itself is only read.
 */
#include "Dialog/RoutingPreferenceDialog.h"

#include "TolvModuleTranslation.h"
#include "rask/DebugMessageMgr.h"
#include "rask/ElementId.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IPipeType.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"
#include "tolv/TolvFittingUtils.h"
#include "tolv/TolvMathUtils.h"
#include "ui_RoutingPreferenceDialog.h"

#include <QColor>
#include <QCompleter>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>
#include <vector>

using tolv::Translate;
using Group = tolv::RoutingPreferenceRuleGroupType;

namespace {

constexpr const wchar_t* kAuthor = L"tolv";
constexpr const wchar_t* kDate = L"2024-07-08";

// Column 0 holds the part, 1 the minimum and 2 the maximum size; the methods below address the
// columns by these numbers.
constexpr int kColumnCount = 3;

// Pairs a rule group of the manager with the kind stored in the header of its rows. Loading goes
// from group to kind, adding and collecting from kind to group, so a group or a kind must not
// appear twice in the table below.
struct GroupRow
{
    Group group;
    RowType kind;
};

// The union group has no row: the dialog leaves its rules to the host.
constexpr GroupRow kGroupRows[] = {
    {Group::Segment, RowType::PipeSegment},   {Group::Elbow, RowType::Elbow},
    {Group::Junction, RowType::Junction},     {Group::Cross, RowType::Cross},
    {Group::Transition, RowType::Transition}, {Group::Cap, RowType::Cap},
};

// The entry of a group, or of a row kind (&GroupRow::kind); null for the union group and for the label and
// junction-type rows.
template <typename Key>
const GroupRow* FindGroupRow(Key key, Key GroupRow::*field)
{
    // The member pointer chooses the field to compare, and Key must match it: Group::Elbow with
    // &GroupRow::group finds the entry whose kind is RowType::Elbow, and the reverse search finds
    // the same entry.
    const auto found = std::find_if(std::begin(kGroupRows), std::end(kGroupRows),
                                    [&](const GroupRow& entry) { return entry.*field == key; });
    return found == std::end(kGroupRows) ? nullptr : found;
}

// Stored as a 64-bit integer, the form that IdOf turns back into an id.
QVariant IdData(const rask::ElementId& id)
{
    return QVariant(static_cast<qlonglong>(id.AsInt64()));
}

// Item data that holds no id (a combo without a current item) names no element.
rask::ElementId IdOf(const QVariant& data)
{
    // A failed conversion also yields 0, so the flag and not the number decides whether there was
    // an id.
    bool isNumber = false;
    const qlonglong id = data.toLongLong(&isNumber);
    return isNumber ? rask::ElementId(id) : rask::ElementId::InvalidID;
}

// Three significant digits, so 1000 shows as 1e+03; the unit is not translated.
QString SizeText(double nominal)
{
    return QString::number(nominal, 'g', 3) + QStringLiteral(" mm");
}

void AppendSizeItems(QComboBox* comboBox, const tolv::IMepCurveSegment* segment)
{
    // Appends without clearing, so a combo that is being refilled must be emptied by the caller.
    // The catalogue's order is kept, and PreferredSizeIndex depends on it being ascending.
    for (const rask::OwnerPtr<tolv::IMepSize>& opSizeItem : segment->GetMepSizes()) {
        if (!opSizeItem) {
            DBG_WARN(L"opSizeItem为空", kAuthor, kDate);
            continue;
        }
        const double nominal = opSizeItem->GetNominalDiameter();
        // The data keeps the exact number beside the rounded text: 1016 reads "1.02e+03 mm" but is
        // compared and collected as 1016.
        comboBox->addItem(SizeText(nominal), nominal);
    }
}

// The item a stored size opens on among the ascending size items from first on: the one equal to it,
// else the first larger one, else the last; -1 when there is none.
int PreferredSizeIndex(const QComboBox* comboBox, double size, int first)
{
    // With 20, 25 and 32 on offer and first at 0, a stored 25 opens on index 1, 28 on index 2 as
    // the next larger size, and 40 on index 2 as the last. A first above 0 skips leading items
    // that are not diameters.
    const int count = comboBox->count();
    for (int index = first; index < count; ++index) {
        if (rask::MathUtils::IsEqual(size, comboBox->itemData(index).toDouble(),
                                     rask::Constants::DOUBLE_EPS)) {
            return index;
        }
    }
    for (int index = first; index < count; ++index) {
        if (tolv::TolvMathUtils::IsGreaterOrEqualThan(comboBox->itemData(index).toDouble(), size,
                                                      rask::Constants::DOUBLE_EPS)) {
            return index;
        }
    }
    return count > first ? count - 1 : -1;
}

std::vector<tolv::IMepCurveSegment*> GetAllPipeSegments(rask::IDocument* document)
{
    std::vector<tolv::IMepCurveSegment*> segments;
    DBG_WARN_AND_RETURN_UNLESS(document, segments, L"pDocument为空", kAuthor, kDate);
    for (rask::IElement* element :
         tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
             document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT)) {
        // An element of the category that is not a curve segment converts to null and is left out,
        // so the result holds no null pointers. A null document gives an empty list.
        if (tolv::IMepCurveSegment* segment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(element)) {
            segments.push_back(segment);
        }
    }
    return segments;
}

std::unique_ptr<QTableWidgetItem> FixedItem(const QString& text)
{
    auto opItem = std::make_unique<QTableWidgetItem>(text);
    // Without these two flags the user can neither overwrite the text nor select the cell. The
    // caller passes ownership on to the table with release().
    opItem->setFlags(opItem->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsSelectable));
    return opItem;
}

} // namespace

RoutingPreferenceComboBox::RoutingPreferenceComboBox(QWidget* parent) : QComboBox(parent)
{
    // Must come first: only an editable combo has a line edit, and the connection to
    // editingFinished below needs it.
    setEditable(true);
    // A typed text never becomes an item: it selects the item of that text, or is dropped.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RoutingPreferenceComboBox::ResetCursorOnIndexChange);
    // Connected after the combo's own handler, which selects the item whose text was typed.
    connect(lineEdit(), &QLineEdit::editingFinished, this, &RoutingPreferenceComboBox::ShowCurrentItemText);
}

RoutingPreferenceComboBox::~RoutingPreferenceComboBox() = default;

// Accepted, so that the table does not scroll either.
void RoutingPreferenceComboBox::wheelEvent(QWheelEvent* event)
{
    // The base class is deliberately not called, so turning the wheel over a combo cannot change a
    // rule by accident.
    event->accept();
}

void RoutingPreferenceComboBox::focusInEvent(QFocusEvent* event)
{
    // The base class handles the focus first, as it may move the cursor itself. Position 0 then
    // shows a long name from its beginning, and the signal tells the dialog which combo, and so
    // which row, is in use.
    QComboBox::focusInEvent(event);
    DBG_WARN_AND_RETURN_VOID_UNLESS(lineEdit(), L"lineEdit为空", kAuthor, kDate);
    lineEdit()->setCursorPosition(0);
    emit focused(this);
}

void RoutingPreferenceComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    DBG_WARN_AND_RETURN_VOID_UNLESS(lineEdit(), L"lineEdit为空", kAuthor, kDate);
    lineEdit()->setCursorPosition(0);
}

void RoutingPreferenceComboBox::ResetCursorOnIndexChange()
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(lineEdit(), L"lineEdit为空", kAuthor, kDate);
    // A newly selected text leaves the cursor at its end, which would scroll a name wider than the
    // cell to its tail.
    lineEdit()->setCursorPosition(0);
}

// What the line edit shows is what the dialog collects: a text that selected nothing is replaced.
void RoutingPreferenceComboBox::ShowCurrentItemText()
{
    // If "abc" matches no item, the index has not moved and the current item's text comes back.
    // Without a current item the text is empty, so the field is blanked.
    const QString current = itemText(currentIndex());
    if (lineEdit()->text() != current) {
        lineEdit()->setText(current);
        lineEdit()->setCursorPosition(0);
    }
}

RoutingPreferenceDialog::RoutingPreferenceDialog(tolv::IPipeType* pPipeType, QWidget* parent)
    : QDialog(parent), m_pPipeType(pPipeType)
{
    // Each failed check ends the constructor before the form exists: m_ui stays null, no button is
    // connected and no result can be collected.
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_pPipeType, L"pPipeType为空", kAuthor, kDate);
    m_pDocument = m_pPipeType->GetDocument();
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_pDocument, L"m_pDocument为空", kAuthor, kDate);
    m_pRoutingPreferenceManager = m_pPipeType->GetRoutingPreferenceManager();
    DBG_WARN_AND_RETURN_VOID_UNLESS(m_pRoutingPreferenceManager, L"m_pRoutingPreferenceManager为空", kAuthor,
                                    kDate);

    m_ui = std::make_unique<Ui::RoutingPreferenceDialog>();
    m_ui->setupUi(this);
    // Has to run before Init, since InitStyle gives groupBox a title that is already translated
    // and carries the type's name; translating afterwards would take that title as a source text.
    TranslateFormTexts();
    connect(m_ui->okPushButton, &QPushButton::clicked, this, &RoutingPreferenceDialog::OnOkPushButtonClicked);
    connect(m_ui->cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->moveUpPushButton, &QPushButton::clicked, this,
            &RoutingPreferenceDialog::OnMoveUpPushButtonClicked);
    connect(m_ui->moveDownPushButton, &QPushButton::clicked, this,
            &RoutingPreferenceDialog::OnMoveDownPushButtonClicked);
    connect(m_ui->addPushButton, &QPushButton::clicked, this,
            &RoutingPreferenceDialog::OnAddPushButtonClicked);
    connect(m_ui->removePushButton, &QPushButton::clicked, this,
            &RoutingPreferenceDialog::OnRemovePushButtonClicked);
    Init();
}

RoutingPreferenceDialog::~RoutingPreferenceDialog() = default;

const tolv::RoutingPreferenceManagerInput* RoutingPreferenceDialog::GetRoutingPreferenceManagerInput() const
{
    // Null until an OK has passed Check, so also after a cancel. The dialog keeps ownership, so
    // the pointer must not be used once the dialog is gone.
    return m_opRoutingPreferenceManagerInput.get();
}

void RoutingPreferenceDialog::Init()
{
    InitStyle();
    InitData();
}

// The diameters come from the segment rows, so they are filled before any fitting row.
void RoutingPreferenceDialog::InitData()
{
    InitPipeSegmentData();
    // Reads the segment combos just created. No further label exists yet, so the scan ends at the
    // last row. The groups must also stay in this order, because the refreshing methods expect the
    // segments directly below row 0.
    RefreshAvailableDiameter();
    InitElbowData();
    InitPreferredJunctionTypeData();
    InitJunctionData();
    InitCrossData();
    InitTransitionData();
    InitCapData();
}

void RoutingPreferenceDialog::InitStyle()
{
    // The whole set replaced by the drawer type: the window, dialog and sheet bits, no hints.
    setWindowFlags(Qt::WindowFlags(7));
    QTableWidget* table = m_ui->tableWidget;
    const QStringList headers{Translate(QStringLiteral("构件")), Translate(QStringLiteral("最小尺寸")),
                              Translate(QStringLiteral("最大尺寸"))};
    // The columns must exist before they are labelled, and the labels must exist before
    // setHeaderData: QTableWidget keeps header data in the header item and reports failure where
    // there is none.
    table->setColumnCount(kColumnCount);
    table->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < kColumnCount; ++column) {
        const bool isSet = table->model()->setHeaderData(column, Qt::Horizontal, headers[column],
                                                         Qt::AccessibleDescriptionRole);
        DBG_WARN_AND_RETURN_VOID_UNLESS(isSet, L"setHeaderData执行失败", kAuthor, kDate);
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHidden(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);

    const rask::IElement* pPipeTypeElement = m_pPipeType->GetElement();
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeTypeElement, L"pPipeTypeElement为空", kAuthor, kDate);
    m_ui->groupBox->setTitle(Translate(QStringLiteral("管道类型：")) +
                             QString::fromStdWString(pPipeTypeElement->GetBasicInformation()->GetName()));
}

void RoutingPreferenceDialog::InitPipeSegmentData()
{
    // This label becomes row 0, as the table is still empty; RefreshAvailableDiameter and
    // RefreshAllPipeFittingComboBox start at row 1 for that reason.
    InsertLabelLine(m_ui->tableWidget->rowCount(), Translate(QStringLiteral("管段")));
    const int ruleCount = m_pRoutingPreferenceManager->GetNumberOfRules(Group::Segment);
    for (int ruleIndex = 0; ruleIndex < ruleCount; ++ruleIndex) {
        // Appends at the current end instead of computing the row from ruleIndex, because a rule
        // whose segment cannot be found adds no row.
        InsertPipeSegmentRuleLine(m_ui->tableWidget->rowCount(), ruleIndex);
    }
}

void RoutingPreferenceDialog::InitElbowData()
{
    InitPipeFittingData(Group::Elbow, Translate(QStringLiteral("弯头")));
}

void RoutingPreferenceDialog::InitPreferredJunctionTypeData()
{
    // This group has one fixed row and no rules in the manager's sense; its value is a single
    // setting of the manager.
    InsertLabelLine(m_ui->tableWidget->rowCount(), Translate(QStringLiteral("首选连接类型")));
    InsertPreferredJunctionRuleLine();
}

void RoutingPreferenceDialog::InitJunctionData()
{
    InitPipeFittingData(Group::Junction, Translate(QStringLiteral("连接")));
}

void RoutingPreferenceDialog::InitCrossData()
{
    InitPipeFittingData(Group::Cross, Translate(QStringLiteral("四通")));
}

void RoutingPreferenceDialog::InitTransitionData()
{
    InitPipeFittingData(Group::Transition, Translate(QStringLiteral("过渡件")));
}

void RoutingPreferenceDialog::InitCapData()
{
    InitPipeFittingData(Group::Cap, Translate(QStringLiteral("管帽")));
}

void RoutingPreferenceDialog::InitPipeFittingData(Group group, const QString& caption)
{
    // The label is inserted even when the group has no rule. Groups are told apart only by the
    // labels between them, so a missing one would merge two groups for moving and removing.
    InsertLabelLine(m_ui->tableWidget->rowCount(), caption);
    const int ruleCount = m_pRoutingPreferenceManager->GetNumberOfRules(group);
    for (int ruleIndex = 0; ruleIndex < ruleCount; ++ruleIndex) {
        InsertPipeFittingRuleLine(m_ui->tableWidget->rowCount(), group, ruleIndex);
    }
}

void RoutingPreferenceDialog::InsertRow(int row, const RowType& kind)
{
    QTableWidget* table = m_ui->tableWidget;
    table->insertRow(row);
    auto opHeaderItem = std::make_unique<QTableWidgetItem>(QTableWidgetItem::Type);
    // The row's kind lives in the vertical header item, which stays hidden but travels with the
    // row when others are inserted or removed. GetRowType and IsLabelRow read it back.
    opHeaderItem->setData(Qt::UserRole, static_cast<int>(kind));
    // The table takes ownership here. The item must be set before setHeaderData below, which
    // writes into it and would otherwise return false.
    table->setVerticalHeaderItem(row, opHeaderItem.release());
    // Numbers are never reused, so a row keeps its number when rows above it come and go.
    const bool isSet = table->model()->setHeaderData(row, Qt::Vertical, QString::number(m_nextRowNumber),
                                                     Qt::AccessibleDescriptionRole);
    ++m_nextRowNumber;
    if (!isSet) {
        DBG_WARN(L"setHeaderData执行失败", kAuthor, kDate);
    }
}

void RoutingPreferenceDialog::InsertLabelLine(int row, const QString& text)
{
    // Creates the row first, since the item and the span need it. A label row has no cell widgets,
    // so CellComboBox returns null for its columns.
    InsertRow(row, RowType::Label);
    std::unique_ptr<QTableWidgetItem> opItem = FixedItem(text);
    opItem->setBackground(QColor(153, 180, 209, 255));
    QFont font = opItem->font();
    font.setWeight(QFont::Bold);
    opItem->setFont(font);
    m_ui->tableWidget->setItem(row, 0, opItem.release());
    m_ui->tableWidget->setSpan(row, 0, 1, kColumnCount);
}

void RoutingPreferenceDialog::InsertPipeSegmentRuleLine(int row, int ruleIndex)
{
    // Also covers the index being asked for on a manager whose rules are fewer than expected; the
    // row is inserted only after all checks, so a rejected rule leaves no gap.
    const bool isInRange =
        ruleIndex >= 0 && ruleIndex < m_pRoutingPreferenceManager->GetNumberOfRules(Group::Segment);
    DBG_WARN_AND_RETURN_VOID_UNLESS(isInRange, L"索引越界", kAuthor, kDate);
    const tolv::IRoutingPreferenceRule* pRoutingPreferenceRule =
        m_pRoutingPreferenceManager->GetRule(Group::Segment, ruleIndex);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pRoutingPreferenceRule, L"pRoutingPreferenceRule为空", kAuthor, kDate);
    // A rule whose segment is gone could never apply again: it gets no row, and an OK drops it.
    rask::IElement* pMepPartElement = m_pDocument->GetElement(pRoutingPreferenceRule->GetMepPartId());
    DBG_WARN_AND_RETURN_VOID_UNLESS(pMepPartElement, L"pMepPartElement为空", kAuthor, kDate);
    tolv::IMepCurveSegment* pSegment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(pMepPartElement);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pSegment, L"不是管段?", kAuthor, kDate);

    if (pRoutingPreferenceRule->GetNumberOfCriteria() < 1) {
        // A rule without a criterion applies to every size: its segment's catalogue is ascending, so
        // the first and the last size cover what it covered.
        double minSize = 0.0;
        double maxSize = 0.0;
        const auto& sizes = pSegment->GetMepSizes();
        const auto first =
            std::find_if(sizes.begin(), sizes.end(), [](const auto& size) { return bool(size); });
        const auto last =
            std::find_if(sizes.rbegin(), sizes.rend(), [](const auto& size) { return bool(size); });
        // If one usable size is found from the front, one is found from the back too, so a single
        // test is enough. A catalogue of 15, 20 and 100 gives 15 and 100. Without a usable size
        // both stay 0 and the size combos open empty.
        if (first != sizes.end()) {
            minSize = (*first)->GetNominalDiameter();
            maxSize = (*last)->GetNominalDiameter();
        }
        InsertPipeSegmentRuleLine(row, pSegment, minSize, maxSize);
        return;
    }
    // The row has one minimum and one maximum, so it takes them from the first criterion.
    const tolv::IRoutingCriterion* pCriterion = pRoutingPreferenceRule->GetCriterion(0);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pCriterion, L"pCriterion为空", kAuthor, kDate);
    InsertPipeSegmentRuleLine(row, pSegment, pCriterion->GetMinimumSize(), pCriterion->GetMaximumSize());
}

void RoutingPreferenceDialog::InsertPipeSegmentRuleLine(int row, tolv::IMepCurveSegment* segment,
                                                        double minSize, double maxSize)
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(segment, L"pSegment为空", kAuthor, kDate);
    // Inserted only once the segment is known to exist. The part combo comes from the segment's
    // name, the size combos from its catalogue.
    InsertRow(row, RowType::PipeSegment);
    QTableWidget* table = m_ui->tableWidget;
    table->setCellWidget(row, 0, CreatePipeSegmentContentComboBox(segment->GetName()));
    table->setCellWidget(row, 1, CreatePipeSegmentMinOrMaxSizeComboBox(segment, minSize));
    table->setCellWidget(row, 2, CreatePipeSegmentMinOrMaxSizeComboBox(segment, maxSize));
}

void RoutingPreferenceDialog::InsertPipeFittingRuleLine(int row, Group group, int ruleIndex)
{
    // Serves both the loading of stored rules and the Add button. A group without an entry, such
    // as the union group, is refused before a row is made.
    const GroupRow* pGroupRow = FindGroupRow(group, &GroupRow::group);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pGroupRow, L"该类型没有对应的数据", kAuthor, kDate);
    InsertRow(row, pGroupRow->kind);
    const tolv::IRoutingPreferenceRule* pRoutingPreferenceRule =
        m_pRoutingPreferenceManager->GetRule(group, ruleIndex);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pRoutingPreferenceRule, L"pRoutingPreferenceRule为空", kAuthor, kDate);

    // A rule without a part, or whose part is gone or is no family type, still gets its whole row, on
    // "无": the dialog itself stores "无" that way, and the rows below must survive an OK.
    const rask::IInstanceType* pInstanceType = nullptr;
    const rask::ElementId partId = pRoutingPreferenceRule->GetMepPartId();
    if (partId.IsValidId()) {
        rask::IElement* pMepPartElement = m_pDocument->GetElement(partId);
        if (!pMepPartElement) {
            DBG_WARN(L"pMepPartElement为空", kAuthor, kDate);
        } else {
            // Cast yields null for an element that is not an instance type, and the part combo
            // then falls back to its first item.
            pInstanceType = rask::IInstanceType::Cast(pMepPartElement);
            if (!pInstanceType) {
                DBG_WARN(L"pInstanceType为空", kAuthor, kDate);
            }
        }
    }
    QTableWidget* table = m_ui->tableWidget;
    table->setCellWidget(row, 0, CreatePipeFittingContentComboBox(group, pInstanceType));

    // Without a criterion the rule applies to every size: "全部" up to the largest diameter.
    double minSize = tolv::IRoutingCriterion::ALL_SIZES;
    double maxSize = m_availableDiameters.empty() ? 0.0 : *m_availableDiameters.rbegin();
    if (pRoutingPreferenceRule->GetNumberOfCriteria() > 0) {
        const tolv::IRoutingCriterion* pCriterion = pRoutingPreferenceRule->GetCriterion(0);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pCriterion, L"pCriterion为空", kAuthor, kDate);
        minSize = pCriterion->GetMinimumSize();
        maxSize = pCriterion->GetMaximumSize();
    }
    table->setCellWidget(row, 1, CreatePipeFittingMinSizeComboBox(minSize));
    table->setCellWidget(row, 2, CreatePipeFittingMaxSizeComboBox(maxSize));
}

void RoutingPreferenceDialog::InsertPreferredJunctionRuleLine()
{
    QTableWidget* table = m_ui->tableWidget;
    const int row = table->rowCount();
    InsertRow(row, RowType::PreferredJunctionType);

    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    const QStringList texts{Translate(QStringLiteral("T型三通")), Translate(QStringLiteral("接头"))};
    opComboBox->addItem(texts[0], 0);
    opComboBox->addItem(texts[1], 1);
    // A stored value other than 0 opens on the second item. CollectData writes back the item's
    // data, so the result is 0 or 1.
    opComboBox->setCurrentIndex(m_pRoutingPreferenceManager->GetPreferredJunctionType() != 0 ? 1 : 0);
    // The combo is the completer's parent and deletes it with itself.
    opComboBox->setCompleter(new QCompleter(texts, opComboBox.get()));
    table->setCellWidget(row, 0, opComboBox.release());
    // Plain items take the place of size combos here. CellComboBox therefore returns null for
    // columns 1 and 2, which is how Check and RefreshAllPipeFittingComboBox come to skip this row.
    table->setItem(row, 1, FixedItem(Translate(QStringLiteral("全部"))).release());
    table->setItem(row, 2, FixedItem(QString()).release());
}

// Held until returned, so that a factory that gives up frees its combo.
std::unique_ptr<RoutingPreferenceComboBox> RoutingPreferenceDialog::CreateCellComboBox()
{
    // Made without a parent; setCellWidget hands it to the table later. The connection below is
    // what keeps the current row up to date, so the table's combos should all be created here.
    auto opComboBox = std::make_unique<RoutingPreferenceComboBox>(nullptr);
    connect(opComboBox.get(), &RoutingPreferenceComboBox::focused, this,
            &RoutingPreferenceDialog::OnComboBoxActived);
    return opComboBox;
}

QComboBox* RoutingPreferenceDialog::CreatePipeSegmentContentComboBox(const std::wstring& segmentName)
{
    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    const QString name = QString::fromStdWString(segmentName);
    // Segment names are unique, so the name finds the rule's own segment.
    int selected = -1;
    for (const tolv::IMepCurveSegment* pTmpPipeSegment : GetAllPipeSegments(m_pDocument)) {
        DBG_WARN_AND_RETURN_UNLESS(pTmpPipeSegment, nullptr, L"tmpPipeSegment为空", kAuthor, kDate);
        const QString text = QString::fromStdWString(pTmpPipeSegment->GetName());
        // The first match wins, and count() before the addition is the index the new item will
        // get.
        if (selected < 0 && text == name) {
            selected = opComboBox->count();
        }
        opComboBox->addItem(text, IdData(pTmpPipeSegment->GetElementId()));
    }
    // A name that is not found opens on the first segment. With no segments at all, index 0 does
    // not exist and the combo stays without a current item.
    opComboBox->setCurrentIndex(selected < 0 ? 0 : selected);
    // Connected only now, so that the preselection does not refill the row.
    RoutingPreferenceComboBox* pComboBox = opComboBox.get();
    connect(pComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, pComboBox](int index) { OnSegmentComboBoxCurrentIndexChanged(pComboBox, index); });
    pComboBox->lineEdit()->setCursorPosition(0);
    return opComboBox.release();
}

QComboBox*
RoutingPreferenceDialog::CreatePipeSegmentMinOrMaxSizeComboBox(const tolv::IMepCurveSegment* segment,
                                                               double size)
{
    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    // Minimum and maximum combos get the same full catalogue, so the user can pick a minimum above
    // the maximum; Check catches that on OK.
    AppendSizeItems(opComboBox.get(), segment);
    opComboBox->setCurrentIndex(PreferredSizeIndex(opComboBox.get(), size, 0));
    return opComboBox.release();
}

QComboBox* RoutingPreferenceDialog::CreatePipeFittingContentComboBox(Group group,
                                                                     const rask::IInstanceType* type)
{
    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    // Index 0 is the choice of no part and carries the invalid id, which CollectData passes on as
    // it is. A rule without a part thus comes back unchanged.
    opComboBox->addItem(Translate(QStringLiteral("无")), IdData(rask::ElementId::InvalidID));
    int selected = 0;
    for (const rask::IInstanceType* pTmpInstanceType :
         tolv::TolvFittingUtils::GetPipeFittingInstanceTypes(m_pDocument, group)) {
        DBG_WARN_AND_RETURN_UNLESS(pTmpInstanceType, nullptr, L"pTmpInstanceType为空", kAuthor, kDate);
        // Because index 0 belongs to "无", selected being 0 also means that no type has matched
        // yet. Comparing ids and not names keeps types of equal name apart.
        if (selected == 0 && type && pTmpInstanceType->GetElementId() == type->GetElementId()) {
            selected = opComboBox->count();
        }
        opComboBox->addItem(QString::fromStdWString(pTmpInstanceType->GetBasicInformation()->GetName()),
                            IdData(pTmpInstanceType->GetElementId()));
    }
    opComboBox->setCurrentIndex(selected);
    QStringList texts;
    // The completer needs its own list of texts, taken after all items are in, so it offers "无" as
    // well as the type names.
    for (int index = 0; index < opComboBox->count(); ++index) {
        texts.append(opComboBox->itemText(index));
    }
    opComboBox->setCompleter(new QCompleter(texts, opComboBox.get()));
    return opComboBox.release();
}

QComboBox* RoutingPreferenceDialog::CreatePipeFittingMinSizeComboBox(double size)
{
    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    FillPipeFittingMinSizeComboBox(opComboBox.get(), size);
    return opComboBox.release();
}

QComboBox* RoutingPreferenceDialog::CreatePipeFittingMaxSizeComboBox(double size)
{
    std::unique_ptr<RoutingPreferenceComboBox> opComboBox = CreateCellComboBox();
    FillPipeFittingMaxSizeComboBox(opComboBox.get(), size);
    return opComboBox.release();
}

// "无" and "全部" open as themselves; a diameter by the size rule, and as "无" when there is none.
void RoutingPreferenceDialog::FillPipeFittingMinSizeComboBox(QComboBox* comboBox, double size) const
{
    // The number of fixed items added before the diameters. It must change with them, or a stored
    // diameter could open on "无" or "全部".
    constexpr int firstDiameterIndex = 2;
    comboBox->addItem(Translate(QStringLiteral("无")), tolv::IRoutingCriterion::NONE_SIZE);
    comboBox->addItem(Translate(QStringLiteral("全部")), tolv::IRoutingCriterion::ALL_SIZES);
    for (const double diameter : m_availableDiameters) {
        comboBox->addItem(SizeText(diameter), diameter);
    }
    // The two special values are compared first, because the search by size would replace them
    // with a diameter. With 20, 25 and 32 available, a stored 25 opens on index 3 and 28 on index
    // 4; with no diameters both open on index 0.
    int selected = 0;
    if (rask::MathUtils::IsEqual(size, tolv::IRoutingCriterion::ALL_SIZES, rask::Constants::DOUBLE_EPS)) {
        selected = 1;
    } else if (!rask::MathUtils::IsEqual(size, tolv::IRoutingCriterion::NONE_SIZE,
                                         rask::Constants::DOUBLE_EPS) &&
               !m_availableDiameters.empty()) {
        selected = PreferredSizeIndex(comboBox, size, firstDiameterIndex);
    }
    comboBox->setCurrentIndex(selected);
}

// Empty, without a current item, when there is no diameter.
void RoutingPreferenceDialog::FillPipeFittingMaxSizeComboBox(QComboBox* comboBox, double size) const
{
    // There are no fixed items here, so the search starts at 0. A maximum of 40 with 20, 25 and 32
    // available opens on 32.
    for (const double diameter : m_availableDiameters) {
        comboBox->addItem(SizeText(diameter), diameter);
    }
    comboBox->setCurrentIndex(PreferredSizeIndex(comboBox, size, 0));
}

RowType RoutingPreferenceDialog::GetRowType(int row) const
{
    // A row outside the table has no header item and is reported as a label after a warning.
    // Callers can therefore treat it as a row on which nothing can be edited.
    const QTableWidgetItem* pTableWidgetItem = m_ui->tableWidget->verticalHeaderItem(row);
    DBG_WARN_AND_RETURN_UNLESS(pTableWidgetItem, RowType::Label, L"pTableWidgetItem为空", kAuthor, kDate);
    const QVariant data = pTableWidgetItem->data(Qt::UserRole);
    bool isInt = false;
    const int kind = data.toInt(&isInt);
    return data.isValid() && isInt ? static_cast<RowType>(kind) : RowType::Label;
}

bool RoutingPreferenceDialog::IsLabelRow(int row) const
{
    // Unlike GetRowType, this gives no warning for a missing header item. A row just past the end
    // counts as a label, so tests of a neighbouring row stop at the edge of the table as they do
    // at a group's border.
    const QTableWidgetItem* pTableWidgetItem = m_ui->tableWidget->verticalHeaderItem(row);
    return !pTableWidgetItem ||
           pTableWidgetItem->data(Qt::UserRole).toInt() == static_cast<int>(RowType::Label);
}

// The diameters of the segments chosen in the segment rows, which sit between row 0 and the next label.
void RoutingPreferenceDialog::RefreshAvailableDiameter()
{
    // Rebuilt from the combos and not from the stored rules, so unsaved choices count. The whole
    // catalogue of a chosen segment goes in, whatever minimum and maximum its row has.
    m_availableDiameters.clear();
    const QTableWidget* table = m_ui->tableWidget;
    for (int row = 1; row < table->rowCount() && !IsLabelRow(row); ++row) {
        const QComboBox* pItem0 = CellComboBox(row, 0);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pItem0, L"item0为空", kAuthor, kDate);
        const tolv::IMepCurveSegment* pPipeSegment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(
            m_pDocument->GetElement(IdOf(pItem0->currentData())));
        DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
        for (const rask::OwnerPtr<tolv::IMepSize>& opMepSize : pPipeSegment->GetMepSizes()) {
            DBG_WARN_AND_RETURN_VOID_UNLESS(opMepSize, L"mepSize为空", kAuthor, kDate);
            m_availableDiameters.insert(opMepSize->GetNominalDiameter());
        }
    }
}

void RoutingPreferenceDialog::OnComboBoxActived(RoutingPreferenceComboBox* comboBox)
{
    const QTableWidget* table = m_ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // The combo is searched for by its address, since it does not know its row and rows
            // shift when others are inserted or removed. The position found here is what the four
            // row buttons work on.
            if (table->cellWidget(row, column) == comboBox) {
                m_currentRow = row;
                m_currentColumn = column;
                m_currentRowType = GetRowType(row);
                RefreshPushButtonState();
                return;
            }
        }
    }
}

// A rule moves only within its group, and the last rule of a group stays.
void RoutingPreferenceDialog::RefreshPushButtonState()
{
    // All four go off first, so the early return for a label leaves nothing enabled.
    m_ui->moveUpPushButton->setEnabled(false);
    m_ui->moveDownPushButton->setEnabled(false);
    m_ui->addPushButton->setEnabled(false);
    m_ui->removePushButton->setEnabled(false);
    const RowType kind = GetRowType(m_currentRow);
    if (kind == RowType::Label) {
        return;
    }
    // If a group's rules are in rows 1 to 3, row 1 can only move down, row 3 only up, and row 2
    // both ways. A rule alone between two labels can do neither, which is also what keeps Remove
    // off for it.
    const bool canMoveUp = m_currentRow > 0 && !IsLabelRow(m_currentRow - 1);
    const bool canMoveDown =
        m_currentRow + 1 < m_ui->tableWidget->rowCount() && !IsLabelRow(m_currentRow + 1);
    // The preferred junction type is a single setting, so no second row of that kind may be added.
    m_ui->addPushButton->setEnabled(kind != RowType::PreferredJunctionType);
    m_ui->moveUpPushButton->setEnabled(canMoveUp);
    m_ui->moveDownPushButton->setEnabled(canMoveDown);
    m_ui->removePushButton->setEnabled(canMoveUp || canMoveDown);
}

// The rows trade their selections and stay where they are, with their kinds and numbers.
void RoutingPreferenceDialog::ExchangeTwoLines(int rowA, int rowB)
{
    QComboBox* combosA[kColumnCount] = {};
    QComboBox* combosB[kColumnCount] = {};
    int indexesA[kColumnCount] = {};
    int indexesB[kColumnCount] = {};
    // All combos and indexes are read before one is changed. A missing combo therefore ends the
    // exchange with both rows as they were, and no index is overwritten before it is used.
    for (int column = 0; column < kColumnCount; ++column) {
        combosA[column] = CellComboBox(rowA, column);
        combosB[column] = CellComboBox(rowB, column);
        DBG_WARN_AND_RETURN_VOID_UNLESS(combosA[column] && combosB[column], L"item1为空", kAuthor, kDate);
        indexesA[column] = combosA[column]->currentIndex();
        indexesB[column] = combosB[column]->currentIndex();
    }
    {
        // While only one of two segment rows has its new segment, a refill would move fitting sizes
        // that only the other segment has.
        const QScopedValueRollback<bool> holdRefill(m_holdFittingRefill, true);
        // Column 0 has to go first. In segment rows its change runs
        // OnSegmentComboBoxCurrentIndexChanged, which refills that row's size combos from the new
        // segment; only then do the size indexes taken from the other row point at the right
        // items.
        for (int column = 0; column < kColumnCount; ++column) {
            combosA[column]->setCurrentIndex(indexesB[column]);
            combosB[column]->setCurrentIndex(indexesA[column]);
        }
    }
    // Makes up for the refills held back above, once, with both rows in their final state. Fitting
    // rows and rows with the same segment have not changed the available diameters.
    if (GetRowType(rowA) == RowType::PipeSegment && indexesA[0] != indexesB[0]) {
        RefreshAllPipeFittingComboBox();
    }
    // rowA is the row the rule has moved to, so the focus follows the rule and the button can be
    // pressed again.
    FocusCellWidget(rowA, 0);
}

void RoutingPreferenceDialog::OnMoveUpPushButtonClicked()
{
    // The destination goes first, as ExchangeTwoLines focuses its first argument. The button is
    // enabled only when the row above is a rule of the same group.
    ExchangeTwoLines(m_currentRow - 1, m_currentRow);
}

void RoutingPreferenceDialog::OnMoveDownPushButtonClicked()
{
    // Destination first again: moving row 2 down passes 3 and 2, and row 3 becomes current.
    ExchangeTwoLines(m_currentRow + 1, m_currentRow);
}

void RoutingPreferenceDialog::OnAddPushButtonClicked()
{
    // Null for a kind without rules of its own, in which case nothing is inserted.
    const GroupRow* pGroupRow = FindGroupRow(m_currentRowType, &GroupRow::kind);
    if (m_currentRowType == RowType::PipeSegment) {
        // A new segment row copies what the current row shows, including unsaved edits: the
        // segment from column 0 and the two sizes from the item data. It goes directly below, so
        // it stays inside the group.
        const QComboBox* pItem0 = CellComboBox(m_currentRow, 0);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pItem0, L"item0为空", kAuthor, kDate);
        rask::IElement* pPipeSegmentElement = m_pDocument->GetElement(IdOf(pItem0->currentData()));
        DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegmentElement, L"pPipeSegmentElement为空", kAuthor, kDate);
        tolv::IMepCurveSegment* pSegment =
            tolv::TolvAndRaskElementConverter::ToMepCurveSegment(pPipeSegmentElement);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pSegment, L"pSegment为空", kAuthor, kDate);
        const QComboBox* pItem1 = CellComboBox(m_currentRow, 1);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pItem1, L"item1为空", kAuthor, kDate);
        const QComboBox* pItem2 = CellComboBox(m_currentRow, 2);
        DBG_WARN_AND_RETURN_VOID_UNLESS(pItem2, L"item2为空", kAuthor, kDate);
        InsertPipeSegmentRuleLine(m_currentRow + 1, pSegment, pItem1->currentData().toDouble(),
                                  pItem2->currentData().toDouble());
        RefreshAllPipeFittingComboBox();
    } else if (pGroupRow) {
        // A new fitting rule starts from the group's first stored rule, the pipe type's preferred part,
        // not from the row the user may have edited.
        InsertPipeFittingRuleLine(m_currentRow + 1, pGroupRow->group, 0);
    }
    // Focusing the new row makes it current and updates the buttons, so a second press of Add
    // continues below it.
    FocusCellWidget(m_currentRow + 1, 0);
}

void RoutingPreferenceDialog::OnRemovePushButtonClicked()
{
    QTableWidget* table = m_ui->tableWidget;
    // Repeats the tests on the current row, because m_currentRow is used as an index right away.
    if (m_currentRow < 0 || m_currentRow >= table->rowCount() || GetRowType(m_currentRow) == RowType::Label) {
        return;
    }
    // Kept from before the removal, since the row at m_currentRow afterwards may be of another
    // kind.
    const RowType kind = m_currentRowType;
    table->removeRow(m_currentRow);
    if (kind == RowType::PipeSegment) {
        // The removed segment may have been the only source of some diameters, so the fitting rows
        // are refilled from the segments that remain.
        RefreshAllPipeFittingComboBox();
    }
    // The rule above becomes current, or the one that moved up into the removed row's place.
    if (!IsLabelRow(m_currentRow - 1)) {
        // With a label in row 4 and rules in rows 5 and 6, removing row 6 makes 5 current.
        // Removing row 5 moves the other rule up into row 5, and the index stays, as row 4 is a
        // label.
        --m_currentRow;
    }
    FocusCellWidget(m_currentRow, 0);
}

void RoutingPreferenceDialog::OnSegmentComboBoxCurrentIndexChanged(QComboBox* comboBox, int index)
{
    DBG_WARN_AND_RETURN_VOID_UNLESS(comboBox, L"pComboBox为空", kAuthor, kDate);
    const QTableWidget* table = m_ui->tableWidget;
    int row = 0;
    // Found by address, as the lambda that calls this knows only the combo and not the row it is
    // in by now.
    while (row < table->rowCount() && table->cellWidget(row, 0) != comboBox) {
        ++row;
    }
    if (row == table->rowCount()) {
        return;
    }
    QComboBox* pItem1 = CellComboBox(row, 1);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pItem1, L"item1为空", kAuthor, kDate);
    // The size must be read before clear(), which takes the current item and its data away. An
    // empty combo gives 0, which later opens on the first size.
    const double oldMinSize = pItem1->currentData().toDouble();
    pItem1->clear();
    QComboBox* pItem2 = CellComboBox(row, 2);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pItem2, L"item2为空", kAuthor, kDate);
    const double oldMaxSize = pItem2->currentData().toDouble();
    pItem2->clear();
    // Uses the index from the signal to find the id of the newly chosen segment.
    const tolv::IMepCurveSegment* pPipeSegment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(
        m_pDocument->GetElement(IdOf(comboBox->itemData(index))));
    DBG_WARN_AND_RETURN_VOID_UNLESS(pPipeSegment, L"pPipeSegment为空", kAuthor, kDate);
    AppendSizeItems(pItem1, pPipeSegment);
    AppendSizeItems(pItem2, pPipeSegment);
    // A size that the new segment also has is kept. Otherwise 25 moves to 32 in a catalogue of 20,
    // 32 and 40, and 50 moves to 40.
    pItem1->setCurrentIndex(PreferredSizeIndex(pItem1, oldMinSize, 0));
    pItem2->setCurrentIndex(PreferredSizeIndex(pItem2, oldMaxSize, 0));
    // ExchangeTwoLines sets the flag and refreshes the fitting rows itself after both segments are
    // in place.
    if (!m_holdFittingRefill) {
        RefreshAllPipeFittingComboBox();
    }
}

// The fitting size combos follow the diameters of the segment rows; each keeps its choice where it can.
void RoutingPreferenceDialog::RefreshAllPipeFittingComboBox()
{
    // Must precede the refilling, because the two Fill methods take their items from the set
    // rebuilt here.
    RefreshAvailableDiameter();
    const QTableWidget* table = m_ui->tableWidget;
    // Past the segment rows and the elbow label.
    int row = 1;
    while (row < table->rowCount() && !IsLabelRow(row)) {
        ++row;
    }
    // The extra step passes the label that ended the loop above; the segment rows before it keep
    // the sizes of their own segment.
    for (++row; row < table->rowCount(); ++row) {
        QComboBox* pMinComboBox = CellComboBox(row, 1);
        QComboBox* pMaxComboBox = CellComboBox(row, 2);
        // Besides labels this skips the preferred junction row, whose size columns hold no combos.
        if (IsLabelRow(row) || !pMinComboBox || !pMaxComboBox) {
            continue;
        }
        // Both values are saved before the clearing. If 32 disappears and 20 and 25 remain, a
        // maximum of 32 opens on 25, while a minimum of "无" or "全部" is recognised by its value and
        // kept.
        const double oldMinSize = pMinComboBox->currentData().toDouble();
        const double oldMaxSize = pMaxComboBox->currentData().toDouble();
        pMinComboBox->clear();
        pMaxComboBox->clear();
        FillPipeFittingMinSizeComboBox(pMinComboBox, oldMinSize);
        FillPipeFittingMaxSizeComboBox(pMaxComboBox, oldMaxSize);
    }
}

// The widget's focus makes its row current (OnComboBoxActived).
void RoutingPreferenceDialog::FocusCellWidget(int row, int column)
{
    // Null for a label row or a row outside the table, where there is nothing to focus.
    QWidget* pCellWidget = m_ui->tableWidget->cellWidget(row, column);
    DBG_WARN_AND_RETURN_VOID_UNLESS(pCellWidget, L"cellWidget为空", kAuthor, kDate);
    pCellWidget->setFocus(Qt::OtherFocusReason);
}

void RoutingPreferenceDialog::OnOkPushButtonClicked()
{
    QString message;
    int row = 0;
    int column = 0;
    // Collecting comes only after a passed check, so a refused OK leaves the dialog open without a
    // new result, and the focus goes to the offending row.
    if (Check(message, row, column)) {
        CollectData();
        accept();
        return;
    }
    QMessageBox::information(this, QStringLiteral("tolv"), message, QMessageBox::Ok, QMessageBox::NoButton);
    FocusCellWidget(row, column);
}

// The first rule row from the top whose maximum is below its minimum; a row without both size combos
// has nothing to compare and passes.
bool RoutingPreferenceDialog::Check(QString& message, int& row, int& column) const
{
    const QTableWidget* table = m_ui->tableWidget;
    for (int tableRow = 0; tableRow < table->rowCount(); ++tableRow) {
        const QComboBox* pMinComboBox = CellComboBox(tableRow, 1);
        const QComboBox* pMaxComboBox = CellComboBox(tableRow, 2);
        // The lookup excludes labels and the preferred junction row, as neither has an entry in
        // kGroupRows.
        if (!FindGroupRow(GetRowType(tableRow), &GroupRow::kind) || !pMinComboBox || !pMaxComboBox) {
            continue;
        }
        const double minSize = pMinComboBox->currentData().toDouble();
        const double maxSize = pMaxComboBox->currentData().toDouble();
        // Equal sizes pass, so 25 to 25 is allowed, while 32 to 25 is refused. Two empty combos
        // compare as 0 with 0 and pass.
        if (!tolv::TolvMathUtils::IsGreaterOrEqualThan(maxSize, minSize, rask::Constants::DOUBLE_EPS)) {
            row = tableRow;
            // Sends the focus to the minimum combo of that row.
            column = 1;
            message = Translate(QStringLiteral("最大尺寸必须大于等于最小尺寸"));
            return false;
        }
    }
    return true;
}

// Read from the widgets, top to bottom; a row that lacks a combo is left out and the rows below it kept.
void RoutingPreferenceDialog::CollectData()
{
    // Starts from a new object, so nothing from an earlier collection is carried over.
    m_opRoutingPreferenceManagerInput = rask::MakeOwner<tolv::RoutingPreferenceManagerInput>();
    tolv::RoutingPreferenceManagerInput& input = *m_opRoutingPreferenceManagerInput;
    const QTableWidget* table = m_ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const RowType kind = GetRowType(row);
        if (kind == RowType::Label) {
            continue;
        }
        const QComboBox* pItem0 = CellComboBox(row, 0);
        if (!pItem0) {
            DBG_WARN(L"item0为空", kAuthor, kDate);
            continue;
        }
        // Handled before the size combos are looked up: this row has none, and the checks below
        // would drop it.
        if (kind == RowType::PreferredJunctionType) {
            input.PreferredJunctionType = pItem0->currentData().toInt();
            continue;
        }
        const QComboBox* pItem1 = CellComboBox(row, 1);
        if (!pItem1) {
            DBG_WARN(L"item1为空", kAuthor, kDate);
            continue;
        }
        const QComboBox* pItem2 = CellComboBox(row, 2);
        if (!pItem2) {
            DBG_WARN(L"item2为空", kAuthor, kDate);
            continue;
        }
        const GroupRow* pGroupRow = FindGroupRow(kind, &GroupRow::kind);
        if (!pGroupRow) {
            DBG_WARN(L"该类型不存在", kAuthor, kDate);
            continue;
        }
        // Appending in table order makes the order of the rows within a group the order of its
        // rules, which is what the move buttons change. A combo without a current item contributes
        // the invalid id or the size 0.
        input.Rules[pGroupRow->group].emplace_back(
            IdOf(pItem0->currentData()), pItem1->currentData().toDouble(), pItem2->currentData().toDouble());
    }
}

// The form holds source texts (marked notr); they are shown through the module's translator, once.
void RoutingPreferenceDialog::TranslateFormTexts()
{
    setWindowTitle(Translate(windowTitle()));
    m_ui->groupBox->setTitle(Translate(m_ui->groupBox->title()));
    // A button missing from this list keeps the form's source text.
    for (QPushButton* button : {m_ui->segmentPushButton, m_ui->loadFamilyPushButton, m_ui->moveUpPushButton,
                                m_ui->moveDownPushButton, m_ui->addPushButton, m_ui->removePushButton,
                                m_ui->okPushButton, m_ui->cancelPushButton}) {
        button->setText(Translate(button->text()));
    }
}

QComboBox* RoutingPreferenceDialog::CellComboBox(int row, int column) const
{
    // Null both for a cell without a widget and for a widget that is not a combo; callers use this
    // to tell rule rows from the rest.
    return qobject_cast<QComboBox*>(m_ui->tableWidget->cellWidget(row, column));
}
