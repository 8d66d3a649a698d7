/*
 * Runs short journals, given as lists of lines, through a JournalRunner and checks how piping
 * steps on segments, sizes, slopes and fitting families end. One test walks a table of journals
 * and compares outcome and error text, clearing the session between cases. The other saves, closes
 * and reopens a document within one journal and then reads the result back through the model's own
 * interfaces. Both go through the fixture's Run, which has to come before Error, since it makes
 * the runner whose error is read.
 */
#include "JournalRunner.h"

#include "HostTest.h"
#include "rask/IDocument.h"
#include "rask/IFamily.h"
#include "rask/IUiDocument.h"
#include "rask/IUiDocumentViewManager.h"
#include "rask/StringUtil.h"
#include "rask/testing/HostTestApi.h"
#include "tolv/IMepCurveSegment.h"
#include "tolv/IMepInstance.h"
#include "tolv/TolvAndRaskElementConverter.h"
#include "tolv/TolvCategoryUniIdentities.h"
#include "tolv/TolvDocumentUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = tolvhost::JournalRunner::Outcome;

// One journal and how it must end. BadJournal stands for a line that cannot be read, such as one
// with a missing word or a number that does not parse; Failed stands for a readable line that
// cannot be carried out, or an expectation that does not hold.
struct JournalCase
{
    const char* name;
    std::vector<std::wstring> lines;
    Outcome outcome;
    // Text that must occur somewhere in the runner's error; empty means the error must be empty
    // too.
    std::wstring error;
};

// Near duplicates are refused as well as equal values: nominal size 15.0004 after 15, and slope
// 0.0010000005 after 0.001, a difference of 5e-10. A family with two types raises the element
// count of a new document to 3.
const JournalCase kCases[] = {
    {"segments, sizes and slopes",
     {L"document new", L"segment add 钢管 0.0015", L"segment add \"PP R\" 0 \"热熔 连接\"",
      L"size add 钢管 15 16 20", L"size add \"PP R\" 20 16.2 20", L"slope add 0.01", L"slope add 0.005",
      L"expect slopes 2", L"expect elements 2 BICU_PIPE_SEGMENT", L"expect connections 0", L"expect undo 0"},
     Outcome::Passed,
     L""},
    {"segment without its roughness",
     {L"document new", L"segment add 钢管"},
     Outcome::BadJournal,
     L"line 2: usage: segment add NAME ROUGHNESS [DESCRIPTION]"},
    {"segment with a word too many",
     {L"document new", L"segment add 钢管 0 说明 多余"},
     Outcome::BadJournal,
     L"line 2: usage: segment add"},
    {"segment with a bad roughness",
     {L"document new", L"segment add 钢管 粗"},
     Outcome::BadJournal,
     L"line 2: bad roughness 粗"},
    {"segment the model refuses",
     {L"document new", L"segment add 钢管 -1"},
     Outcome::Failed,
     L"line 2: cannot add segment 钢管"},
    {"segment of a name taken",
     {L"document new", L"segment add 钢管 0", L"segment add 钢管 0"},
     Outcome::Failed,
     L"line 3: cannot add segment 钢管"},
    {"segment without a document", {L"segment add 钢管 0"}, Outcome::Failed, L"line 1: no document is open"},
    {"size with two diameters",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16"},
     Outcome::BadJournal,
     L"line 3: usage: size add SEGMENT NOMINAL INNER OUTER"},
    {"size with a bad diameter",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16 x"},
     Outcome::BadJournal,
     L"line 3: bad diameter x"},
    {"size of no segment",
     {L"document new", L"size add 铜管 15 16 20"},
     Outcome::Failed,
     L"line 2: no segment 铜管"},
    {"size the segment refuses",
     {L"document new", L"segment add 钢管 0", L"size add 钢管 15 16 20", L"size add 钢管 15.0004 16 20"},
     Outcome::Failed,
     L"line 4: cannot add size 15.0004 to segment 钢管"},
    {"slope without a value",
     {L"document new", L"slope add"},
     Outcome::BadJournal,
     L"line 2: usage: slope add VALUE"},
    {"slope with a bad value",
     {L"document new", L"slope add nan"},
     Outcome::BadJournal,
     L"line 2: bad slope nan"},
    {"slope the settings refuse",
     {L"document new", L"slope add 0.001", L"slope add 0.0010000005"},
     Outcome::Failed,
     L"line 3: cannot add slope 0.0010000005"},
    {"slope of 0", {L"document new", L"slope add 0"}, Outcome::Failed, L"line 2: cannot add slope 0"},
    {"slope without a verb",
     {L"document new", L"slope put 0.01"},
     Outcome::BadJournal,
     L"line 2: usage: slope add"},
    {"wrong slope count",
     {L"document new", L"slope add 0.01", L"expect slopes 2"},
     Outcome::Failed,
     L"line 3: expected slopes 2, found 1"},
    {"slope count with a word too many",
     {L"document new", L"expect slopes 1 2"},
     Outcome::BadJournal,
     L"line 2: usage: expect slopes VALUE"},
    {"fitting family of a part type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=tee 标准 加厚", L"expect elements 3"},
     Outcome::Passed,
     L""},
    {"unknown part type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=bend 标准"},
     Outcome::BadJournal,
     L"line 2: unknown part type part=bend"},
    {"part type without a type",
     {L"document new", L"family add 三通 BICU_PIPE_FITTING part=tee"},
     Outcome::BadJournal,
     L"line 2: usage: family add NAME CATEGORY [part=...] TYPE [TYPE...]"},
};

// Null when there is no current UI document, so the caller checks the result before use.
rask::IDocument* CurrentDocument()
{
    rask::IUiDocument* uiDocument = rask::IUiDocumentViewManager::Get()->GetCurrentUiDocument();
    return uiDocument ? uiDocument->GetDbDocument() : nullptr;
}

class PipingJournalTest : public HostTest
{
protected:
    // Makes a new runner for each call, so the error read afterwards belongs to that run alone.
    // The output stream is not cleared in between.
    Outcome Run(const std::vector<std::wstring>& lines)
    {
        m_runner = std::make_unique<tolvhost::JournalRunner>(m_out);
        return m_runner->RunLines(lines, TempPath());
    }
    std::wstring Error() const { return m_runner->GetError(); }

    // Declared before the runner, which is built on it: members are destroyed in reverse order, so
    // the stream outlives the runner.
    std::ostringstream m_out;
    std::unique_ptr<tolvhost::JournalRunner> m_runner;
};

} // namespace

TEST_F(PipingJournalTest, PipingStepsAndTheirUsageErrors)
{
    for (const JournalCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(Run(c.lines)), static_cast<int>(c.outcome));
        // find with an empty text succeeds at position 0 in any string, so an expected empty error
        // has to be compared for equality.
        if (c.error.empty()) {
            EXPECT_EQ(Error(), L"");
        } else {
            EXPECT_NE(Error().find(c.error), std::wstring::npos) << rask::StringUtil::ToString(Error());
        }
        // Drops what the case left open. The case without a document follows one that made a
        // document and must not find it.
        rask::testing::HostTestApi::ResetSession();
    }
}

TEST_F(PipingJournalTest, StepsBuildWhatTheySayAndItComesBackFromTheFile)
{
    // The description is quoted because it holds a space. The two expect lines run after the
    // reopening, so their counts are of what the file gave back.
    ASSERT_EQ(Run({L"document new 管道", L"segment add 钢管 0.0015 \"焊接 钢管\"", L"size add 钢管 20 21 25",
                   L"size add 钢管 15 16 20", L"slope add 0.02",
                   L"family add 弯头 BICU_PIPE_FITTING part=elbow 标准",
                   L"family add 四通 BICU_PIPE_FITTING part=cross 标准", L"document save 管道.vem",
                   L"document close", L"document open 管道.vem", L"expect slopes 1",
                   L"expect elements 1 BICU_PIPE_SEGMENT"}),
              Outcome::Passed)
        << rask::StringUtil::ToString(Error());
    rask::IDocument* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    const auto elements = tolv::TolvDocumentUtils::GetElementsByCategoryExceptFamilyAndTypeAndElementProxy(
        document, tolv::TolvCategoryUniIdentities::BICU_PIPE_SEGMENT);
    ASSERT_EQ(elements.size(), 1u);
    const tolv::IMepCurveSegment* segment = tolv::TolvAndRaskElementConverter::ToMepCurveSegment(elements[0]);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetSegmentName(), L"钢管");
    EXPECT_EQ(segment->GetDescription(), L"焊接 钢管");
    // Compared without tolerance: the number has to survive the file unchanged.
    EXPECT_EQ(segment->GetRoughness(), 0.0015);
    // The journal adds nominal 20 before 15, yet index 0 is 15 and index 1 is the size with outer
    // diameter 25, so the sizes come back by nominal diameter, not in the order of adding.
    ASSERT_EQ(segment->GetMepSizes().size(), 2u);
    EXPECT_EQ(segment->GetMepSizes()[0]->GetNominalDiameter(), 15.0);
    EXPECT_EQ(segment->GetMepSizes()[1]->GetOuterDiameter(), 25.0);
    EXPECT_EQ(segment->GetMepSizes()[1]->GetUsage(), 1);

    const rask::IFamily* elbow = rask::IFamily::GetFamilyByName(document, L"弯头");
    const rask::IFamily* cross = rask::IFamily::GetFamilyByName(document, L"四通");
    ASSERT_NE(elbow, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(tolv::TolvFamilyUtils::GetFittingPartType(elbow), tolv::FittingPartType::Elbow);
    EXPECT_EQ(tolv::TolvFamilyUtils::GetFittingPartType(cross), tolv::FittingPartType::Cross);
    // The journal names no connectors; their number follows from part=elbow and part=cross.
    EXPECT_EQ(elbow->GetConnectorDefinitions().size(), 2u);
    EXPECT_EQ(cross->GetConnectorDefinitions().size(), 4u);
}
