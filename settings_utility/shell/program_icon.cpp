/*
 * Cuts the unit out of the page picture, makes white transparent and centres it in a square.
 */
#include "settings_utility/shell/program_icon.h"

#include <QBitmap>
#include <QPainter>

#include "settings_utility/discovery/page_picture.h"

namespace rx5::shell {

QIcon programIcon() {
    QPixmap unit = discovery::pagePicture().copy(6, 12, 66, 44);
    unit.setMask(unit.createMaskFromColor(Qt::white));
    QPixmap square(66, 66);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        // (66 - 44) / 2 = 11 leaves equal margins.
        painter.drawPixmap(0, 11, unit);
    }
    return QIcon(square);
}

}  // namespace rx5::shell
