#include <gtest/gtest.h>

#include "settings_utility/shell/placement.h"
#include "settings_utility/shell/preferences.h"

namespace {

using namespace rx5::shell;

TEST(ScreenTest, FailsOnlyWhenEveryEdgeIsOffTheScreen) {
    struct Case {
        ScreenRect window;
        bool passes;
    };
    // A 1920 x 1080 screen.
    const Case cases[] = {
        {{0, 0, 400, 300}, true},
        {{1920, 1080, 2320, 1380}, true},           // the edges on the screen's border count
        {{3000, 500, 3400, 800}, true},             // far right, but top within the height
        {{-500, 2000, -100, 2300}, false},          // all four outside
        {{-32000, -32000, -31840, -31976}, false},  // a minimised window
        {{-100, -100, 100, 100}, true},             // right and bottom on the screen
        {{2000, -400, 2400, -1}, false},
        {{2000, -400, 2400, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passesScreenTest(c.window, 1920, 1080), c.passes)
            << c.window.left << "," << c.window.top << "," << c.window.right << ","
            << c.window.bottom;
    }
}

TEST(MainWindowSize, AddsTheFrameAllowanceForTheResolution) {
    EXPECT_EQ(mainWindowSize(500, 400, 96, 96), (WindowSize{535, 530}));
    EXPECT_EQ(mainWindowSize(500, 400, 120, 120), (WindowSize{543, 562}));  // 43.75 and 162.5 cut
    EXPECT_EQ(mainWindowSize(500, 400, 144, 72), (WindowSize{552, 497}));
}

TEST(LoginHistoryMarks, OnIsUpdatedBeforeOff) {
    struct Case {
        int hist;
        LoginHistoryMarks marks;
    };
    const Case cases[] = {
        {1, {true, false, true}},
        {0, {false, true, false}},
        {5, {false, false, true}},  // "ON" turns the flag off, then "OFF" turns it on again
        {-1, {false, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loginHistoryMarks(c.hist), c.marks) << c.hist;
    }
}

}  // namespace
