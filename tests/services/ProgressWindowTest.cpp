/*
 * Checks that the main window's status bar follows a running progress bar without the event loop
 * being turned. An event filter on the status bar's widget notes its value at each paint, so the
 * test can tell a value that was merely set from one that was painted. The bar is then finished
 * and released to see the widgets hidden.
 */
#include "HostTest.h"
#include "MainWindow.h"

#include "pelk/PelkProgressBar.h"
#include "rask/IProgressReporterManager.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include <vector>

namespace {

// The values a widget showed when it was painted.
class PaintedValues : public QObject
{
public:
    explicit PaintedValues(QProgressBar* bar) : m_bar(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Event filters run before the widget handles the event, so this is the value the paint
        // that follows will draw.
        if (watched == m_bar && event->type() == QEvent::Paint) {
            values.push_back(m_bar->value());
        }
        // Returning true would swallow the event, and the widget would never paint.
        return false;
    }
    std::vector<int> values;

private:
    QProgressBar* m_bar;
};

class ProgressWindowTest : public HostTest
{};

TEST_F(ProgressWindowTest, TheRunningBarIsPaintedInTheStatusBarAtOnceAndGoesWhenFinished)
{
    tolvhost::MainWindow window;
    window.resize(800, 640);
    window.show();
    // Qt sends paint events only to exposed windows, so without this wait the list of painted
    // values could stay empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    auto* shownBar = window.statusBar()->findChild<QProgressBar*>(QStringLiteral("tolvhostProgressBar"));
    auto* shownText = window.statusBar()->findChild<QLabel*>(QStringLiteral("tolvhostProgressText"));
    ASSERT_NE(shownBar, nullptr);
    ASSERT_NE(shownText, nullptr);
    EXPECT_FALSE(shownBar->isVisible());
    PaintedValues painted(shownBar);

    pelk::PelkProgressBar bar(true, 0, 5, L"");
    bar.start({});
    EXPECT_TRUE(shownBar->isVisible());
    EXPECT_TRUE(shownText->isVisible());
    // No events are processed in between: each change is painted by the change itself.
    for (int value = 1; value <= 3; ++value) {
        bar.setProgressBarText(L"Load ID=P00" + std::to_wstring(value));
        bar.setValue(value);
        EXPECT_EQ(shownBar->value(), value);
        EXPECT_EQ(shownBar->maximum(), 5);
        EXPECT_EQ(shownText->text().toStdWString(), L"Load ID=P00" + std::to_wstring(value));
        ASSERT_FALSE(painted.values.empty());
        // One step may paint more than once, for the text and for the value, so only the last
        // painted value is compared.
        EXPECT_EQ(painted.values.back(), value);
    }
    bar.finish();
    EXPECT_FALSE(shownBar->isVisible());
    EXPECT_FALSE(shownText->isVisible());
    EXPECT_TRUE(rask::IProgressReporterManager::Get()->ReleaseProgressReporter(&bar));
    EXPECT_FALSE(shownBar->isVisible());
}

} // namespace
