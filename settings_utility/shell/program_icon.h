#pragma once

#include <QIcon>

namespace rx5::shell {

// The settings utility's icon: the RX-5 unit of the search page's picture.
QIcon programIcon();

}  // namespace rx5::shell
