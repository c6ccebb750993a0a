#include "common/ui/frame_hints.h"

#include <gtest/gtest.h>

namespace rx5 {
namespace {

TEST(FrameHintsTest, OnlyTheGivenBoxesAndNeverMaximiseOrResize) {
    struct Case {
        const char* name;
        FrameButtons buttons;
        std::array<std::uint32_t, 5> hints;
    };
    // Flags: functions and decorations given. Functions: move 4, minimise 8, close 32 (resize 2
    // and maximise 16 never). Decorations: border 2, title 8, menu 16, minimise 32.
    const Case cases[] = {
        {"caption only (the start menu)", {}, {3, 4, 2 | 8, 0, 0}},
        {"system menu and minimise box (the settings utility)",
         {.close = true, .minimize = true},
         {3, 4 | 8 | 32, 2 | 8 | 16 | 32, 0, 0}},
        {"close only", {.close = true}, {3, 4 | 32, 2 | 8 | 16, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(motifWmHints(c.buttons), c.hints);
    }
}

}  // namespace
}  // namespace rx5
