/*
 * Drives progress bars through start, value changes, finish and release, and compares their state
 * with the events a recorder hears. The manager knows a bar from its start until it is released or
 * destroyed, and releasing a running bar finishes it first. A bar started with a task runs it
 * inside the start call, while one started without a task runs until it is finished explicitly.
 * Calls from a thread other than the bar's own change nothing and leave a warning.
 */
#include "HostTest.h"

#include "pelk/PelkProgressBar.h"
#include "rask/IProgressReporterManager.h"
#include "rask/testing/ProgressRecorder.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using pelk::PelkProgressBar;
using rask::IProgressReporterManager;
using rask::ProgressState;

namespace {

class ProgressTest : public HostTest
{
protected:
    // Compares addresses only and never follows the pointer, so it may also be asked about a bar
    // that is already destroyed.
    static bool IsKnown(const rask::IProgressReporter* bar)
    {
        const auto known = IProgressReporterManager::Get()->GetProgressReporters();
        return std::find(known.begin(), known.end(), bar) != known.end();
    }

    rask::testing::ProgressRecorder m_recorder;
};

TEST_F(ProgressTest, ARunRecordsEveryEventInOrderAndKeepsTheLastValue)
{
    {
        // The inner block destroys the bar before the events are compared; otherwise the closing
        // "destroyed" would be absent from the list.
        PelkProgressBar bar(true, 0, 3, L"");
        bar.start({});
        EXPECT_TRUE(IsKnown(&bar));
        bar.setProgressBarText(L"Load ID=A1");
        bar.setValue(1);
        bar.setValue(2);
        bar.finish();
        // Finishing early does not move the value to the maximum: it stays at 2 of 3, which is
        // also what the finished event reports.
        EXPECT_EQ(bar.GetValue(), 2);
        EXPECT_EQ(bar.GetState(), ProgressState::Finished);
        EXPECT_TRUE(IProgressReporterManager::Get()->ReleaseProgressReporter(&bar));
        EXPECT_FALSE(IsKnown(&bar));
    }
    EXPECT_EQ(m_recorder.Texts(), (std::vector<std::wstring>{L"created 0..3 ", L"started", L"text Load ID=A1",
                                                             L"value 1", L"value 2", L"finished 2/3",
                                                             L"released 2/3 Load ID=A1", L"destroyed"}));
}

TEST_F(ProgressTest, ValuesAreClampedToTheRangeAndAMaximumBelowTheMinimumIsRaised)
{
    // The minimum wins: a range of 5 to 2 becomes 5 to 5.
    PelkProgressBar bar(false, 5, 2, L"x");
    EXPECT_EQ(bar.GetMinimum(), 5);
    EXPECT_EQ(bar.GetMaximum(), 5);
    PelkProgressBar wide(true, 0, 10, L"");
    wide.start({});
    const struct
    {
        int set;
        int shown;
    } cases[] = {{-3, 0}, {4, 4}, {11, 10}, {10, 10}};
    for (const auto& c : cases) {
        wide.setValue(c.set);
        EXPECT_EQ(wide.GetValue(), c.shown) << c.set;
    }
}

TEST_F(ProgressTest, ReleaseRefusesNullAndUnknownBarsAndFinishesARunningOne)
{
    IProgressReporterManager* manager = IProgressReporterManager::Get();
    EXPECT_FALSE(manager->ReleaseProgressReporter(nullptr));
    PelkProgressBar neverStarted(true, 0, 1, L"");
    // Being constructed is not enough: the manager learns of a bar when it starts.
    EXPECT_FALSE(manager->ReleaseProgressReporter(&neverStarted));

    PelkProgressBar running(true, 0, 4, L"");
    running.start({});
    running.setValue(3);
    m_recorder.Clear();
    EXPECT_TRUE(manager->ReleaseProgressReporter(&running));
    EXPECT_EQ(running.GetState(), ProgressState::Finished);
    EXPECT_EQ(running.GetValue(), 3);
    // The order matters: the finished event comes before the released one, and both still carry
    // the value 3.
    EXPECT_EQ(m_recorder.Texts(), (std::vector<std::wstring>{L"finished 3/4", L"released 3/4 "}));
    EXPECT_FALSE(manager->ReleaseProgressReporter(&running)) << "released twice";
}

TEST_F(ProgressTest, ABarDestroyedWithoutReleaseRemovesItself)
{
    const rask::IProgressReporter* gone = nullptr;
    {
        auto bar = std::make_unique<PelkProgressBar>(true, 0, 2, L"");
        bar->start({});
        gone = bar.get();
        EXPECT_TRUE(IsKnown(gone));
    }
    EXPECT_FALSE(IsKnown(gone));
    EXPECT_EQ(m_recorder.Texts().back(), L"destroyed");
}

TEST_F(ProgressTest, ATaskRunsAtOnceAndTheBarFinishesWhenItReturnsOrThrows)
{
    PelkProgressBar bar(true, 0, 2, L"");
    std::vector<ProgressState> during;
    bar.start([&]() {
        // Records the state from inside the task. An entry present right after start returns shows
        // that the task ran within that call.
        during.push_back(bar.GetState());
        bar.setValue(1);
    });
    EXPECT_EQ(during, std::vector<ProgressState>{ProgressState::Running});
    EXPECT_EQ(bar.GetState(), ProgressState::Finished);
    EXPECT_EQ(bar.GetValue(), 1);

    // The finished bar is started a second time. The exception passes through start to the caller,
    // and the bar still ends as finished.
    EXPECT_THROW(bar.start([]() { throw std::runtime_error("task failed"); }), std::runtime_error);
    EXPECT_EQ(bar.GetState(), ProgressState::Finished);
}

TEST_F(ProgressTest, CallsFromAnotherThreadAreIgnoredWithAWarning)
{
    PelkProgressBar bar(true, 0, 10, L"before");
    bar.start({});
    bar.setValue(2);
    m_recorder.Clear();
    // Begins as true, so the false checked below can only come from the refused call.
    bool released = true;
    std::thread other([&]() {
        bar.setValue(7);
        bar.setProgressBarText(L"after");
        bar.finish();
        released = IProgressReporterManager::Get()->ReleaseProgressReporter(&bar);
    });
    other.join();
    EXPECT_EQ(bar.GetValue(), 2);
    EXPECT_EQ(bar.GetText(), L"before");
    EXPECT_EQ(bar.GetState(), ProgressState::Running);
    EXPECT_FALSE(released);
    EXPECT_TRUE(IsKnown(&bar));
    EXPECT_TRUE(m_recorder.Events().empty());
    // One warning for each of the four calls made on the other thread, the release included.
    EXPECT_EQ(m_warnings->Messages().size(), 4u);
}

} // namespace
