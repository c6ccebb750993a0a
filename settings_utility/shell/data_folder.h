#pragma once

#include <QString>

#include "common/prompter.h"

namespace rx5::shell {

// Where RX5Uty keeps its files (Setting.txt, Setting_o.txt, SettingH_*.txt, history.log) unless
// told otherwise: $RX5UTY_HOME when set, else the per-user application data folder. Only names
// the folder; prepareDataFolder() makes it.
QString defaultDataFolder();

// Makes `folder` with mode 0700, since its files hold device passwords. Its absolute path, or
// empty when it cannot be made.
QString prepareDataFolder(const QString& folder);

// What "Clear Login History" erased.
struct ClearedHistories {
    bool loginHistory = false;
    bool settingsHistory = false;
};

// "Clear Login History": two questions, the second asked whatever the first answer was.
// Yes to the first deletes history.log, Yes to the second every SettingH_*.txt.
ClearedHistories clearLoginHistory(const QString& dataFolder, Prompter& prompter);

}  // namespace rx5::shell
