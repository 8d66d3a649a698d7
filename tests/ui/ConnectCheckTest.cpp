// The suites' check that every Qt connect succeeded.
#include <QObject>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The string-based SIGNAL and SLOT macros compile with a wrong name; the mismatch shows only when
// connect runs.
void ConnectToAnUnknownSlot()
{
    QTimer timer;
    QObject::connect(&timer, SIGNAL(timeout()), &timer, SLOT(noSuchSlot()));
}

void ConnectFromAnUnknownSignal()
{
    QTimer timer;
    QObject::connect(&timer, SIGNAL(noSuchSignal()), &timer, SLOT(stop()));
}

void ConnectANullSender()
{
    QTimer timer;
    QObject::connect(nullptr, SIGNAL(timeout()), &timer, SLOT(stop()));
}

} // namespace

// Each expectation needs exactly one non-fatal failure containing the given text, so a failed
// connect must be reported once, without the test inspecting connect's return value.
TEST(ConnectCheckTest, FailedConnectFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(ConnectToAnUnknownSlot(), "Qt connect failed: QObject::connect: No such slot");
    EXPECT_NONFATAL_FAILURE(ConnectFromAnUnknownSignal(),
                            "Qt connect failed: QObject::connect: No such signal");
    EXPECT_NONFATAL_FAILURE(ConnectANullSender(), "Qt connect failed: QObject::connect");
}

// The counterpart: a valid connection must add no failure, as that would fail this test.
TEST(ConnectCheckTest, ConnectThatSucceededPassesQuietly)
{
    QTimer timer;
    EXPECT_TRUE(QObject::connect(&timer, SIGNAL(timeout()), &timer, SLOT(stop())));
}
