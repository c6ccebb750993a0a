#pragma once

namespace rx5::shell {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A window rectangle is on the screen when at least one of its edges lies within the screen's
// range: it fails only when all four coordinates lie outside (a minimised window, for one).
bool passesScreenTest(const ScreenRect& window, int screenWidth, int screenHeight);

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The main window's size at its first showing: the search page's client size plus 35/96 of the
// horizontal and 130/96 of the vertical resolution in dots per inch, in whole pixels.
WindowSize mainWindowSize(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY);

}  // namespace rx5::shell
