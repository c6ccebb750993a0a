/*
 * Checks the start menu's pure layout arithmetic, with no window needed: where a centred dialog
 * begins, and how a row is divided between icon and text. Both tests run tables of inputs and
 * expected results.
 */
#include "start_menu/dialog_geometry.h"

#include <gtest/gtest.h>

namespace rx5::start {
namespace {

struct CentringCase {
    int desktopWidth, desktopHeight, dialogWidth, dialogHeight;
    WindowOrigin expected;
};

TEST(CentredOriginTest, HalvesAreRoundedDownBeforeTheSubtraction) {
    // Each half is cut separately: 1000 / 2 - 401 / 2 is 500 - 200 = 300. For the oversized
    // dialog, 320 - 350 gives -30.
    const CentringCase cases[] = {
        {1024, 768, 400, 300, {312, 234}},
        // Even desktop, odd dialog: one pixel right of (1000 - 401) / 2.
        {1000, 600, 401, 301, {300, 150}},
        {1001, 601, 400, 300, {300, 150}},
        {1001, 601, 401, 301, {300, 150}},
        {800, 600, 800, 600, {0, 0}},
        // A dialog larger than the desktop starts left of and above it.
        {640, 480, 701, 501, {-30, -10}},
    };
    for (const CentringCase& c : cases) {
        EXPECT_EQ(centredOrigin(c.desktopWidth, c.desktopHeight, c.dialogWidth, c.dialogHeight),
                  c.expected)
            << c.desktopWidth << "x" << c.desktopHeight << " " << c.dialogWidth << "x"
            << c.dialogHeight;
    }
}

TEST(RowLayoutTest, IconAtTheLeftEdgeAndTextBesideItUpToTheColumnEnd) {
    struct Case {
        QRect row;
        bool hasIcons;
        QRect icon, textArea;
        QPoint textTopLeft;
    };
    // The text column ends 320 pixels from the row's left edge, however wide the row: 10 + 320 -
    // 58 = 272. Text starts 5 right and 18 down from its area's corner.
    const Case cases[] = {
        {QRect(0, 48, 320, 48), true, QRect(0, 48, 48, 48), QRect(48, 48, 272, 48), QPoint(53, 66)},
        {QRect(0, 48, 320, 48), false, QRect(), QRect(0, 48, 320, 48), QPoint(5, 66)},
        {QRect(10, 0, 400, 48), true, QRect(10, 0, 48, 48), QRect(58, 0, 272, 48), QPoint(63, 18)},
    };
    for (const Case& c : cases) {
        const RowLayout layout = rowLayout(c.row, c.hasIcons);
        EXPECT_EQ(layout.icon, c.icon);
        EXPECT_EQ(layout.textArea, c.textArea);
        EXPECT_EQ(layout.textTopLeft, c.textTopLeft);
    }
}

}  // namespace
}  // namespace rx5::start
