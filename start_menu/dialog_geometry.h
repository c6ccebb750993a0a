#pragma once

#include <QPoint>
#include <QRect>

namespace rx5::start {

inline constexpr int kColumnWidth = 320;  // the list's one column
inline constexpr int kIconSize = 48;      // each entry's icon, square
inline constexpr int kRowHeight = kIconSize;
inline constexpr int kTextLeftInset = 5;   // from the left of the text area
inline constexpr int kTextTopOffset = 18;  // from the top of the row to the top of the text

struct WindowOrigin {
    int left = 0;
    int top = 0;
    bool operator==(const WindowOrigin&) const = default;
};

// Where the dialog's top-left corner goes to sit in the middle of the desktop. Each half is
// taken in whole pixels before the subtraction, so an odd size can move the dialog by one pixel.
WindowOrigin centredOrigin(int desktopWidth, int desktopHeight, int dialogWidth, int dialogHeight);

// Where the parts of one list row are drawn.
struct RowLayout {
    QRect icon;          // empty when the list has no icons
    QRect textArea;      // filled with the row's background; the text is clipped to it
    QPoint textTopLeft;  // top-left corner of the text's character cell
};

// The parts of the row whose rectangle is `row`. The icon sits at the row's left edge; the
// text area starts beside it (at the left edge without icons) and ends with the column.
RowLayout rowLayout(const QRect& row, bool hasIcons);

}  // namespace rx5::start
