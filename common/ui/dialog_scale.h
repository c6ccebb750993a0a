#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>

namespace rx5 {

// The average width of the font's Latin characters: the font's own average, or the average of
// the alphabet where that is narrower. A Japanese font's own average counts its full-width
// characters, about twice as wide as its letters and digits.
inline double averageLatinCharWidth(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return std::min(static_cast<double>(metrics.averageCharWidth()),
                    metrics.horizontalAdvance(alphabet) / static_cast<double>(alphabet.size()));
}

// Pixel sizes of the original windows were made for an 8-point dialog font whose average
// character is 6 pixels wide at 96 DPI. Scaling them by the actual font's average character
// keeps the proportions and keeps texts such as "255.255.255.255" from being clipped.
inline int scaledPixels(int originalPixels, const QFont& font) {
    constexpr double kOriginalAverageCharWidth = 6.0;
    const double factor = std::max(1.0, averageLatinCharWidth(font) / kOriginalAverageCharWidth);
    return static_cast<int>(std::lround(originalPixels * factor));
}

// The width of a line edit that shows `sample` whole in its own font: the text, room for the
// cursor, and the frame and margins the style gives a line edit (its size hint is made for 17
// characters 'x').
inline int lineEditWidthFor(const QLineEdit& edit, const QString& sample) {
    const QFontMetrics metrics = edit.fontMetrics();
    const int decoration =
        edit.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    constexpr int kCursorRoom = 2;
    return decoration + metrics.horizontalAdvance(sample) + kCursorRoom;
}

// Gives a list a one-pixel plain box in the style's frame colour. The style's sunken panel loses
// two of its sides at fractional scale factors such as 1.5, where the list's viewport paints over
// them; a plain box is drawn with whole fills and keeps all four.
inline void setPlainFrame(QFrame& frame) {
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(1);
    QPalette palette = frame.palette();
    constexpr int kFrameDarkness = 140;  // the style's frame colour against its window colour
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Window).darker(kFrameDarkness));
    frame.setPalette(palette);
}

}  // namespace rx5
