/*
 * Drives a title bar with synthetic mouse events and checks its text and parts, its close
 * requests, the maximized state of its window and the movements it reports. The fixture gives each
 * test a shown bar without a parent, so the bar is its own window. The drag tests send a press
 * before the moves and read the moveRequested signals from a spy.
 */
#include "LinkTestSupport.h"

#include "ka/KaTitleBar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <iterator>
#include <memory>

namespace {

struct DragStep
{
    QPoint cursorOffset; // from the press
    // Measured from the previous report; only the first step counts from the press.
    QPoint expectedOffset;
};

} // namespace

class KaTitleBarTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        m_bar = std::make_unique<KaTitleBar>(nullptr, QStringLiteral("标题"));
        m_bar->setGeometry(100, 80, 300, 35);
        m_bar->show();
    }
    void TearDown() override
    {
        // The widget is destroyed before the base class takes down what it set up.
        m_bar.reset();
        HostTest::TearDown();
    }

    // In global coordinates, as moveRequested reports the cursor.
    QPoint PressPoint() const { return m_bar->mapToGlobal(QPoint(40, 12)); }

    std::unique_ptr<KaTitleBar> m_bar;
};

TEST_F(KaTitleBarTest, ShowsItsTextAndPartsByObjectName)
{
    auto* title = m_bar->findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("标题"));
    m_bar->setText(QStringLiteral("链接"));
    EXPECT_EQ(title->text(), QStringLiteral("链接"));
    EXPECT_EQ(m_bar->text(), QStringLiteral("链接"));

    EXPECT_NE(m_bar->findChild<QLabel*>(QStringLiteral("iconLabel")), nullptr);
    for (const char* name : {"minButton", "maxButton", "closeButton"}) {
        SCOPED_TRACE(name);
        auto* button = m_bar->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        // A child is visible only while its ancestors are, so this relies on SetUp having shown
        // the bar.
        EXPECT_TRUE(button->isVisible());
    }

    KaTitleBar unnamed;
    EXPECT_TRUE(unnamed.text().isEmpty());
}

TEST_F(KaTitleBarTest, HiddenPartsStayHiddenWhenShownAgain)
{
    struct Part
    {
        const char* objectName;
        void (KaTitleBar::*set)(bool);
        bool (KaTitleBar::*get)() const;
    };
    // Each row pairs a part with its setter and getter as member pointers, so the parts go through
    // the same cycle of hiding and showing.
    const Part parts[] = {
        {"iconLabel", &KaTitleBar::setIconVisible, &KaTitleBar::isIconVisible},
        {"minButton", &KaTitleBar::setMinButtonVisible, &KaTitleBar::isMinButtonVisible},
        {"maxButton", &KaTitleBar::setMaxButtonVisible, &KaTitleBar::isMaxButtonVisible},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.objectName);
        auto* widget = m_bar->findChild<QWidget*>(QString::fromLatin1(part.objectName));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE((m_bar.get()->*part.get)());

        (m_bar.get()->*part.set)(false);
        m_bar->hide();
        // The getters answer for a bar that is not shown, too.
        EXPECT_FALSE((m_bar.get()->*part.get)());
        // Showing a parent also shows its children except those hidden explicitly, so the part has
        // to be hidden itself for the setting to last.
        m_bar->show();
        EXPECT_FALSE(widget->isVisible());
        EXPECT_FALSE((m_bar.get()->*part.get)());

        (m_bar.get()->*part.set)(true);
        // Switching the part on takes effect at once on a shown bar, and leaves the bar complete
        // for the next row.
        EXPECT_TRUE(widget->isVisible());
        EXPECT_TRUE((m_bar.get()->*part.get)());
    }
    EXPECT_TRUE(m_bar->findChild<QToolButton*>(QStringLiteral("closeButton"))->isVisible());
}

TEST_F(KaTitleBarTest, CloseButtonClickRequestsCloseOnly)
{
    QSignalSpy closeSpy(m_bar.get(), &KaTitleBar::closeRequested);
    QSignalSpy moveSpy(m_bar.get(), &KaTitleBar::moveRequested);
    QTest::mouseClick(m_bar->findChild<QToolButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    EXPECT_EQ(closeSpy.count(), 1);
    EXPECT_EQ(moveSpy.count(), 0);
    // The click only asks for a close; acting on it is left to the receiver of the signal.
    EXPECT_TRUE(m_bar->isVisible());
}

TEST_F(KaTitleBarTest, MaxButtonTogglesItsWindow)
{
    auto* maxButton = m_bar->findChild<QToolButton*>(QStringLiteral("maxButton"));
    QTest::mouseClick(maxButton, Qt::LeftButton);
    // With no parent, window() is the bar itself. The second click starts from the state the first
    // one left.
    EXPECT_TRUE(m_bar->window()->isMaximized());
    QTest::mouseClick(maxButton, Qt::LeftButton);
    EXPECT_FALSE(m_bar->window()->isMaximized());
}

TEST_F(KaTitleBarTest, LeftDragReportsCursorAndOffsetSinceLastReport)
{
    QSignalSpy spy(m_bar.get(), &KaTitleBar::moveRequested);
    // From (5, 3) to (12, 3) the report is (7, 0), and from there to (2, -4) it is (-10, -7). The
    // last step repeats the position and is still reported, with (0, 0).
    const DragStep steps[] = {
        {QPoint(5, 3), QPoint(5, 3)},
        {QPoint(12, 3), QPoint(7, 0)},
        {QPoint(2, -4), QPoint(-10, -7)},
        {QPoint(2, -4), QPoint(0, 0)},
    };
    const QPoint press = PressPoint();
    SendMouse(m_bar.get(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (const DragStep& step : steps) {
        // A move event has no button of its own, so that argument is NoButton and the held left
        // button goes in the last one.
        SendMouse(m_bar.get(), QEvent::MouseMove, press + step.cursorOffset, Qt::NoButton, Qt::LeftButton);
    }
    ASSERT_EQ(spy.count(), static_cast<int>(std::size(steps)));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spy.at(static_cast<int>(i)).at(0).toPoint(), press + steps[i].cursorOffset);
        EXPECT_EQ(spy.at(static_cast<int>(i)).at(1).toPoint(), steps[i].expectedOffset);
    }

    // After the release a new drag counts from its own press.
    SendMouse(m_bar.get(), QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    SendMouse(m_bar.get(), QEvent::MouseButtonPress, press + QPoint(50, 0), Qt::LeftButton, Qt::LeftButton);
    SendMouse(m_bar.get(), QEvent::MouseMove, press + QPoint(51, 1), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(spy.count(), static_cast<int>(std::size(steps)) + 1);
    // From the new press at (50, 0) to (51, 1) is (1, 1); counting on from the last drag's end at
    // (2, -4) would give (49, 5).
    EXPECT_EQ(spy.last().at(1).toPoint(), QPoint(1, 1));
}

TEST_F(KaTitleBarTest, OnlyALeftButtonDragRequestsAMove)
{
    struct Case
    {
        const char* name;
        Qt::MouseButton pressed; // NoButton: no press
        bool released;
        // The buttons reported as down during the move, which need not agree with pressed.
        Qt::MouseButtons held;
    };
    // Together the rows demand two conditions: a left press on the bar that has not been released,
    // and the left button held during the move. Checking only the held buttons would let the third
    // and fourth rows through, and remembering only the press would let the fifth through.
    const Case cases[] = {
        {"right-button drag", Qt::RightButton, false, Qt::RightButton},
        {"hover without a press", Qt::NoButton, false, Qt::NoButton},
        {"left button held without a press on the bar", Qt::NoButton, false, Qt::LeftButton},
        {"move after the release, left button still reported", Qt::LeftButton, true, Qt::LeftButton},
        {"left press, move with only the right button", Qt::LeftButton, false, Qt::RightButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each row keeps a press that was never released from counting in the next
        // row.
        KaTitleBar bar(nullptr, QStringLiteral("标题"));
        bar.setGeometry(100, 80, 300, 35);
        bar.show();
        QSignalSpy spy(&bar, &KaTitleBar::moveRequested);
        const QPoint press = bar.mapToGlobal(QPoint(40, 12));
        if (c.pressed != Qt::NoButton) {
            SendMouse(&bar, QEvent::MouseButtonPress, press, c.pressed, c.pressed);
        }
        if (c.released) {
            SendMouse(&bar, QEvent::MouseButtonRelease, press, c.pressed, Qt::NoButton);
        }
        SendMouse(&bar, QEvent::MouseMove, press + QPoint(20, 10), Qt::NoButton, c.held);
        EXPECT_EQ(spy.count(), 0);
    }
}
