#pragma once

#include <QPixmap>

namespace rx5::discovery {

// The picture of the "Network Initialization" page: an RX-5 unit with its network lamp and a
// cable to the LAN, 103 x 87 pixels on white, of which the page draws the upper left 100 x 80
// with white as the transparent colour. It is artwork (artwork/page_picture.xpm, drawn once),
// so showing it needs no font.
QPixmap pagePicture();

}  // namespace rx5::discovery
