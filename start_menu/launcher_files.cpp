/*
 * Searches for the settings file and for the picture separately, so the two may come from
 * different places. The icons are not searched for: they are expected where the picture is.
 */
#include "start_menu/launcher_files.h"

#include "common/program_files.h"
#include "start_menu/artwork.h"
#include "start_menu/launcher_settings.h"

namespace rx5::start {

LauncherFiles findLauncherFiles(const QString& programFolder) {
    const std::filesystem::path folder = programFolder.toStdString();
    const auto settingsFile = findProgramFile(folder, kSettingsFileName);
    return {settingsFile ? QString::fromStdString(settingsFile->string()) : QString(),
            QDir(QString::fromStdString(findProgramFileFolder(folder, kPictureFile).string()))};
}

}  // namespace rx5::start
