/*
 * Checks the arithmetic that keeps window frames on the screen and centres dialogs, first with
 * plain rectangles and then with real widgets. The rectangle tests need no window, so their
 * results do not depend on the screen. The last test uses the primary screen and relies on an
 * estimate of the frame for windows not yet shown.
 */
#include "common/ui/window_placement.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace rx5 {
namespace {

TEST(WindowPlacement, AFrameIsMovedWholeOntoTheAvailableArea) {
    // A screen of 1280x800 whose top 30 pixels hold a panel.
    const QRect available(0, 30, 1280, 770);
    struct Case {
        const char* name;
        QRect frame;
        QPoint corner;
    };
    // A 400x300 frame fits with its corner at most at x = 1280 - 400 = 880 and y = 30 + 770 - 300
    // = 500. A frame 900 high does not fit into 770, and then the top edge wins, at y = 30.
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {100, 100}},
        {"touching the corner stays", {880, 500, 400, 300}, {880, 500}},
        {"past the right edge", {1000, 100, 400, 300}, {880, 100}},
        {"past the bottom edge", {100, 700, 400, 300}, {100, 500}},
        {"left of the screen", {-150, 100, 400, 300}, {0, 100}},
        {"title bar under the panel", {100, 10, 400, 300}, {100, 30}},
        {"title bar above the screen", {100, -200, 400, 300}, {100, 30}},
        {"a monitor that went (far right and below)", {3000, 2000, 400, 300}, {880, 500}},
        {"taller than the area: its title bar at the top", {100, 200, 400, 900}, {100, 30}},
        {"wider than the area: its left edge at the left", {300, 100, 1500, 300}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameCornerWithin(c.frame, available), c.corner);
    }
}

TEST(WindowPlacement, ADialogIsCentredOverItsParent) {
    // 100 + (600 - 200) / 2 = 300 and 50 + (400 - 100) / 2 = 200. The larger dialog below gets y =
    // 50 + (400 - 600) / 2 = -50: centring alone does not keep it on the screen.
    EXPECT_EQ(frameCornerCentredOver({200, 100}, {100, 50, 600, 400}), QPoint(300, 200));
    EXPECT_EQ(frameCornerCentredOver({800, 600}, {100, 50, 600, 400}), QPoint(0, -50));
}

// pos() is the corner of the frame but size() leaves the frame out, so only the size grows by the
// margins.
QRect frameOf(const QWidget& window) {
    const QMargins margins = expectedFrameMargins(window);
    return QRect(window.pos(), window.size().grownBy(margins));
}

TEST(WindowPlacement, WindowsOpenWithTheirWholeFrameOnTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setFixedSize(300, 200);
    EXPECT_GT(expectedFrameMargins(window).top(), 0);  // nothing shown yet: a guess

    placeOnScreen(window, {40, 60});
    EXPECT_EQ(window.pos(), QPoint(40, 60));
    placeOnScreen(window, available.bottomRight() + QPoint(500, 500));
    EXPECT_TRUE(available.contains(frameOf(window))) << frameOf(window).x();
    EXPECT_EQ(frameOf(window).bottomRight(), available.bottomRight());

    // A dialog over its parent, with the size it shows with (its layout's, never resized).
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.setMinimumSize(120, 80);
    // The dialog has not been shown, so its size has to be settled here before it can be centred.
    placeOverParent(dialog);
    EXPECT_EQ(dialog.size(), QSize(120, 80));
    const QRect parentFrame = window.frameGeometry();
    EXPECT_EQ(frameOf(dialog).center(), parentFrame.center());
    EXPECT_TRUE(available.contains(frameOf(dialog)));
}

}  // namespace
}  // namespace rx5
