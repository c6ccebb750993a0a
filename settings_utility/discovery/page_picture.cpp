/*
 * Turns the XPM data included below into a pixmap, converting it anew on each call.
 */
#include "settings_utility/discovery/page_picture.h"

#include <QImage>

namespace rx5::discovery {
namespace {
#include "artwork/page_picture.xpm"
}  // namespace

QPixmap pagePicture() {
    return QPixmap::fromImage(QImage(page_picture_xpm));
}

}  // namespace rx5::discovery
