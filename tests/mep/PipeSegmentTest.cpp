/*
 * Drives pipe sizes and pipe segments through their public calls and checks the results, warnings
 * and undo steps. A size input first goes through the size factory, which refuses bad numbers, and
 * the segment then takes the finished size into a catalogue ordered by nominal diameter. The
 * fixture supplies the document, the scene builder and a shared warning list, which a test clears
 * where leftovers would blur its check. Model changes need the transaction that Start() opens;
 * without one the calls return false or null and warn.
 */
#include "MepTestSupport.h"

#include "rask/BuiltInCategoryUniIdentities.h"
#include "rask/IGenericElement.h"
#include "rask/StringUtil.h"
#include "rask/testing/DocumentComparison.h"
#include "rask/ICanvas.h"
#include "rask/IUiView.h"
#include "tolv/CommonDialogUtils.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <vector>

using meptest::kInf;
using meptest::kNaN;
using meptest::MepTest;
using rask::OwnerPtr;
using tolv::IMepCurveSegment;
using tolv::IMepSize;
using tolv::MepCurveSizeInput;

namespace {

// The arguments fill the input by position, so their order has to match its fields. Size(15, 16,
// 20) has nominal 15, inner 16, outer 20, no bend radius, no pressure and usage 1.
MepCurveSizeInput Size(double nominal, double inner, double outer, double bend = 0.0, double pressure = 0.0,
                       int usage = 1)
{
    return {nominal, inner, outer, bend, pressure, usage};
}

// Keeps the order of the catalogue instead of sorting, so a comparison with a list checks the
// order as well as the values.
std::vector<double> Nominals(const IMepCurveSegment* segment)
{
    std::vector<double> nominals;
    for (const OwnerPtr<IMepSize>& size : segment->GetMepSizes()) {
        nominals.push_back(size->GetNominalDiameter());
    }
    return nominals;
}

class PipeSegmentTest : public MepTest
{
protected:
    std::vector<rask::IElement*> Query() const
    {
        return tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
            Doc(), tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    }
    // Every size rule breaks on its own field; the warning names it.
    bool WarnedAboutSize() const { return WarnedAbout(L"管道尺寸无效"); }
};

} // namespace

// The refused rows vary one field of 15/16/20 at a time, so a refusal can be put down to that
// field. Diameters must exceed 0, while bend radius and pressure may be 0, and the inner may equal
// the outer (20 and 20) but not exceed it (21 and 20). The nominal is not held to the other two:
// 15 with an inner of 16 passes.
TEST_F(PipeSegmentTest, SizesAreMadeOnlyOfFiniteDiametersAboveZeroWithTheInnerWithinTheOuter)
{
    struct Case
    {
        const char* name;
        MepCurveSizeInput input;
        bool made;
    };
    const Case cases[] = {
        {"valid", Size(15, 16, 20, 30, 1.6, 1), true},
        {"inner equal to outer, kept but not offered", Size(15, 20, 20, 0, 0, 0), true},
        {"nominal 0", Size(0, 16, 20), false},
        {"negative inner", Size(15, -1, 20), false},
        {"NaN nominal", Size(kNaN, 16, 20), false},
        {"infinite outer", Size(15, 16, kInf), false},
        {"minus infinite inner", Size(15, -kInf, 20), false},
        {"inner above outer", Size(15, 21, 20), false},
        {"negative bend radius", Size(15, 16, 20, -1), false},
        {"NaN bend radius", Size(15, 16, 20, kNaN), false},
        {"infinite pressure", Size(15, 16, 20, 0, kInf), false},
        {"negative pressure", Size(15, 16, 20, 0, -0.5), false},
        {"usage 2", Size(15, 16, 20, 0, 0, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A message left by a refused row would make the next row appear to warn.
        m_warnings->Clear();
        const OwnerPtr<IMepSize> size = IMepSize::Create(c.input);
        EXPECT_EQ(static_cast<bool>(size), c.made);
        EXPECT_EQ(WarnedAboutSize(), !c.made);
        if (!size) {
            continue;
        }
        EXPECT_EQ(size->GetNominalDiameter(), c.input.nominalDiameter);
        EXPECT_EQ(size->GetInnerDiameter(), c.input.innerDiameter);
        EXPECT_EQ(size->GetOuterDiameter(), c.input.outerDiameter);
        EXPECT_EQ(size->GetMinimumBendRadius(), c.input.minimumBendRadius);
        EXPECT_EQ(size->GetPressureRating(), c.input.pressureRating);
        EXPECT_EQ(size->GetUsage(), c.input.usage);
        // A clone is an object of its own with the same values.
        const OwnerPtr<IMepSize> clone = size->Clone();
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.get(), size.get());
        EXPECT_EQ(clone->GetNominalDiameter(), size->GetNominalDiameter());
        EXPECT_EQ(clone->GetPressureRating(), size->GetPressureRating());
        EXPECT_EQ(clone->GetUsage(), size->GetUsage());
    }
}

TEST_F(PipeSegmentTest, TheCatalogueKeepsOneSizePerNominalWithinTheTolerance)
{
    struct Case
    {
        const char* name;
        bool add; // else remove
        double value;
        // Expected return value; it also decides whether a warning and an undo step are expected.
        bool done;
        std::vector<double> nominals;
    };
    const Case cases[] = {
        {"15.0004 is size 15", true, 15.0004, false, {15}},
        {"15.001 is at the tolerance", true, 15.001, false, {15}},
        {"15.002 is another size", true, 15.002, true, {15, 15.002}},
        {"below in order", true, 10, true, {10, 15}},
        {"NaN nominal", true, kNaN, false, {15}},
        {"removed through a near value", false, 15.0004, true, {}},
        {"not removed beyond the tolerance", false, 15.002, false, {15}},
        {"not removed for NaN", false, kNaN, false, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one document in which segment names are unique, so the row's name serves
        // as the segment's name.
        IMepCurveSegment* segment =
            m_scene->AddPipeSegment(rask::StringUtil::ToWString(c.name), 0.0015, L"", {Size(15, 16, 20)});
        ASSERT_NE(segment, nullptr);
        m_warnings->Clear();
        auto transaction = Start();
        if (c.add) {
            // An outer diameter 1 above the inner keeps a finite size valid, so the decision is
            // left to the catalogue. For NaN the factory already returns null and the segment is
            // handed an empty pointer.
            EXPECT_EQ(segment->AddMepSize(IMepSize::Create(Size(c.value, c.value, c.value + 1))), c.done);
        } else {
            EXPECT_EQ(segment->RemoveMepSize(c.value), c.done);
        }
        EXPECT_EQ(m_warnings->Messages().empty(), c.done);
        EXPECT_EQ(Nominals(segment), c.nominals);
        ASSERT_TRUE(transaction->Commit());
        // A commit after a refused change must leave no step for the user to undo.
        EXPECT_EQ(Doc()->GetUndoStepNames().size(), c.done ? 1u : 0u);
        m_scene->ClearUndoHistory();
    }
}

// AddMepSize may empty the pointer only when it succeeds. std::move by itself moves nothing, so
// after a refusal the caller still holds the size and can offer it again, as happens here with
// size 20.
TEST_F(PipeSegmentTest, ARefusedSizeStaysWithTheCaller)
{
    IMepCurveSegment* segment = m_scene->AddPipeSegment(L"钢管", 0.0015, L"", {Size(15, 16, 20)});
    ASSERT_NE(segment, nullptr);
    // Outside a transaction, and as a duplicate inside one.
    OwnerPtr<IMepSize> size = IMepSize::Create(Size(20, 21, 25));
    EXPECT_FALSE(segment->AddMepSize(std::move(size)));
    ASSERT_TRUE(size);
    EXPECT_TRUE(m_warnings->Contains(L"在事务之外修改模型元素被拒绝"));
    EXPECT_FALSE(segment->RemoveMepSize(15));
    // Same nominal as the stored 15 but other inner and outer diameters: the nominal alone decides
    // what is a duplicate.
    OwnerPtr<IMepSize> duplicate = IMepSize::Create(Size(15, 15, 19));
    auto transaction = Start();
    EXPECT_FALSE(segment->AddMepSize(OwnerPtr<IMepSize>()));
    EXPECT_FALSE(segment->AddMepSize(std::move(duplicate)));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->GetOuterDiameter(), 19.0);
    EXPECT_TRUE(segment->AddMepSize(std::move(size)));
    EXPECT_FALSE(size);
    EXPECT_EQ(Nominals(segment), (std::vector<double>{15, 20}));
}

// The shown text carries fewer digits than the stored value. 15.0000004 becomes 15.000000, is
// parsed back as 15, and is still found because the difference of 0.0000004 is far below the
// catalogue's tolerance.
TEST_F(PipeSegmentTest, ASizeIsRemovedThroughTheSixDecimalsItIsShownWith)
{
    IMepCurveSegment* segment = m_scene->AddPipeSegment(L"钢管", 0.0015, L"", {Size(15.0000004, 16, 20)});
    ASSERT_NE(segment, nullptr);
    const std::wstring shown =
        rask::StringUtil::FormatWString(L"%f", segment->GetMepSizes()[0]->GetNominalDiameter()) + L" mm";
    // Confirms that the text has lost the last digit; otherwise the removal would match exactly
    // and prove nothing.
    ASSERT_EQ(shown, L"15.000000 mm");
    auto transaction = Start();
    EXPECT_TRUE(
        segment->RemoveMepSize(tolv::CommonDialogUtils::GetNumberFromInput(QString::fromStdWString(shown))));
    EXPECT_TRUE(segment->GetMepSizes().empty());
}

TEST_F(PipeSegmentTest, SegmentsAreMadeWithAUniqueNameAFiniteRoughnessAndSizesInOrder)
{
    ASSERT_NE(m_scene->AddPipeSegment(L"钢管", 0.0015), nullptr);
    struct Case
    {
        const char* name;
        std::wstring segmentName;
        double roughness;
        std::vector<MepCurveSizeInput> sizes;
        bool made;
        std::wstring warning;
    };
    // The two sizes of the last row are valid one by one but 0.0004 apart. The refusal comes from
    // comparing them with each other, and it stops the whole segment, not just the second size.
    const Case cases[] = {
        {"valid, sizes sorted", L"铜管", 0.0, {Size(50, 51, 57), Size(15, 16, 20)}, true, L""},
        {"a name with a blank after it is another name", L"钢管 ", 0.1, {}, true, L""},
        {"empty name", L"", 0.1, {}, false, L"管段名称不能为空"},
        {"name of another segment", L"钢管", 0.1, {}, false, L"已有同名管段：钢管"},
        {"negative roughness", L"甲", -0.1, {}, false, L"管段粗糙度不能小于0"},
        {"NaN roughness", L"甲", kNaN, {}, false, L"数值不是有限数，被拒绝：管段粗糙度"},
        {"infinite roughness", L"甲", kInf, {}, false, L"数值不是有限数，被拒绝：管段粗糙度"},
        {"minus infinite roughness", L"甲", -kInf, {}, false, L"数值不是有限数，被拒绝：管段粗糙度"},
        {"a size the catalogue refuses", L"甲", 0.1, {Size(15, 21, 20)}, false, L"管道尺寸无效"},
        {"two sizes within the tolerance",
         L"甲",
         0.1,
         {Size(15, 16, 20), Size(15.0004, 16, 20)},
         false,
         L"公称直径相同"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        // Taken per row, because the segments that are made get committed and stay in the
        // document.
        const std::size_t before = Query().size();
        auto transaction = Start();
        IMepCurveSegment* segment =
            IMepCurveSegment::Create({Doc(), c.segmentName, L"说明", c.roughness, c.sizes});
        EXPECT_EQ(segment != nullptr, c.made);
        // Counted while the transaction is still open: a refused creation must not leave an
        // element for the rollback to remove.
        EXPECT_EQ(Query().size(), before + (c.made ? 1 : 0));
        if (!c.made) {
            EXPECT_TRUE(WarnedAbout(c.warning)) << rask::StringUtil::ToString(c.warning);
            continue;
        }
        EXPECT_TRUE(m_warnings->Messages().empty());
        EXPECT_EQ(segment->GetSegmentName(), c.segmentName);
        EXPECT_EQ(segment->GetName(), c.segmentName);
        EXPECT_EQ(segment->GetBasicInformation()->GetName(), c.segmentName);
        EXPECT_EQ(segment->GetBasicInformation()->GetCategoryUid(),
                  tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
        EXPECT_EQ(segment->GetDescription(), L"说明");
        EXPECT_EQ(segment->GetRoughness(), c.roughness);
        std::vector<double> sorted;
        for (const MepCurveSizeInput& size : c.sizes) {
            sorted.push_back(size.nominalDiameter);
        }
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Nominals(segment), sorted);
        ASSERT_TRUE(transaction->Commit());
    }
    // No document, and outside a transaction.
    EXPECT_EQ(IMepCurveSegment::Create({nullptr, L"乙", L"", 0.0, {}}), nullptr);
    EXPECT_EQ(IMepCurveSegment::Create({Doc(), L"乙", L"", 0.0, {}}), nullptr);
    EXPECT_TRUE(m_warnings->Contains(L"在事务之外创建模型元素被拒绝"));
}

TEST_F(PipeSegmentTest, RenameRoughnessAndDescriptionKeepTheRules)
{
    IMepCurveSegment* steel = m_scene->AddPipeSegment(L"钢管", 0.0015, L"旧");
    ASSERT_NE(m_scene->AddPipeSegment(L"铜管", 0.001), nullptr);
    ASSERT_NE(steel, nullptr);
    auto transaction = Start();
    rask::IElementBasicInformation* info = steel->GetBasicInformation();
    EXPECT_FALSE(info->SetName(L"铜管"));
    EXPECT_TRUE(m_warnings->Contains(L"已有同名管段：铜管"));
    EXPECT_FALSE(info->SetName(L""));
    EXPECT_EQ(steel->GetSegmentName(), L"钢管");
    // Setting the name it already has succeeds, so the uniqueness check must not count the segment
    // itself.
    EXPECT_TRUE(info->SetName(L"钢管"));
    EXPECT_TRUE(info->SetName(L"不锈钢管"));
    EXPECT_EQ(steel->GetSegmentName(), L"不锈钢管");
    EXPECT_EQ(steel->GetName(), L"不锈钢管");

    // NaN is not less than 0 by comparison, so a range check alone would let it through;
    // finiteness needs a check of its own.
    for (double refused : {-0.0001, kNaN, kInf, -kInf}) {
        EXPECT_FALSE(steel->SetRoughness(refused));
        EXPECT_EQ(steel->GetRoughness(), 0.0015);
    }
    EXPECT_TRUE(steel->SetRoughness(0.0));
    EXPECT_EQ(steel->GetRoughness(), 0.0);
    EXPECT_TRUE(steel->SetDescription(L""));
    // Percent signs must come back verbatim, so the description may not be used as a format string
    // on the way.
    EXPECT_TRUE(steel->SetDescription(L"%s %n 说明"));
    EXPECT_EQ(steel->GetDescription(), L"%s %n 说明");
    ASSERT_TRUE(transaction->Commit());

    m_warnings->Clear();
    EXPECT_FALSE(steel->SetRoughness(0.5));
    EXPECT_FALSE(steel->SetDescription(L"外"));
    EXPECT_FALSE(info->SetName(L"外"));
    EXPECT_EQ(m_warnings->Count(L"在事务之外修改模型元素被拒绝"), 3);
    EXPECT_EQ(steel->GetRoughness(), 0.0);
}

// A segment has no geometry, yet code that handles MEP elements in general will meet it. These
// checks fix what such code gets: null graphics, zero connectors and a null connector for index 0.
TEST_F(PipeSegmentTest, ASegmentIsAnMepElementWithoutShapeOrConnectors)
{
    IMepCurveSegment* segment = m_scene->AddPipeSegment(L"钢管", 0.0015, L"", {Size(15, 16, 20)});
    ASSERT_NE(segment, nullptr);
    m_scene->AddPipe(rask::Vector3d(0, 0, 0), rask::Vector3d(1000, 0, 0));
    EXPECT_EQ(segment->GetGraphicsElementShape(), nullptr);
    EXPECT_EQ(segment->GetElementModelShape()->GetGraphicsElementShape(), nullptr);
    EXPECT_EQ(segment->GetConnectorManager()->GetConnectorCount(), 0);
    EXPECT_EQ(segment->GetConnectorManager()->GetConnector(0), nullptr);
    EXPECT_EQ(tolv::IMepElement::Cast(segment), segment);
    // The walks over MEP elements take it: the description, drawing and regeneration.
    EXPECT_NE(meptest::DescribeMep(Doc()).find("#" + std::to_string(segment->GetElementId().AsInt64())),
              std::string::npos);
    Doc()->GetRegenerator()->RegenerateDocument();
    rask::ICanvas* canvas = m_scene->GetView()->GetCanvas();
    canvas->RebuildScene();
    canvas->Refresh();
    EXPECT_FALSE(canvas->GetDisplayedImage().isNull());

    // Deleted like any model element.
    auto transaction = Start();
    EXPECT_TRUE(Doc()->DeleteElement(segment->GetElementId()));
    EXPECT_TRUE(Query().empty());
}

TEST_F(PipeSegmentTest, TheQueryGivesTheCategorysElementsInCreationOrderAndTheConverterOnlySegments)
{
    // The variable called second is created first, so the expected list of second, first shows
    // that creation order counts.
    IMepCurveSegment* second = m_scene->AddPipeSegment(L"乙", 0.0);
    IMepCurveSegment* first = m_scene->AddPipeSegment(L"甲", 0.0);
    // Has the segment category without being a segment: the query returns it and the converter
    // answers null.
    rask::IGenericElement* generic =
        m_scene->AddElement(L"丙", tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    m_scene->AddElement(L"管道外", rask::BuiltInCategoryUniIdentities::BICU_GENERIC_MODEL);
    // A transient element can be made although this test opens no transaction, and it stays out of
    // the query despite its category.
    ASSERT_NE(rask::IGenericElement::Create(Doc(), L"临时",
                                            tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT,
                                            rask::ElementCreationOptions::Transient),
              nullptr);

    const std::vector<rask::IElement*> found = Query();
    ASSERT_EQ(found, (std::vector<rask::IElement*>{second, first, generic}));
    EXPECT_EQ(tolv::TolvAndRaskElementConverter::ToMepCurveSegment(found[0]), second);
    EXPECT_EQ(tolv::TolvAndRaskElementConverter::ToMepCurveSegment(found[1]), first);
    EXPECT_EQ(tolv::TolvAndRaskElementConverter::ToMepCurveSegment(generic), nullptr);
    EXPECT_EQ(tolv::TolvAndRaskElementConverter::ToMepCurveSegment(nullptr), nullptr);
    EXPECT_TRUE(tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
                    nullptr, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT)
                    .empty());
}
