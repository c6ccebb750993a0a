#pragma once

// Where the "Network Initialization" page puts its Searching window and its picture.
namespace rx5::discovery {

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Where the Searching window goes: centred on the property sheet, less 100 and 80 pixels.
PixelPoint searchingWindowPosition(const PixelRect& sheet);

// Left edge of the page picture: the adapter list's right edge plus 13/96 of the horizontal
// resolution in dots per inch, as a whole number of pixels.
int pagePictureLeft(int adapterListRight, int dotsPerInchX);

}  // namespace rx5::discovery
