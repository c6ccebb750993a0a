#pragma once

#include <QString>

namespace rx5::detailed {

// Where RX5Uty keeps its files (Setting.txt, Setting_o.txt, SettingH_*.txt, history.log) unless
// told otherwise: $RX5UTY_HOME when set, else the per-user application data folder. Only names
// the folder; prepareDataFolder() makes it. rx5ctl's get, put and restart use it too.
QString defaultDataFolder();

// Makes `folder` with mode 0700, since its files hold device passwords. Its absolute path, or
// empty when it cannot be made.
QString prepareDataFolder(const QString& folder);

}  // namespace rx5::detailed
