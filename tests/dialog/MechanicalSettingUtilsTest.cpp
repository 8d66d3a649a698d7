/*
 * Checks the static operations of MechanicalSettingUtils on pipe segments, their sizes and the
 * document's slopes, judging each call by its result and by the warnings it leaves in the
 * recorder. Warnings fall into two groups: those raised under the class's own name, which
 * ClassWarnings filters out, and those of the host beneath it. The fixture supplies the document,
 * the segments A and B and the recorder. Tests in which the class is to change the document start
 * a transaction first; the last test shows what happens without one.
 */
#include "Dialog/MechanicalSettingUtils.h"
#include "DialogTestSupport.h"
#include "tolv/IPipeSettings.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using tolv::IMepCurveSegment;
using tolv::MechanicalSettingUtils;
using tolv::MepDoubleCompare;

namespace {

// The trailing colons keep a class whose name merely begins the same way from matching.
// ClassWarnings cuts off exactly this length, so what remains is the bare method name.
const std::wstring kClass = L"tolv::MechanicalSettingUtils::";

// Renders each message of the class under test as "Method: text", in recorded order. Messages of
// the host are dropped, so an empty result does not mean that nothing was recorded; tests that
// care look at Messages() as well.
std::vector<std::wstring> ClassWarnings(const rask::testing::DebugWarningRecorder& recorder)
{
    std::vector<std::wstring> texts;
    for (const rask::DebugMessageMgr::Message& message : recorder.Messages()) {
        // A function name shorter than the prefix, even an empty one, compares unequal here, so
        // substr below never starts past the end.
        if (message.function.compare(0, kClass.size(), kClass) == 0) {
            texts.push_back(message.function.substr(kClass.size()) + L": " + message.text);
        }
    }
    return texts;
}

// Counts through the category lookup instead of GetAllPipeSegments, so the number does not depend
// on the class under test. Equal counts around a failed creation show that no half-made segment
// stayed in the document.
std::size_t SegmentCount(const rask::IDocument* document)
{
    return tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
               document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT)
        .size();
}

// Description and roughness are fixed because the copying test reads them back from the new
// segment. With the default of no sizes, whatever sizes the new segment has must come from the
// source; the overlap test passes its own to force a collision.
tolv::MepCurveSegmentInput SegmentInput(rask::IDocument* document, const std::wstring& name,
                                        const std::vector<tolv::MepCurveSizeInput>& sizes = {})
{
    tolv::MepCurveSegmentInput input;
    input.document = document;
    input.name = name;
    input.description = L"复制";
    input.roughness = 0.1;
    input.sizes = sizes;
    return input;
}

} // namespace

using MechanicalSettingUtilsTest = PipingDialogTest;

// The table takes a null document first and then a component document, which exists but has no
// pipe settings. GetAllPipeSegments has no row for the second kind, because a document without
// segments is a success for it, as checked after the loop.
TEST_F(MechanicalSettingUtilsTest, AMissingDocumentOrSettingsGivesFalseWithTheOperationsWarning)
{
    rask::IDocument* family = OpenComponentDocument();
    ASSERT_NE(family, nullptr);

    std::vector<IMepCurveSegment*> segments;
    // The tolerance 1.0 is a marker. A failing GetPipeSettingsSlopes must leave the caller's
    // comparator alone, whereas a successful one replaces it.
    std::set<double, MepDoubleCompare> slopes{MepDoubleCompare(1.0)};
    struct Case
    {
        rask::IDocument* document;
        std::function<bool(rask::IDocument*)> call;
        std::wstring warning;
    };
    const Case cases[] = {
        {nullptr, [&](rask::IDocument* d) { return MechanicalSettingUtils::GetAllPipeSegments(d, segments); },
         L"GetAllPipeSegments: pDocument为空"},
        {nullptr,
         [&](rask::IDocument* d) { return MechanicalSettingUtils::GetPipeSettingsSlopes(d, slopes); },
         L"GetPipeSettingsSlopes: pDocument为空"},
        {nullptr, [](rask::IDocument* d) { return MechanicalSettingUtils::AddNewPipeSlope(d, 0.03); },
         L"AddNewPipeSlope: pDocument为空"},
        {nullptr, [](rask::IDocument* d) { return MechanicalSettingUtils::DeletePipeSlope(d, 0.01); },
         L"DeletePipeSlope: pDocument为空"},
        {family, [&](rask::IDocument* d) { return MechanicalSettingUtils::GetPipeSettingsSlopes(d, slopes); },
         L"GetPipeSettingsSlopes: pPipeSettings为空"},
        {family, [](rask::IDocument* d) { return MechanicalSettingUtils::AddNewPipeSlope(d, 0.03); },
         L"AddNewPipeSlope: pPipeSettings为空"},
        {family, [](rask::IDocument* d) { return MechanicalSettingUtils::DeletePipeSlope(d, 0.01); },
         L"DeletePipeSlope: pPipeSettings为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rask::StringUtil::ToString(c.warning));
        // Without this the warnings of earlier rows would pile up, and the comparison with a
        // single expected text would fail from the second row on.
        m_warnings->Clear();
        EXPECT_FALSE(c.call(c.document));
        EXPECT_EQ(ClassWarnings(*m_warnings), std::vector<std::wstring>{c.warning});
    }
    EXPECT_TRUE(segments.empty());
    EXPECT_TRUE(slopes.empty());
    EXPECT_EQ(slopes.key_comp().GetTolerance(), 1.0);

    // A component document has no segments: true, and the vector is left as it was.
    m_warnings->Clear();
    EXPECT_TRUE(MechanicalSettingUtils::GetAllPipeSegments(family, segments));
    EXPECT_TRUE(segments.empty());
    EXPECT_TRUE(m_warnings->Messages().empty());
}

TEST_F(MechanicalSettingUtilsTest, SegmentsAreAppendedInCreationOrderAndOtherElementsOfTheCategorySkipped)
{
    // An element of the right category that is no pipe segment. It is made before C, so finding C
    // in the result shows that the search goes on after skipping it.
    m_scene->AddElement(L"假管段", tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    IMepCurveSegment* c = m_scene->AddPipeSegment(L"C", 0.0);
    m_warnings->Clear();

    // B is put in beforehand to tell appending from replacing. The first B in the expected list is
    // this one and the second is the one found in the document, so duplicates are not removed
    // either.
    std::vector<IMepCurveSegment*> segments{m_segmentB};
    ASSERT_TRUE(MechanicalSettingUtils::GetAllPipeSegments(m_document, segments));
    EXPECT_EQ(segments, (std::vector<IMepCurveSegment*>{m_segmentB, m_segmentA, m_segmentB, c}));
    EXPECT_EQ(ClassWarnings(*m_warnings),
              std::vector<std::wstring>{L"GetAllPipeSegments: pItemPipeSegment为空"});
}

TEST_F(MechanicalSettingUtilsTest, SlopesReplaceTheSetsContentAndComparator)
{
    // Neither the tolerance 1e-3 nor the element 5.0 belongs to the settings, and both must be
    // gone after the call. A set's comparator cannot be changed in place, so the call has to
    // replace the whole set.
    std::set<double, MepDoubleCompare> slopes{MepDoubleCompare(1e-3)};
    slopes.insert(5.0);
    ASSERT_TRUE(MechanicalSettingUtils::GetPipeSettingsSlopes(m_document, slopes));
    EXPECT_EQ(std::vector<double>(slopes.begin(), slopes.end()), (std::vector<double>{0.005, 0.01, 0.02}));
    EXPECT_EQ(slopes.key_comp().GetTolerance(), tolv::IPipeSettings::SLOPE_TOLERANCE);
    // The settings' tolerance: 0.0105 is a slope of its own.
    slopes.insert(0.0105);
    // 0.0105 is 0.0005 away from 0.01. Had the old tolerance of 1e-3 survived, the insert would
    // have been taken for a duplicate and the size would still be 3.
    EXPECT_EQ(slopes.size(), 4u);
}

TEST_F(MechanicalSettingUtilsTest, ANewSegmentGetsDistinctCopiesOfTheSourcesSizesInOrder)
{
    IMepCurveSegment* five = m_scene->AddPipeSegment(
        L"五", 0.0, L"",
        {dialogtest::Size(10, 11, 14), dialogtest::Size(15, 16, 20), dialogtest::Size(20, 21, 25),
         dialogtest::Size(25, 26, 32), dialogtest::Size(32, 34, 40)});
    IMepCurveSegment* empty = m_scene->AddPipeSegment(L"空", 0.0);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(empty, nullptr);
    const std::vector<double> fiveNominals = dialogtest::Nominals(five);
    // The addresses of the source's size objects are kept so that the loop below can show two
    // things: the copy holds other objects, and the source still holds its own, so the sizes were
    // neither shared nor moved.
    std::vector<const tolv::IMepSize*> sourceSizes;
    for (const auto& size : five->GetMepSizes()) {
        sourceSizes.push_back(size.Get());
    }
    StartTransaction();
    m_warnings->Clear();

    IMepCurveSegment* copy = MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(
        SegmentInput(m_document, L"五复制"), five);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSegmentName(), L"五复制");
    EXPECT_EQ(copy->GetDescription(), L"复制");
    EXPECT_EQ(copy->GetRoughness(), 0.1);
    // Asserted, not just expected, because the loop below indexes the copy's sizes by the source's
    // count and would read past the end of a shorter list.
    ASSERT_EQ(dialogtest::Nominals(copy), fiveNominals);
    for (std::size_t i = 0; i < sourceSizes.size(); ++i) {
        const tolv::IMepSize* clone = copy->GetMepSizes()[i].Get();
        EXPECT_NE(clone, sourceSizes[i]);
        EXPECT_EQ(clone->GetInnerDiameter(), sourceSizes[i]->GetInnerDiameter());
        EXPECT_EQ(clone->GetOuterDiameter(), sourceSizes[i]->GetOuterDiameter());
        EXPECT_EQ(five->GetMepSizes()[i].Get(), sourceSizes[i]);
    }
    EXPECT_EQ(dialogtest::Nominals(five), fiveNominals);

    // A source without sizes is valid input: the segment is created with none and the class warns
    // of nothing. A null source, tried next, is an error.
    IMepCurveSegment* none = MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(
        SegmentInput(m_document, L"空复制"), empty);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetMepSizes().empty());
    EXPECT_TRUE(ClassWarnings(*m_warnings).empty());

    const std::size_t count = SegmentCount(m_document);
    EXPECT_EQ(MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(
                  SegmentInput(m_document, L"无源"), nullptr),
              nullptr);
    EXPECT_EQ(SegmentCount(m_document), count);
    EXPECT_EQ(ClassWarnings(*m_warnings),
              std::vector<std::wstring>{L"CreatePipeSegmentByInputAndOtherMepSize: pPipeSegment为空"});

    m_warnings->Clear();
    // The name A is already taken, so the creation itself fails although the source is good. The
    // warning therefore names pNewPipeSegment, not pPipeSegment as for the null source.
    EXPECT_EQ(
        MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(SegmentInput(m_document, L"A"), five),
        nullptr);
    EXPECT_EQ(SegmentCount(m_document), count);
    EXPECT_EQ(ClassWarnings(*m_warnings),
              std::vector<std::wstring>{L"CreatePipeSegmentByInputAndOtherMepSize: pNewPipeSegment为空"});
}

TEST_F(MechanicalSettingUtilsTest, CopiesTheNewSegmentRefusesAreFreedAndTheSegmentIsStillReturned)
{
    StartTransaction();
    m_warnings->Clear();
    // B holds 20 and 25; the input brings 25 and 40 of its own, so the copy of 25 is refused.
    IMepCurveSegment* copy = MechanicalSettingUtils::CreatePipeSegmentByInputAndOtherMepSize(
        SegmentInput(m_document, L"重叠", {dialogtest::Size(25, 27, 30), dialogtest::Size(40, 41, 45)}),
        m_segmentB);
    ASSERT_NE(copy, nullptr);
    // B's 20 lands before the input's 25 and 40, since sizes are kept by nominal and not by time
    // of adding. B's own 25 has the inner diameter 26, so the 27 checked next can only be the
    // input's.
    EXPECT_EQ(dialogtest::Nominals(copy), (std::vector<double>{20, 25, 40}));
    // The input's own 25 stayed.
    EXPECT_EQ(copy->GetMepSizes()[1]->GetInnerDiameter(), 27.0);
    // One refused copy does not make the operation fail. The host tells of it, which is why the
    // recorder is not empty while the class's own list is.
    EXPECT_TRUE(ClassWarnings(*m_warnings).empty());
    EXPECT_FALSE(m_warnings->Messages().empty());
}

// The rows share one document and build on each other, and the checks after the loop add up their
// effects, so a row that is added, dropped or moved may change the expected totals.
TEST_F(MechanicalSettingUtilsTest, RefusedAddsGiveFalseWithTheHostsWarningsOnly)
{
    StartTransaction();
    struct Case
    {
        const char* name;
        std::function<bool()> call;
        bool result;
        // Stays empty where the host itself refuses and warns. It is filled where the class meets
        // a null before it can ask the host: a size that could not be made, or no segment.
        std::vector<std::wstring> classWarnings;
    };
    const Case cases[] = {
        {"new slope", [&] { return MechanicalSettingUtils::AddNewPipeSlope(m_document, 0.03); }, true, {}},
        {"tolerant duplicate slope",
         [&] { return MechanicalSettingUtils::AddNewPipeSlope(m_document, 0.0100000005); },
         false,
         {}},
        {"slope 0", [&] { return MechanicalSettingUtils::AddNewPipeSlope(m_document, 0.0); }, false, {}},
        {"deleted slope",
         [&] { return MechanicalSettingUtils::DeletePipeSlope(m_document, 0.005); },
         true,
         {}},
        {"slope not there",
         [&] { return MechanicalSettingUtils::DeletePipeSlope(m_document, 0.5); },
         false,
         {}},
        {"new size",
         [&] {
             return MechanicalSettingUtils::AddNewMepSizeToPipeSegment(dialogtest::Size(32, 34, 40),
                                                                       m_segmentA);
         },
         true,
         {}},
        {"duplicate nominal",
         [&] {
             // 15.0004 differs from A's 15 by 0.0004, close enough to count as the same nominal.
             return MechanicalSettingUtils::AddNewMepSizeToPipeSegment(dialogtest::Size(15.0004, 16, 20),
                                                                       m_segmentA);
         },
         false,
         {}},
        {"size not made",
         [&] {
             // The inner diameter 60 is larger than the outer 55, so no size object comes out of
             // this input and the segment is never asked.
             return MechanicalSettingUtils::AddNewMepSizeToPipeSegment(dialogtest::Size(50, 60, 55),
                                                                       m_segmentA);
         },
         false,
         {L"AddNewMepSizeToPipeSegment: opNewMepSize为空"}},
        {"no segment",
         [&] {
             return MechanicalSettingUtils::AddNewMepSizeToPipeSegment(dialogtest::Size(50, 52, 55), nullptr);
         },
         false,
         {L"AddNewMepSizeToPipeSegment: pPipeSegment为空"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_warnings->Clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(ClassWarnings(*m_warnings), c.classWarnings);
        // A refusal is told by the host or by this class, never silently.
        EXPECT_EQ(m_warnings->Messages().empty(), c.result);
    }
    // A had 15 and gained 32. The slopes began as 0.005, 0.01 and 0.02, gained 0.03 and lost
    // 0.005; the refused rows left no trace.
    EXPECT_EQ(dialogtest::Nominals(m_segmentA), (std::vector<double>{15, 32}));
    std::set<double, MepDoubleCompare> slopes{MepDoubleCompare(0.0)};
    ASSERT_TRUE(MechanicalSettingUtils::GetPipeSettingsSlopes(m_document, slopes));
    EXPECT_EQ(std::vector<double>(slopes.begin(), slopes.end()), (std::vector<double>{0.01, 0.02, 0.03}));
}

// Both calls use values that are accepted inside a transaction, so the missing transaction is the
// one reason for their failure. The operations do not open one of their own: that is left to the
// caller, and the document is still outside a transaction afterwards.
TEST_F(MechanicalSettingUtilsTest, NothingChangesOutsideTheCallersTransaction)
{
    EXPECT_FALSE(MechanicalSettingUtils::AddNewPipeSlope(m_document, 0.03));
    EXPECT_FALSE(
        MechanicalSettingUtils::AddNewMepSizeToPipeSegment(dialogtest::Size(32, 34, 40), m_segmentA));
    EXPECT_FALSE(m_document->IsInTransaction());
    EXPECT_TRUE(ClassWarnings(*m_warnings).empty());
    EXPECT_EQ(dialogtest::Nominals(m_segmentA), std::vector<double>{15});
    EXPECT_EQ(tolv::IPipeSettings::GetPipeSettings(m_document)->GetSlopes().size(), 3u);
}
