/*
 * Pure integer arithmetic for placing the dialog and the parts of a list row; no widget is
 * touched.
 */
#include "start_menu/dialog_geometry.h"

namespace rx5::start {

WindowOrigin centredOrigin(int desktopWidth, int desktopHeight, int dialogWidth, int dialogHeight) {
    return {desktopWidth / 2 - dialogWidth / 2, desktopHeight / 2 - dialogHeight / 2};
}

RowLayout rowLayout(const QRect& row, bool hasIcons) {
    RowLayout layout;
    const int textLeft = row.left() + (hasIcons ? kIconSize : 0);
    if (hasIcons) {
        layout.icon = QRect(row.left(), row.top(), kIconSize, kIconSize);
    }
    // QRect's corners are inclusive, hence the - 1: with icons, a row at left 0 gets text from x =
    // 48 to 319.
    layout.textArea =
        QRect(QPoint(textLeft, row.top()), QPoint(row.left() + kColumnWidth - 1, row.bottom()));
    layout.textTopLeft = QPoint(textLeft + kTextLeftInset, row.top() + kTextTopOffset);
    return layout;
}

}  // namespace rx5::start
