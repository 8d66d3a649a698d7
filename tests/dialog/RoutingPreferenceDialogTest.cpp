/*
 * Drives a modal dialog that edits a pipe type's routing rules with real clicks, keys and wheel
 * events, and checks its table, its buttons and the record it gives on OK. Helpers flatten the
 * table into strings, so shown and expected rows compare as text. The fixture builds a new
 * document for each test, some of whose rules name deleted or changed parts. Modal tests register
 * a handler before exec() blocks; the record then goes to the test and, in some, through a
 * transaction into the document and back into a new dialog. Row numbers are positions in the
 * fixture's pipe types.
 */
#include "Dialog/RoutingPreferenceDialog.h"
#include "DialogTestSupport.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/testing/Recorders.h"
#include "tolv/IMepInstance.h"
#include "tolv/IPipeType.h"
#include "tolv/IRoutingPreferenceManager.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using dialogtest::Click;
using dialogtest::Part;
using rask::testing::DocumentSnapshot;
using rask::testing::MarkingTranslator;
using rask::testing::ModalDialogDriver;
using Group = tolv::RoutingPreferenceRuleGroupType;
using RuleTuples = std::vector<std::tuple<rask::ElementId, double, double>>;

namespace {

const QString kDialogName = QStringLiteral("RoutingPreferenceDialog");
// A minimum can hold these two values instead of a diameter. In the table a negative size reads
// "无" and 0 reads "全部"; maximum cells offer neither.
constexpr double kNone = tolv::IRoutingCriterion::NONE_SIZE;
constexpr double kAll = tolv::IRoutingCriterion::ALL_SIZES;
// The id a rule carries when its part cell reads "无".
const rask::ElementId kNoPart = rask::ElementId::InvalidID;

// A null part becomes kNoPart. A type name that Type() does not know therefore yields a rule
// without a part, not an error.
tolv::RoutingPreferenceRuleInput Rule(const rask::IElement* part, double minimum, double maximum)
{
    tolv::RoutingPreferenceRuleInput rule;
    rule.PartId = part ? part->GetElementId() : kNoPart;
    rule.MinimumSize = minimum;
    rule.MaximumSize = maximum;
    return rule;
}

// The zero sizes carry no meaning here because HasCriterion is false. The table shows such a rule
// with its widest range: 20 to 32 for 钢管, "全部" to 1000 for an elbow.
tolv::RoutingPreferenceRuleInput RuleWithoutCriterion(const rask::IElement* part)
{
    tolv::RoutingPreferenceRuleInput rule = Rule(part, 0.0, 0.0);
    rule.HasCriterion = false;
    return rule;
}

QTableWidget* Table(QWidget* dialog)
{
    return Part<QTableWidget>(dialog, "tableWidget");
}

// Returns null after a recorded failure, since a gtest ASSERT cannot be used in a function that
// returns a value. Callers that go on to use the combo rely on the cell holding one.
QComboBox* Cell(const QTableWidget* table, int row, int column)
{
    auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, column));
    EXPECT_NE(combo, nullptr) << row << "," << column;
    if (combo) {
        // The meta-object gives the run-time class, so a plain QComboBox in the cell fails here
        // although the cast above succeeds.
        EXPECT_STREQ(combo->metaObject()->className(), "RoutingPreferenceComboBox");
    }
    return combo;
}

// The kind is stored on the row's vertical header item, not in a cell, so it can be read alike for
// label rows and combo rows. The row must have such an item.
int RowKind(const QTableWidget* table, int row)
{
    return table->verticalHeaderItem(row)->data(Qt::UserRole).toInt();
}

// A combo as its items with "*" after the current one, a plain item quoted, "-" for an empty cell.
std::wstring CellText(const QTableWidget* table, int row, int column)
{
    // The widget is looked at before the item. A combo without items gives an empty string, which
    // differs from the "-" of a cell that has neither.
    if (const auto* combo = qobject_cast<const QComboBox*>(table->cellWidget(row, column))) {
        QStringList items;
        for (int index = 0; index < combo->count(); ++index) {
            items.append(combo->itemText(index) +
                         (index == combo->currentIndex() ? QStringLiteral("*") : QString()));
        }
        return items.join(QLatin1Char('/')).toStdWString();
    }
    if (const QTableWidgetItem* item = table->item(row, column)) {
        return L"'" + item->text().toStdWString() + L"'";
    }
    return L"-";
}

// "# caption" for a label row, else the kind and the three cells.
std::vector<std::wstring> RowTexts(const QTableWidget* table)
{
    std::vector<std::wstring> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        const int kind = RowKind(table, row);
        rows.push_back(kind == 0 ? L"# " + table->item(row, 0)->text().toStdWString()
                                 : std::to_wstring(kind) + L" " + CellText(table, row, 0) + L" | " +
                                       CellText(table, row, 1) + L" | " + CellText(table, row, 2));
    }
    return rows;
}

// The running number, the kind and the current texts of each row.
std::vector<std::wstring> RowSummaries(const QTableWidget* table)
{
    std::vector<std::wstring> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        // The running number comes from the header's accessible description. It stays with its row
        // when rows are added or removed above it, so it tells which row is meant after positions
        // have shifted.
        std::wstring text = table->model()
                                ->headerData(row, Qt::Vertical, Qt::AccessibleDescriptionRole)
                                .toString()
                                .toStdWString() +
                            L" " + std::to_wstring(RowKind(table, row));
        for (int column = 0; column < 3; ++column) {
            const auto* combo = qobject_cast<const QComboBox*>(table->cellWidget(row, column));
            text += L" " + (combo ? combo->currentText().toStdWString() : std::wstring(L"-"));
        }
        rows.push_back(text);
    }
    return rows;
}

// Builds the text CellText gives for a combo: {"20 mm", "32 mm"} with "32 mm" current becomes "20
// mm/32 mm*". The items must differ from one another, as each one equal to the current text gets
// the star. An empty list gives an empty string.
std::wstring Items(const std::vector<std::wstring>& items, const std::wstring& current)
{
    std::wstring text;
    for (const std::wstring& item : items) {
        text += (text.empty() ? L"" : L"/") + item + (item == current ? L"*" : L"");
    }
    return text;
}

// Takes the sizes by value, so the shared constants passed in stay unchanged.
std::vector<std::wstring> WithNoneAndAll(std::vector<std::wstring> sizes)
{
    sizes.insert(sizes.begin(), {L"无", L"全部"});
    return sizes;
}

// The cell whose widget holds the window's focus; (-1, -1) when none does.
std::pair<int, int> FocusedCell(const QTableWidget* table)
{
    // Asks the window for its focus widget instead of asking the application, because a window
    // remembers its focus widget even while it is not the active one.
    const QWidget* focus = table->window()->focusWidget();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QWidget* cell = table->cellWidget(row, column);
            // The ancestor test also counts focus on a child of the cell widget, such as a combo's
            // line edit.
            if (focus && cell && (cell == focus || cell->isAncestorOf(focus))) {
                return {row, column};
            }
        }
    }
    return {-1, -1};
}

// A click into the combo's line edit: the combo takes the focus and its row becomes current.
void ClickInto(QTableWidget* table, int row, int column)
{
    QComboBox* combo = Cell(table, row, column);
    ASSERT_NE(combo, nullptr);
    // The line edit covers the text part of an editable combo, so the click lands there and does
    // not open the drop-down list.
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    // A failed ASSERT leaves this helper only; the calling function runs on with the failure
    // recorded.
    ASSERT_EQ(FocusedCell(table), std::make_pair(row, column));
}

// Types the text over the combo's text and ends the edit with Return, or by clicking into another cell.
void TypeInto(QTableWidget* table, int row, int column, const QString& text, bool endWithReturn = true)
{
    ClickInto(table, row, column);
    QLineEdit* edit = Cell(table, row, column)->lineEdit();
    dialogtest::Type(edit, text);
    if (endWithReturn) {
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        // Leaves the cell by focus alone. Column 0 of row 1 is the target, or of row 2 when row 1
        // is being edited, so both rows must hold combos; in "标准" they are segment rules.
        ClickInto(table, row == 1 ? 2 : 1, 0);
    }
}

// For texts that are among the combo's items. Any other text is dropped by the combo, which then
// shows its old choice and fails the check below.
void Choose(QTableWidget* table, int row, int column, const QString& text)
{
    TypeInto(table, row, column, text);
    EXPECT_EQ(Cell(table, row, column)->currentText(), text) << row << "," << column;
}

// The order is up, down, add, remove; the expected lists in the tests depend on it.
std::vector<bool> ButtonStates(QWidget* dialog)
{
    std::vector<bool> states;
    for (const char* name : {"moveUpPushButton", "moveDownPushButton", "addPushButton", "removePushButton"}) {
        states.push_back(Part<QPushButton>(dialog, name)->isEnabled());
    }
    return states;
}

// Compares a record with the groups it should hold, each with its rules in table order as part id,
// minimum and maximum.
void ExpectRecord(const tolv::RoutingPreferenceManagerInput& record, int junctionType,
                  const std::vector<std::pair<Group, RuleTuples>>& groups)
{
    EXPECT_EQ(record.Reserved, 0);
    EXPECT_EQ(record.PreferredJunctionType, junctionType);
    // Together with the lookups below, the equal count rules out extra groups. The expected lists
    // leave out Group::Union although two of the pipe types have such a rule, so this line also
    // shows that the record does not mention unions.
    EXPECT_EQ(record.Rules.size(), groups.size());
    // Group by group: the map's order means nothing.
    for (const auto& [group, rules] : groups) {
        const auto found = record.Rules.find(group);
        ASSERT_NE(found, record.Rules.end()) << static_cast<int>(group);
        EXPECT_EQ(found->second, rules) << static_cast<int>(group);
    }
}

} // namespace

// Segments PP-R (15, 20, 25), 钢管 (20, 32), 铜管 (15.5, 20.00005, 150, 1000) and a deleted one; a
// fitting family per part type, a tee family turned into an elbow family and a deleted elbow type; and
// three pipe types: "标准" with every case the table mends, "精确" that the table shows exactly, and
// "无管段" without segment rules.
class RoutingPreferenceDialogTest : public HostTest
{
protected:
    // The order matters: parts first, then the pipe types whose rules name them, then the
    // deletions that leave some rules without a usable part, and last the clearing of undo steps
    // and warnings that all this produced.
    void SetUp() override
    {
        HostTest::SetUp();
        using dialogtest::Size;
        m_scene = std::make_unique<rask::testing::SceneBuilder>();
        m_document = m_scene->GetDocument();
        m_ppr = m_scene->AddPipeSegment(L"PP-R", 0.007, L"",
                                        {Size(15, 14, 20), Size(20, 19, 25), Size(25, 24, 32)});
        m_steel = m_scene->AddPipeSegment(L"钢管", 0.05, L"", {Size(20, 19, 25), Size(32, 30, 38)});
        // 20.00005 prints as "20 mm" with three significant digits and shares one entry with the
        // 20 of the other segments in the fitting sizes. 1000 prints as "1e+03 mm".
        m_copper = m_scene->AddPipeSegment(
            L"铜管", 0.0015, L"",
            {Size(15.5, 15, 17), Size(20.00005, 19, 22), Size(150, 148, 155), Size(1000, 990, 1010)});
        tolv::IMepCurveSegment* oldSegment = m_scene->AddPipeSegment(L"旧管", 0.01, L"", {Size(40, 38, 45)});
        ASSERT_TRUE(m_ppr && m_steel && m_copper && oldSegment);
        using tolv::FittingPartType;
        for (const auto& [family, part, types] :
             std::vector<std::tuple<std::wstring, FittingPartType, std::vector<std::wstring>>>{
                 {L"弯头", FittingPartType::Elbow, {L"标准弯头", L"长半径弯头"}},
                 {L"三通", FittingPartType::Tee, {L"标准三通"}},
                 {L"斜三通", FittingPartType::Wye, {L"斜三通"}},
                 {L"四通", FittingPartType::Cross, {L"四通"}},
                 {L"变径", FittingPartType::Transition, {L"变径"}},
                 {L"管帽", FittingPartType::Cap, {L"管帽"}},
                 {L"活接", FittingPartType::Union, {L"活接"}},
                 {L"改型", FittingPartType::Tee, {L"改型三通"}},
                 {L"旧弯头", FittingPartType::Elbow, {L"旧弯头"}}}) {
            const rask::IFamily* added = m_scene->AddFittingFamily(family, part, types);
            ASSERT_NE(added, nullptr);
            for (rask::IInstanceType* type : added->GetInstanceTypes()) {
                // The key is the type name without its family, so type names must be unique across
                // the families above; a repeated name would replace the earlier entry.
                m_types[type->GetBasicInformation()->GetName()] = type;
            }
        }

        // The second argument is the preferred junction type: 1 shows as "接头", 0 as "T型三通". The
        // elbow rules cover, in order, a plain range, a minimum of "全部", no part with "无", a part
        // deleted below, a missing criterion, and sizes that no segment has.
        m_mixed = m_scene->AddPipeType(
            L"标准", 1,
            {{Group::Segment,
              {Rule(m_ppr, 15, 25), RuleWithoutCriterion(m_steel), Rule(oldSegment, 40, 40),
               Rule(m_copper, 15.5, 1000)}},
             {Group::Elbow,
              {Rule(Type(L"标准弯头"), 15, 150), Rule(Type(L"长半径弯头"), kAll, 25), Rule(nullptr, kNone, 0),
               Rule(Type(L"旧弯头"), 20, 32), RuleWithoutCriterion(Type(L"标准弯头")),
               Rule(Type(L"长半径弯头"), 18, 2000)}},
             {Group::Junction, {Rule(Type(L"标准三通"), kAll, 1000), Rule(Type(L"改型三通"), 15, 32)}},
             {Group::Transition, {Rule(Type(L"变径"), 15, 32)}},
             {Group::Union, {Rule(Type(L"活接"), kAll, 0)}},
             {Group::Cap, {Rule(Type(L"管帽"), 15.5, 150)}}});
        // Its sizes all occur in its own two segments and its parts survive the changes below, so
        // an OK without edits must give back the stored rules. The union rule has no row in the
        // table.
        m_exact =
            m_scene->AddPipeType(L"精确", 0,
                                 {{Group::Segment, {Rule(m_ppr, 15, 25), Rule(m_steel, 20, 32)}},
                                  {Group::Elbow,
                                   {Rule(Type(L"标准弯头"), 15, 25), Rule(Type(L"长半径弯头"), kAll, 32),
                                    Rule(Type(L"标准弯头"), kNone, 20)}},
                                  {Group::Junction, {Rule(Type(L"标准三通"), 20, 32)}},
                                  {Group::Transition, {Rule(Type(L"变径"), 20, 32)}},
                                  {Group::Union, {Rule(Type(L"活接"), 15, 25)}},
                                  {Group::Cap, {Rule(Type(L"管帽"), 25, 25)}}});
        // With no segment rule there are no diameters to offer, so the 15 and 25 stored here
        // cannot be shown.
        m_bare = m_scene->AddPipeType(L"无管段", 0, {{Group::Elbow, {Rule(Type(L"标准弯头"), 15, 25)}}});
        ASSERT_TRUE(m_mixed && m_exact && m_bare);

        // Parts the rules name are deleted or change their part type afterwards.
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(m_document, L"改动");
        // The deletions come after the pipe types exist, because the rules need a live part to be
        // created with. The map keeps its entry for "旧弯头", whose element is gone, so tests must
        // not look that name up.
        ASSERT_TRUE(m_document->DeleteElement(oldSegment->GetElementId()));
        ASSERT_TRUE(m_document->DeleteElement(Type(L"旧弯头")->GetElementId()));
        // The family changes from tee to elbow. Its type "改型三通" is then offered in elbow rows and
        // missing from junction rows, where the rule that names it shows "无".
        ASSERT_TRUE(tolv::TolvFamilyUtils::SetFittingPartType(
            rask::IFamily::GetFamilyByName(m_document, L"改型"), FittingPartType::Elbow));
        ASSERT_TRUE(transaction->Commit());
        // Tests compare the undo steps with an empty list, so the steps made while building the
        // scene must go.
        m_scene->ClearUndoHistory();
        // Some tests compare the whole warning log, which has to start empty.
        m_warnings->Clear();
    }

    // The scene goes before the base class tears down. The raw document and element pointers below
    // come from it and are not to be used after this.
    void TearDown() override
    {
        m_scene.reset();
        HostTest::TearDown();
    }

    // Gives null for an unknown name, which Rule() turns into a rule without a part.
    rask::IInstanceType* Type(const std::wstring& name) const
    {
        const auto found = m_types.find(name);
        return found == m_types.end() ? nullptr : found->second;
    }

    // Needs a name that is in the map, as the result of Type() is used unchecked.
    rask::ElementId Id(const std::wstring& typeName) const { return Type(typeName)->GetElementId(); }

    // Runs the dialog modally: the step, then OK, which must accept it. The record is copied out.
    tolv::RoutingPreferenceManagerInput RunToOk(tolv::IPipeType* pipeType,
                                                const std::function<void(QWidget*, QTableWidget*)>& edit)
    {
        RoutingPreferenceDialog dialog(pipeType, nullptr);
        ModalDialogDriver driver;
        // Registered before exec(), which blocks in its own event loop; the handler runs inside
        // that loop, and its click on OK is what ends it.
        driver.WhenShown(kDialogName, [&](QWidget* shown) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
            edit(shown, Table(shown));
            Click(shown, "okPushButton");
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
        const tolv::RoutingPreferenceManagerInput* record = dialog.GetRoutingPreferenceManagerInput();
        EXPECT_NE(record, nullptr);
        // The dialog is a local that owns what the pointer leads to, so a copy is returned.
        // Without a record the caller gets an empty one and the failure noted above.
        return record ? *record : tolv::RoutingPreferenceManagerInput();
    }

    bool Apply(tolv::IPipeType* pipeType, const tolv::RoutingPreferenceManagerInput& record)
    {
        rask::OwnerPtr<rask::IUserTransaction> transaction =
            rask::IUserTransaction::Create(m_document, L"布管系统配置");
        // Commits only if the manager accepted the record; otherwise the transaction ends without
        // a commit and the result is false.
        return pipeType->GetRoutingPreferenceManager()->ApplyInput(record) && transaction->Commit();
    }

    std::unique_ptr<rask::testing::SceneBuilder> m_scene;
    rask::IDocument* m_document = nullptr;
    tolv::IMepCurveSegment* m_ppr = nullptr;
    tolv::IMepCurveSegment* m_steel = nullptr;
    tolv::IMepCurveSegment* m_copper = nullptr;
    // Instance types by type name, filled in SetUp from each family added.
    std::map<std::wstring, rask::IInstanceType*> m_types;
    // The rules the table has to adjust before it can show them. Many tests address its rows by
    // number: 1-3 segments, 5-10 elbows, 12 the junction type, 14-15 junctions, 18 the transition,
    // 20 the cap.
    tolv::IPipeType* m_mixed = nullptr;
    // Its rows: 1-2 segments, 4-6 elbows, 8 the junction type, 10 the junction, 13 the transition,
    // 15 the cap.
    tolv::IPipeType* m_exact = nullptr;
    tolv::IPipeType* m_bare = nullptr;
};

namespace {

const std::vector<std::wstring> kSegments = {L"PP-R", L"钢管", L"铜管"};
// "改型三通" is here because its family became an elbow family in SetUp; "旧弯头" is not, because it was
// deleted there.
const std::vector<std::wstring> kElbows = {L"无", L"标准弯头", L"长半径弯头", L"改型三通"};
// The sizes of the segments used by "标准", merged and in ascending order. Fitting rows offer these,
// while a segment row offers just the sizes of its own segment.
const std::vector<std::wstring> kDiameters = {L"15 mm", L"15.5 mm", L"20 mm",   L"25 mm",
                                              L"32 mm", L"150 mm",  L"1e+03 mm"};
const std::vector<std::wstring> kPprSizes = {L"15 mm", L"20 mm", L"25 mm"};
const std::vector<std::wstring> kSteelSizes = {L"20 mm", L"32 mm"};
const std::vector<std::wstring> kCopperSizes = {L"15.5 mm", L"20 mm", L"150 mm", L"1e+03 mm"};
// The position is the stored value: index 0 is "T型三通", index 1 is "接头".
const std::vector<std::wstring> kJunctionTypes = {L"T型三通", L"接头"};

// The text of a fitting row without the kind in front, since elbows (2), junctions (4),
// transitions (6) and caps (7) share this layout. Only the minimum gets "无" and "全部".
std::wstring Fitting(const std::vector<std::wstring>& types, const std::wstring& type,
                     const std::wstring& minimum, const std::wstring& maximum,
                     const std::vector<std::wstring>& diameters = kDiameters)
{
    return Items(types, type) + L" | " + Items(WithNoneAndAll(diameters), minimum) + L" | " +
           Items(diameters, maximum);
}

// Segment rows offer neither "无" for the part nor "无" and "全部" for the minimum, so the two size
// cells list the same items.
std::wstring SegmentRow(const std::wstring& segment, const std::vector<std::wstring>& sizes,
                        const std::wstring& minimum, const std::wstring& maximum)
{
    return L"1 " + Items(kSegments, segment) + L" | " + Items(sizes, minimum) + L" | " +
           Items(sizes, maximum);
}

} // namespace

// Opens the dialog without showing it and checks what the constructor built: first the texts of
// each row, then the flags, spans and item data behind them.
TEST_F(RoutingPreferenceDialogTest, TheTableShowsEveryGroupWithItsRulesAsTheyApply)
{
    struct Case
    {
        tolv::IPipeType* pipeType;
        std::wstring title;
        std::vector<std::wstring> rows;
        // The number of warnings about a missing part. The rules of "标准" name two deleted
        // elements, a segment and an elbow type.
        int missingParts;
    };
    const std::vector<Case> cases = {
        {m_mixed,
         L"管道类型：标准",
         {L"# 管段", SegmentRow(L"PP-R", kPprSizes, L"15 mm", L"25 mm"),
          // Without a criterion: the segment's first and last size. The deleted segment has no row.
          SegmentRow(L"钢管", kSteelSizes, L"20 mm", L"32 mm"),
          SegmentRow(L"铜管", kCopperSizes, L"15.5 mm", L"1e+03 mm"), L"# 弯头",
          L"2 " + Fitting(kElbows, L"标准弯头", L"15 mm", L"150 mm"),
          L"2 " + Fitting(kElbows, L"长半径弯头", L"全部", L"25 mm"),
          L"2 " + Fitting(kElbows, L"无", L"无", L"15 mm"),
          // A deleted part, a rule without criterion, sizes that no segment has (18 and 2000).
          L"2 " + Fitting(kElbows, L"无", L"20 mm", L"32 mm"),
          L"2 " + Fitting(kElbows, L"标准弯头", L"全部", L"1e+03 mm"),
          L"2 " + Fitting(kElbows, L"长半径弯头", L"20 mm", L"1e+03 mm"), L"# 首选连接类型",
          L"3 " + Items(kJunctionTypes, L"接头") + L" | '全部' | ''", L"# 连接",
          L"4 " + Fitting({L"无", L"标准三通", L"斜三通"}, L"标准三通", L"全部", L"1e+03 mm"),
          // Its type's family now makes elbows.
          L"4 " + Fitting({L"无", L"标准三通", L"斜三通"}, L"无", L"15 mm", L"32 mm"), L"# 四通", L"# 过渡件",
          L"6 " + Fitting({L"无", L"变径"}, L"变径", L"15 mm", L"32 mm"), L"# 管帽",
          L"7 " + Fitting({L"无", L"管帽"}, L"管帽", L"15.5 mm", L"150 mm")},
         2},
        {m_bare,
         L"管道类型：无管段",
         {L"# 管段", L"# 弯头", L"2 " + Fitting(kElbows, L"标准弯头", L"无", L"", {}), L"# 首选连接类型",
          L"3 " + Items(kJunctionTypes, L"T型三通") + L" | '全部' | ''", L"# 连接", L"# 四通", L"# 过渡件",
          L"# 管帽"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.title));
        m_warnings->Clear();
        // Given a parent, the dialog must still be a window of its own, which is checked below.
        QWidget parent;
        RoutingPreferenceDialog dialog(c.pipeType, &parent);
        EXPECT_EQ(m_warnings->Count(L"pMepPartElement为空"), c.missingParts);
        // The same number again for the whole log: no other warning may appear.
        EXPECT_EQ(static_cast<int>(m_warnings->Messages().size()), c.missingParts);
        EXPECT_TRUE(dialog.isWindow());
        EXPECT_EQ(dialog.windowType(), Qt::Drawer);
        EXPECT_EQ(dialog.size(), QSize(579, 580));
        EXPECT_EQ(dialog.windowTitle().toStdWString(), L"布管系统配置");
        EXPECT_EQ(Part<QGroupBox>(&dialog, "groupBox")->title().toStdWString(), c.title);
        // There is no record until an OK has been accepted.
        EXPECT_EQ(dialog.GetRoutingPreferenceManagerInput(), nullptr);

        QTableWidget* table = Table(&dialog);
        EXPECT_EQ(dialogtest::Headers(table), (std::vector<std::wstring>{L"构件", L"最小尺寸", L"最大尺寸"}));
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(
                table->model()->headerData(column, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString(),
                table->horizontalHeaderItem(column)->text());
        }
        // Rows are adjusted as follows: a stored maximum of 0 shows the first diameter, 15; a
        // minimum of 18 shows 20, the next one up; a maximum of 2000, above every diameter, shows
        // the last one, 1000.
        EXPECT_EQ(RowTexts(table), c.rows);
        for (int row = 0; row < table->rowCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(table->model()->headerData(row, Qt::Vertical, Qt::AccessibleDescriptionRole).toString(),
                      QString::number(row));
            const int kind = RowKind(table, row);
            if (kind == static_cast<int>(RowType::Label)) {
                const QTableWidgetItem* label = table->item(row, 0);
                EXPECT_EQ(table->columnSpan(row, 0), 3);
                EXPECT_FALSE(label->flags() & (Qt::ItemIsEditable | Qt::ItemIsSelectable));
                EXPECT_TRUE(label->font().bold());
                EXPECT_EQ(label->background().color(), QColor(153, 180, 209));
                // A label row spans the three columns and has no combos, so the checks below do
                // not apply to it.
                continue;
            }
            if (kind == static_cast<int>(RowType::PreferredJunctionType)) {
                // The junction type has no sizes; its two size cells are plain items that can be
                // neither edited nor selected.
                for (int column : {1, 2}) {
                    EXPECT_FALSE(table->item(row, column)->flags() &
                                 (Qt::ItemIsEditable | Qt::ItemIsSelectable));
                }
                const QComboBox* junction = Cell(table, row, 0);
                EXPECT_EQ(junction->itemData(0), QVariant(0));
                EXPECT_EQ(junction->itemData(1), QVariant(1));
                continue;
            }
            // The item data are what an OK collects: ids of the parts named, sizes of the texts.
            const QComboBox* part = Cell(table, row, 0);
            for (int index = 0; index < part->count(); ++index) {
                const QVariant data = part->itemData(index);
                EXPECT_EQ(data.userType(), QMetaType::LongLong);
                // For "无" the stored id leads to no element, hence the null case in the next
                // check.
                const rask::IElement* named = m_document->GetElement(rask::ElementId(data.toLongLong()));
                EXPECT_EQ(named ? named->GetBasicInformation()->GetName() : L"无",
                          part->itemText(index).toStdWString());
            }
            for (int column : {1, 2}) {
                const QComboBox* sizes = Cell(table, row, column);
                for (int index = 0; index < sizes->count(); ++index) {
                    const double size = sizes->itemData(index).toDouble();
                    // The expected text is worked out from the item's own number, so a text and
                    // its data cannot drift apart: 15.5 gives "15.5 mm", 1000 gives "1e+03 mm", 0
                    // gives "全部".
                    const QString expected = size < 0 ? QStringLiteral("无")
                                             : size == 0
                                                 ? QStringLiteral("全部")
                                                 : QString::number(size, 'g', 3) + QStringLiteral(" mm");
                    EXPECT_EQ(sizes->itemData(index).userType(), QMetaType::Double);
                    EXPECT_EQ(sizes->itemText(index), expected);
                }
            }
        }
    }
}

// A null pipe type leaves an empty dialog: no table, no buttons, no record, and exactly one
// warning.
TEST_F(RoutingPreferenceDialogTest, WithoutAPipeTypeTheDialogHasNoFormAndNoResult)
{
    RoutingPreferenceDialog dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.findChild<QTableWidget*>(), nullptr);
    EXPECT_TRUE(dialog.findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(dialog.GetRoutingPreferenceManagerInput(), nullptr);
    EXPECT_EQ(m_warnings->Texts(), std::vector<std::wstring>{L"pPipeType为空"});
}

TEST_F(RoutingPreferenceDialogTest, TheWheelOverACellComboNeitherChangesItNorReachesTheTable)
{
    RoutingPreferenceDialog dialog(m_mixed, nullptr);
    const QTableWidget* table = Table(&dialog);
    int combos = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, column));
            if (!combo) {
                continue;
            }
            ++combos;
            const int before = combo->currentIndex();
            // One notch each way. A combo on its first or last item could move in one direction
            // only, so a single direction might prove nothing.
            for (const int delta : {120, -120}) {
                QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(combo, &wheel);
                // Qt passes an ignored wheel event on to the parent widget. Acceptance by the
                // combo is therefore what keeps the table from scrolling.
                EXPECT_TRUE(wheel.isAccepted()) << row << "," << column;
                EXPECT_EQ(combo->currentIndex(), before) << row << "," << column;
            }
        }
    }
    // Guards against a loop that found no combo and so checked nothing.
    EXPECT_GT(combos, 0);
}

TEST_F(RoutingPreferenceDialogTest, TheEditButtonsFollowTheRowThatLastTookFocus)
{
    // Each case opens a new dialog, so the state seen depends on one click only. A row of -1 means
    // no click.
    struct Case
    {
        const char* name;
        int row;
        int column;
        // Up, down, add, remove.
        std::vector<bool> enabled;
    };
    // Rows of "标准": 1-3 segments, 5-10 elbows, 12 the junction type, 14-15 junctions, 18 the transition.
    const std::vector<Case> cases = {
        {"right after opening", -1, 0, {true, true, true, true}},
        {"a single rule between labels", 18, 0, {false, false, true, false}},
        {"the first segment rule", 1, 0, {false, true, true, true}},
        {"a middle rule, by its size", 7, 2, {true, true, true, true}},
        {"the last rule of a group", 10, 1, {true, false, true, true}},
        {"the junction type", 12, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingPreferenceDialog dialog(m_mixed, nullptr);
        dialogtest::ShowActive(&dialog);
        if (c.row >= 0) {
            ClickInto(Table(&dialog), c.row, c.column);
        } else {
            EXPECT_EQ(FocusedCell(Table(&dialog)), std::make_pair(-1, -1));
        }
        EXPECT_EQ(ButtonStates(&dialog), c.enabled);
    }
}

// Before any cell has had the focus the buttons are enabled but have no row to work on.
TEST_F(RoutingPreferenceDialogTest, RightAfterOpeningOnlyAddMovesTheFocusAndNoButtonChangesTheTable)
{
    RoutingPreferenceDialog dialog(m_mixed, nullptr);
    dialogtest::ShowActive(&dialog);
    QTableWidget* table = Table(&dialog);
    const std::vector<std::wstring> before = RowTexts(table);
    m_warnings->Clear();
    for (const char* button : {"segmentPushButton", "loadFamilyPushButton", "moveUpPushButton",
                               "moveDownPushButton", "removePushButton"}) {
        Click(&dialog, button);
        EXPECT_EQ(RowTexts(table), before) << button;
    }
    // The five clicks together log two warnings; none of them changes a row.
    EXPECT_EQ(m_warnings->Texts(), (std::vector<std::wstring>{L"item1为空", L"item1为空"}));
    EXPECT_TRUE(dialog.isVisible());
    Click(&dialog, "addPushButton");
    EXPECT_EQ(RowTexts(table), before);
    // With no current row, "add" inserts nothing and puts the focus in the first segment rule. The
    // buttons then match that row: it cannot move up.
    EXPECT_EQ(FocusedCell(table), std::make_pair(1, 0));
    EXPECT_EQ(ButtonStates(&dialog), (std::vector<bool>{false, true, true, true}));

    // Without segment rules the row below the first label is the next label.
    RoutingPreferenceDialog bare(m_bare, nullptr);
    dialogtest::ShowActive(&bare);
    m_warnings->Clear();
    Click(&bare, "addPushButton");
    EXPECT_EQ(m_warnings->Texts(), std::vector<std::wstring>{L"cellWidget为空"});
    // Seven labels, one elbow rule and the junction type. Row 1 is the elbow label and has no cell
    // widget, hence the warning, and no row was added.
    EXPECT_EQ(Table(&bare)->rowCount(), 9);
}

// Each case focuses a cell (after an optional edit), presses a button and expects the rows (running
// number, kind, current texts) to change as stated and the focus to land in the row given.
TEST_F(RoutingPreferenceDialogTest, MoveAddAndRemoveChangeOnlyTheirRowsAndMoveTheFocus)
{
    using Rows = std::vector<std::wstring>;
    struct Case
    {
        const char* name;
        // Left empty when the case needs no edit first.
        std::function<void(QTableWidget*)> prepare;
        int row;
        const char* button;
        std::function<void(Rows&)> change;
        int currentRow;
    };
    // Splits each summary after its second space: "6 2 长半径弯头 全部 25 mm" has the head "6 2". Both
    // heads and one tail are saved before either row is overwritten.
    const auto swapTexts = [](Rows& rows, int a, int b) {
        // The numbers and kinds stay with the rows; only the choices trade places.
        const std::wstring head = rows[a].substr(0, rows[a].find(L' ', rows[a].find(L' ') + 1));
        const std::wstring otherHead = rows[b].substr(0, rows[b].find(L' ', rows[b].find(L' ') + 1));
        const std::wstring tail = rows[a].substr(head.size());
        rows[a] = head + rows[b].substr(otherHead.size());
        rows[b] = otherHead + tail;
    };
    const std::vector<Case> cases = {
        {"move up a middle elbow", nullptr, 7, "moveUpPushButton", [&](Rows& rows) { swapTexts(rows, 6, 7); },
         6},
        {"move down the first elbow", nullptr, 5, "moveDownPushButton",
         [&](Rows& rows) { swapTexts(rows, 5, 6); }, 6},
        {"move down a segment rule", nullptr, 1, "moveDownPushButton",
         [&](Rows& rows) { swapTexts(rows, 1, 2); }, 2},
        {"add below a segment rule: a copy of it", nullptr, 2, "addPushButton",
         [](Rows& rows) { rows.insert(rows.begin() + 3, L"21 1 钢管 20 mm 32 mm"); }, 3},
        {"add below an edited elbow: the group's first stored rule",
         [](QTableWidget* table) { Choose(table, 6, 1, QStringLiteral("32 mm")); }, 6, "addPushButton",
         [](Rows& rows) {
             rows[6] = L"6 2 长半径弯头 32 mm 25 mm";
             rows.insert(rows.begin() + 7, L"21 2 标准弯头 15 mm 150 mm");
         },
         7},
        {"add below the cap rule", nullptr, 20, "addPushButton",
         [](Rows& rows) { rows.push_back(L"21 7 管帽 15.5 mm 150 mm"); }, 21},
        {"remove the first of two rules", nullptr, 14, "removePushButton",
         [](Rows& rows) { rows.erase(rows.begin() + 14); }, 14},
        {"remove the last of several", nullptr, 10, "removePushButton",
         [](Rows& rows) { rows.erase(rows.begin() + 10); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingPreferenceDialog dialog(m_mixed, nullptr);
        dialogtest::ShowActive(&dialog);
        QTableWidget* table = Table(&dialog);
        // Taken before the optional edit, so what the edit does must be part of the case's change.
        Rows expected = RowSummaries(table);
        if (c.prepare) {
            c.prepare(table);
        }
        ClickInto(table, c.row, 0);
        Click(&dialog, c.button);
        c.change(expected);
        EXPECT_EQ(RowSummaries(table), expected);
        EXPECT_EQ(FocusedCell(table), std::make_pair(c.currentRow, 0));
    }
}

// A new segment changes the sizes of its own row and the merged diameters of the fitting rows. An
// old size goes to the first size not below it, or to the last one if there is none.
TEST_F(RoutingPreferenceDialogTest, AnotherSegmentRefillsItsSizesAndTheFittingSizes)
{
    struct Case
    {
        int row;
        QString segment;
        std::wstring shown;
        std::vector<std::wstring> diameters;
        // The first elbow's sizes, 15-150 before.
        std::wstring elbowMinimum;
        std::wstring elbowMaximum;
    };
    // In the first case 15 and 25 leave the diameters, since only PP-R had them, and the elbow's
    // 15 moves up to 15.5. In the second 15.5, 150 and 1000 leave with 铜管, and the elbow's 150
    // falls back to 32.
    const std::vector<Case> cases = {
        // 15-25 on 20, 32: the first sizes not below the old ones. 15 goes from the diameters.
        {1,
         QStringLiteral("钢管"),
         SegmentRow(L"钢管", kSteelSizes, L"20 mm", L"32 mm"),
         {L"15.5 mm", L"20 mm", L"32 mm", L"150 mm", L"1e+03 mm"},
         L"15.5 mm",
         L"150 mm"},
        // 15.5-1000 on 15, 20, 25: no size reaches 1000, so the last one. 150 goes from the diameters.
        {3,
         QStringLiteral("PP-R"),
         SegmentRow(L"PP-R", kPprSizes, L"20 mm", L"25 mm"),
         {L"15 mm", L"20 mm", L"25 mm", L"32 mm"},
         L"15 mm",
         L"32 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        RoutingPreferenceDialog dialog(m_mixed, nullptr);
        dialogtest::ShowActive(&dialog);
        QTableWidget* table = Table(&dialog);
        Choose(table, c.row, 0, c.segment);
        EXPECT_EQ(RowTexts(table)[c.row], c.shown);
        EXPECT_EQ(RowTexts(table)[5],
                  L"2 " + Fitting(kElbows, L"标准弯头", c.elbowMinimum, c.elbowMaximum, c.diameters));
        // "无" and "全部" stay as they were chosen.
        EXPECT_EQ(CellText(table, 6, 1), Items(WithNoneAndAll(c.diameters), L"全部"));
        EXPECT_EQ(CellText(table, 7, 1), Items(WithNoneAndAll(c.diameters), L"无"));
    }
}

// The rows must trade places as one step. If both held 钢管 for a moment, 15 and 25 would leave the
// diameters and an elbow of 15-150 would become 15.5-150 for good.
TEST_F(RoutingPreferenceDialogTest, MovingASegmentRuleLeavesEveryFittingRowAsItWas)
{
    RoutingPreferenceDialog dialog(m_mixed, nullptr);
    dialogtest::ShowActive(&dialog);
    QTableWidget* table = Table(&dialog);
    const std::vector<std::wstring> before = RowTexts(table);
    // 钢管 lacks 15 and 25, which PP-R has and the elbows use.
    ClickInto(table, 2, 0);
    Click(&dialog, "moveUpPushButton");
    std::vector<std::wstring> expected = before;
    // Only the two segment rows differ; the comparison covers the items and choices of the fitting
    // rows too.
    std::swap(expected[1], expected[2]);
    EXPECT_EQ(RowTexts(table), expected);
    EXPECT_EQ(FocusedCell(table), std::make_pair(1, 0));
}

TEST_F(RoutingPreferenceDialogTest, TypedTextSelectsTheItemOfThatTextOrIsDropped)
{
    struct Case
    {
        int row;
        int column;
        QString typed;
        bool endWithReturn;
        QString shown;
    };
    // The cases run in order on one dialog, so a dropped text shows the choice of the case before:
    // after "25 mm" was taken, "99" leaves "25 mm". Both ways of ending an edit occur with a known
    // and an unknown text.
    const std::vector<Case> cases = {
        {5, 2, QStringLiteral("25 mm"), true, QStringLiteral("25 mm")},
        {5, 2, QStringLiteral("99"), true, QStringLiteral("25 mm")},
        {5, 1, QStringLiteral("全部"), false, QStringLiteral("全部")},
        {5, 1, QStringLiteral("17 mm"), false, QStringLiteral("全部")},
        {5, 0, QStringLiteral("长半径弯头"), true, QStringLiteral("长半径弯头")},
        {5, 0, QStringLiteral("没有"), true, QStringLiteral("长半径弯头")},
        {3, 0, QStringLiteral("不锈钢"), true, QStringLiteral("铜管")},
    };
    RoutingPreferenceDialog dialog(m_mixed, nullptr);
    dialogtest::ShowActive(&dialog);
    QTableWidget* table = Table(&dialog);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QComboBox* combo = Cell(table, c.row, c.column);
        const int count = combo->count();
        TypeInto(table, c.row, c.column, c.typed, c.endWithReturn);
        // An editable QComboBox by default adds an unknown text as a new item on Return; the
        // unchanged count shows that this one does not.
        EXPECT_EQ(combo->count(), count);
        EXPECT_EQ(combo->currentText(), c.shown);
        EXPECT_EQ(combo->lineEdit()->text(), c.shown);
        // Return presses the form's first button, which does nothing.
        EXPECT_TRUE(dialog.isVisible());
    }
}

// A maximum below its minimum in a segment rule and a transition rule of "精确" (an elbow of 25-25 passes):
// one box, the focus in the upper row's minimum, no record; fixed, with the junction type, a part set to
// "无" and two elbows reordered, OK accepts.
TEST_F(RoutingPreferenceDialogTest, OkChecksTheSizesThenCollectsTheRowsAsShown)
{
    // The dialog only edits its table, so document and undo steps must be the same at the end as
    // here.
    const DocumentSnapshot snapshot = DocumentSnapshot::Of(m_document);
    const std::vector<std::wstring> undoSteps = m_document->GetUndoStepNames();
    // Created before the dialog so that the dialog's fixed texts come out marked. Items such as
    // "无" and "接头" must be typed in their marked form below, sizes and part names as they are.
    const MarkingTranslator marking(L"TolvTestInteraction");
    RoutingPreferenceDialog dialog(m_exact, nullptr);
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    ModalDialogDriver driver;
    driver.WhenShown(kDialogName, [&](QWidget* shown) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        QTableWidget* table = Table(shown);
        // Row 13 becomes 20-15 and row 2 becomes 32-20, both wrong; row 4 becomes 25-25, which is
        // allowed because a maximum may equal its minimum.
        Choose(table, 13, 2, QStringLiteral("15 mm"));
        Choose(table, 4, 1, QStringLiteral("25 mm"));
        Choose(table, 2, 1, QStringLiteral("32 mm"));
        Choose(table, 2, 2, QStringLiteral("20 mm"));
        Click(shown, "okPushButton");
        // The box is modal, so the click on OK returns only after the box handler has closed it.
        // One box for two wrong rows shows that the check stops at the first.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(shown->isVisible());
        // The last edit was in column 2, so focus in column 1 shows that the dialog moved it.
        EXPECT_EQ(FocusedCell(table), std::make_pair(2, 1));
        // The window manager gives the dialog back its activation, and the focus reaches the combo.
        dialogtest::ShowActive(shown);
        EXPECT_EQ(ButtonStates(shown), (std::vector<bool>{true, false, true, true}));
        EXPECT_EQ(dialog.GetRoutingPreferenceManagerInput(), nullptr);

        Choose(table, 2, 1, QStringLiteral("20 mm"));
        Choose(table, 2, 2, QStringLiteral("32 mm"));
        Choose(table, 13, 2, QStringLiteral("25 mm"));
        Choose(table, 8, 0, QString::fromStdWString(MarkingTranslator::Mark(L"接头")));
        Choose(table, 5, 0, QString::fromStdWString(MarkingTranslator::Mark(L"无")));
        // Moves the elbow "无"-20 above row 5, whose part is now "无". The record must list the
        // elbows in this new order.
        ClickInto(table, 6, 0);
        Click(shown, "moveUpPushButton");
        Click(shown, "okPushButton");
    });
    driver.WhenShownOfClass(QStringLiteral("QMessageBox"), [&](QWidget* box) {
        auto* messageBox = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(messageBox, nullptr);
        // Copied out here because the box is closed right after; the texts are compared once
        // exec() has returned.
        boxes.emplace_back(messageBox->windowTitle().toStdWString(), messageBox->text().toStdWString());
        QTest::mouseClick(messageBox->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.Succeeded()) << dialogtest::FailureOf(driver);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::wstring, std::wstring>>{
                         {L"tolv", MarkingTranslator::Mark(L"最大尺寸必须大于等于最小尺寸")}}));
    // Used after the accepted OK and again after each way of cancelling, when the record must
    // still be the same. The 1 is "接头", and the transition ends as 20-25.
    const auto expectFirstRecord = [&]() {
        ASSERT_NE(dialog.GetRoutingPreferenceManagerInput(), nullptr);
        ExpectRecord(
            *dialog.GetRoutingPreferenceManagerInput(), 1,
            {{Group::Segment, {{m_ppr->GetElementId(), 15, 25}, {m_steel->GetElementId(), 20, 32}}},
             {Group::Elbow, {{Id(L"标准弯头"), 25, 25}, {Id(L"标准弯头"), kNone, 20}, {kNoPart, kAll, 32}}},
             {Group::Junction, {{Id(L"标准三通"), 20, 32}}},
             {Group::Transition, {{Id(L"变径"), 20, 25}}},
             {Group::Cap, {{Id(L"管帽"), 25, 25}}}});
    };
    expectFirstRecord();

    // Cancel, Escape and the close button leave the record as it was.
    for (const std::function<void(QWidget*)>& end : std::vector<std::function<void(QWidget*)>>{
             [](QWidget* shown) { Click(shown, "cancelPushButton"); },
             [](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Escape); },
             [](QWidget* shown) { shown->close(); }}) {
        ModalDialogDriver closing;
        closing.WhenShown(kDialogName, [&](QWidget* shown) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
            Choose(Table(shown), 8, 0, QString::fromStdWString(MarkingTranslator::Mark(L"T型三通")));
            end(shown);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(closing.Succeeded()) << dialogtest::FailureOf(closing);
        expectFirstRecord();
    }

    // A second OK replaces the record with what the table shows now.
    ModalDialogDriver again;
    again.WhenShown(kDialogName, [&](QWidget* shown) { Click(shown, "okPushButton"); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(again.Succeeded()) << dialogtest::FailureOf(again);
    ASSERT_NE(dialog.GetRoutingPreferenceManagerInput(), nullptr);
    // The 0 is the "T型三通" left in the table by the cancelled runs above.
    EXPECT_EQ(dialog.GetRoutingPreferenceManagerInput()->PreferredJunctionType, 0);

    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(snapshot), L"");
    EXPECT_EQ(m_document->GetUndoStepNames(), undoSteps);
}

// Goes the whole way round: dialog to record, record to document, document to a new dialog.
TEST_F(RoutingPreferenceDialogTest, ARecordAppliedAndReopenedGivesTheSameRecord)
{
    const DocumentSnapshot snapshot = DocumentSnapshot::Of(m_document);
    const tolv::RoutingPreferenceManagerInput plain = RunToOk(m_exact, [](QWidget*, QTableWidget*) {});
    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(snapshot), L"");
    ASSERT_TRUE(Apply(m_exact, plain));
    // Applying an unedited record leaves the document as it was and, as checked next, adds no undo
    // step.
    EXPECT_EQ(DocumentSnapshot::Of(m_document).FirstDifference(snapshot), L"");
    EXPECT_TRUE(m_document->GetUndoStepNames().empty());

    // The segments trade places, the transition becomes 20-25 and the second elbow 15-32 instead
    // of "全部"-32, so order, maximum and minimum each change once.
    const tolv::RoutingPreferenceManagerInput edited =
        RunToOk(m_exact, [](QWidget* shown, QTableWidget* table) {
            ClickInto(table, 2, 0);
            Click(shown, "moveUpPushButton");
            Choose(table, 13, 2, QStringLiteral("25 mm"));
            Choose(table, 5, 1, QStringLiteral("15 mm"));
        });
    ASSERT_TRUE(Apply(m_exact, edited));
    EXPECT_NE(DocumentSnapshot::Of(m_document).FirstDifference(snapshot), L"");
    const tolv::RoutingPreferenceManagerInput reopened = RunToOk(m_exact, [](QWidget*, QTableWidget*) {});
    EXPECT_EQ(reopened.PreferredJunctionType, edited.PreferredJunctionType);
    EXPECT_EQ(reopened.Rules, edited.Rules);
    // The record has no entry for unions, and applying it leaves the stored union rule in place.
    EXPECT_EQ(m_exact->GetRoutingPreferenceManager()->GetNumberOfRules(Group::Union), 1);
}

// What the table had to adjust is collected as shown, not as stored: the elbow stored as 18-2000
// comes back as 20-1000, and the deleted elbow part as kNoPart. The rule of the deleted segment
// had no row and is missing from the record.
TEST_F(RoutingPreferenceDialogTest, APlainOkKeepsEveryRuleTheTableMendedAsItShowsIt)
{
    const tolv::RoutingPreferenceManagerInput record = RunToOk(m_mixed, [](QWidget*, QTableWidget*) {});
    ExpectRecord(record, 1,
                 {{Group::Segment,
                   {{m_ppr->GetElementId(), 15, 25},
                    {m_steel->GetElementId(), 20, 32},
                    {m_copper->GetElementId(), 15.5, 1000}}},
                  {Group::Elbow,
                   {{Id(L"标准弯头"), 15, 150},
                    {Id(L"长半径弯头"), kAll, 25},
                    {kNoPart, kNone, 15},
                    {kNoPart, 20, 32},
                    {Id(L"标准弯头"), kAll, 1000},
                    {Id(L"长半径弯头"), 20, 1000}}},
                  {Group::Junction, {{Id(L"标准三通"), kAll, 1000}, {kNoPart, 15, 32}}},
                  {Group::Transition, {{Id(L"变径"), 15, 32}}},
                  {Group::Cap, {{Id(L"管帽"), 15.5, 150}}}});
    ASSERT_TRUE(Apply(m_mixed, record));
    const tolv::IRoutingPreferenceManager* manager = m_mixed->GetRoutingPreferenceManager();
    // Index 4 is the fifth elbow rule, which was created without a criterion. Applying the record
    // gives it one, with the "全部" the table showed.
    const tolv::IRoutingPreferenceRule* uncriterioned = manager->GetRule(Group::Elbow, 4);
    ASSERT_NE(uncriterioned, nullptr);
    ASSERT_EQ(uncriterioned->GetNumberOfCriteria(), 1);
    EXPECT_EQ(uncriterioned->GetCriterion(0)->GetMinimumSize(), kAll);
    EXPECT_EQ(manager->GetNumberOfRules(Group::Union), 1);

    // Without segment rows: "无" and the 0 of an empty maximum combo pass the check.
    ExpectRecord(RunToOk(m_bare, [](QWidget*, QTableWidget*) {}), 0,
                 {{Group::Elbow, {{Id(L"标准弯头"), kNone, 0}}}});
}

// Under a marking translator, a text that skips translation shows no mark, and a name or size
// wrongly sent through it shows one.
TEST_F(RoutingPreferenceDialogTest, FixedTextsGoThroughTheTranslatorNamesAndSizesDoNot)
{
    const MarkingTranslator marking(L"TolvTestInteraction");
    RoutingPreferenceDialog dialog(m_exact, nullptr);
    const auto mark = [](const std::wstring& text) { return MarkingTranslator::Mark(text); };
    EXPECT_EQ(dialog.windowTitle().toStdWString(), mark(L"布管系统配置"));
    // The title is put together from a translated prefix and the pipe type's own name, so only the
    // first part is marked.
    EXPECT_EQ(Part<QGroupBox>(&dialog, "groupBox")->title().toStdWString(), mark(L"管道类型：") + L"精确");
    const std::vector<std::pair<const char*, std::wstring>> buttons = {{"segmentPushButton", L"管段与尺寸"},
                                                                       {"loadFamilyPushButton", L"载入族"},
                                                                       {"moveUpPushButton", L"↑"},
                                                                       {"moveDownPushButton", L"↓"},
                                                                       {"addPushButton", L"+"},
                                                                       {"removePushButton", L"-"},
                                                                       {"okPushButton", L"确定"},
                                                                       {"cancelPushButton", L"取消"}};
    for (const auto& [name, text] : buttons) {
        EXPECT_EQ(Part<QPushButton>(&dialog, name)->text().toStdWString(), mark(text)) << name;
    }
    const QTableWidget* table = Table(&dialog);
    EXPECT_EQ(dialogtest::Headers(table),
              (std::vector<std::wstring>{mark(L"构件"), mark(L"最小尺寸"), mark(L"最大尺寸")}));
    std::vector<std::wstring> labels;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (RowKind(table, row) == 0) {
            labels.push_back(table->item(row, 0)->text().toStdWString());
        }
    }
    EXPECT_EQ(labels,
              (std::vector<std::wstring>{mark(L"管段"), mark(L"弯头"), mark(L"首选连接类型"), mark(L"连接"),
                                         mark(L"四通"), mark(L"过渡件"), mark(L"管帽")}));
    EXPECT_EQ(RowTexts(table)[1], SegmentRow(L"PP-R", kPprSizes, L"15 mm", L"25 mm"));
    // One row with both sorts of text: "无" and "全部" are marked, the type names and sizes are not.
    // The diameters are the merged sizes of PP-R and 钢管, the only segments of "精确".
    EXPECT_EQ(RowTexts(table)[5],
              L"2 " + Items({mark(L"无"), L"标准弯头", L"长半径弯头", L"改型三通"}, L"长半径弯头") + L" | " +
                  Items({mark(L"无"), mark(L"全部"), L"15 mm", L"20 mm", L"25 mm", L"32 mm"}, mark(L"全部")) +
                  L" | " + Items({L"15 mm", L"20 mm", L"25 mm", L"32 mm"}, L"32 mm"));
    EXPECT_EQ(RowTexts(table)[8], L"3 " + Items({mark(L"T型三通"), mark(L"接头")}, mark(L"T型三通")) +
                                      L" | '" + mark(L"全部") + L"' | ''");
}
