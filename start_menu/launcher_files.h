#pragma once

#include <QDir>
#include <QString>

namespace rx5::start {

// The launcher's own files: its settings file and the folder of the picture and the icons. Each
// is taken from beside the program first (the build tree; a disc carries its own settings),
// else from the toolkit's installed data folder.
struct LauncherFiles {
    QString settingsFile;  // empty when neither place holds one
    QDir artworkFolder;    // the program's folder when neither place holds the picture
};

LauncherFiles findLauncherFiles(const QString& programFolder);

}  // namespace rx5::start
