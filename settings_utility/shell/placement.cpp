/*
 * Holds the window arithmetic as plain functions of integers, with no window needed.
 */
#include "settings_utility/shell/placement.h"

namespace rx5::shell {

bool passesScreenTest(const ScreenRect& window, int screenWidth, int screenHeight) {
    const auto within = [](int value, int limit) { return value >= 0 && value <= limit; };
    return within(window.left, screenWidth) || within(window.right, screenWidth) ||
           within(window.top, screenHeight) || within(window.bottom, screenHeight);
}

// Multiplying before dividing keeps the fraction: at 120 dots per inch the additions are 43 and
// 162 pixels.
WindowSize mainWindowSize(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY) {
    return {pageWidth + dotsPerInchX * 35 / 96, pageHeight + dotsPerInchY * 130 / 96};
}

}  // namespace rx5::shell
