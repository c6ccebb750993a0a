/*
 * Picks the folder for the program's files and creates it for its owner alone.
 */
#include "settings_utility/detailed_settings/data_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace rx5::detailed {

QString defaultDataFolder() {
    QString folder = qEnvironmentVariable("RX5UTY_HOME");
    // A variable set to an empty text counts as unset.
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    return folder;
}

QString prepareDataFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return {};
    }
    // mkpath also succeeds on an existing folder, whose permissions are then narrowed too.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).absolutePath();
}

}  // namespace rx5::detailed
