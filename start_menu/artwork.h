#pragma once

#include <QDir>
#include <QPixmap>

#include <string_view>
#include <vector>

namespace rx5::start {

// The picture across the top of the dialog; the icons lie in the same folder.
inline constexpr std::string_view kPictureFile = "rx5start_picture.png";

// The entries' icons, indexed by entry number. Empty when the list has no icons.
using ImageList = std::vector<QPixmap>;

// The picture from `folder`; a null pixmap when it is missing.
QPixmap loadPicture(const QDir& folder);

// The entries' icons from `folder` in the table's order. Empty unless every icon loads at
// 48 x 48, so the list shows either all of them or none.
ImageList loadImageList(const QDir& folder);

}  // namespace rx5::start
