#include "rask/testing/HostApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Qt's offscreen platform plugin never frees its screen when the application ends; that is not ours to
// report in a sanitizer build.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libQt5Gui.so\nleak:libQt5Core.so\n";
}

int main(int argc, char** argv)
{
    // Widgets and dialogs run for real, without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rask::testing::HostApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
