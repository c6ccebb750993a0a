#pragma once

#include <QPixmap>

namespace rx5::discovery {

// The picture of the "Network Initialization" page: 103 x 87 pixels on white, of which the
// page draws the upper left 100 x 80 with white as the transparent colour.
QPixmap pagePicture();

}  // namespace rx5::discovery
