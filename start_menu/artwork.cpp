/*
 * Reads the dialog's picture and icons from one folder; a file that cannot be read gives a null
 * pixmap, not an error.
 */
#include "start_menu/artwork.h"

#include "start_menu/dialog_geometry.h"
#include "start_menu/launcher.h"

#include <utility>

namespace rx5::start {

namespace {

QString fileIn(const QDir& folder, std::string_view name) {
    return folder.filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace

QPixmap loadPicture(const QDir& folder) {
    return QPixmap(fileIn(folder, kPictureFile));
}

ImageList loadImageList(const QDir& folder) {
    ImageList icons;
    for (const LauncherEntry& entry : kLauncherEntries) {
        QPixmap icon(fileIn(folder, entry.iconFile));
        // A null pixmap measures 0 x 0, so this test catches a missing file as well as a wrong
        // size.
        if (icon.size() != QSize(kIconSize, kIconSize)) {
            return {};
        }
        icons.push_back(std::move(icon));
    }
    return icons;
}

}  // namespace rx5::start
