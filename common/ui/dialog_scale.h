#pragma once

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace rx5 {

// Pixel sizes of the original windows were made for an 8-point dialog font whose average
// character is 6 pixels wide at 96 DPI. Scaling them by the actual font's average character
// keeps the proportions and keeps texts such as "255.255.255.255" from being clipped.
inline int scaledPixels(int originalPixels, const QFont& font) {
    constexpr double kOriginalAverageCharWidth = 6.0;
    const double factor =
        std::max(1.0, QFontMetrics(font).averageCharWidth() / kOriginalAverageCharWidth);
    return static_cast<int>(std::lround(originalPixels * factor));
}

}  // namespace rx5
