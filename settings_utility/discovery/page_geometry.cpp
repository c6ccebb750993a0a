/*
 * Works out pixel positions for the page from plain integers.
 */
#include "settings_utility/discovery/page_geometry.h"

namespace rx5::discovery {

PixelPoint searchingWindowPosition(const PixelRect& sheet) {
    return {sheet.left + (sheet.right - sheet.left) / 2 - 100,
            sheet.top + (sheet.bottom - sheet.top) / 2 - 80};
}

// Multiplying before dividing keeps precision: 120 dots per inch give 1560 / 96, so 16 pixels.
int pagePictureLeft(int adapterListRight, int dotsPerInchX) {
    return adapterListRight + dotsPerInchX * 13 / 96;
}

}  // namespace rx5::discovery
