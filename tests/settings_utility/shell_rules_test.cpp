#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings_utility/shell/placement.h"
#include "settings_utility/shell/preferences.h"
#include "settings_utility/shell/single_instance.h"
#include "tests/support/temp_folder.h"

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

TEST(SingleInstanceLock, KeepsASecondOutUntilTheFirstEndsHoweverItEnds) {
    const rx5::test::TempFolder folder;
    const QString path = QString::fromStdString(folder.path().string());
    {
        const SingleInstanceLock first(path);
        ASSERT_TRUE(first.acquired());
        EXPECT_FALSE(SingleInstanceLock(path).acquired());
    }
    EXPECT_TRUE(SingleInstanceLock(path).acquired());

    // A holder that is killed leaves nothing behind that keeps the next one out.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const SingleInstanceLock held(path);
        const char state = held.acquired() ? '1' : '0';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, '1');
    EXPECT_FALSE(SingleInstanceLock(path).acquired());
    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_TRUE(SingleInstanceLock(path).acquired());
}

}  // namespace
