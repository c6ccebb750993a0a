#pragma once

#include <QString>

#include "common/prompter.h"

namespace rx5::shell {

// Where RX5Uty keeps its files (Setting.txt, Setting_o.txt, SettingH_*.txt, history.log):
// $RX5UTY_HOME when set, else the per-user application data folder. Created with mode 0700,
// since the files hold device passwords. Empty when it cannot be made.
QString userDataFolder();

// "Clear Login History": two questions, the second asked whatever the first answer was.
// Yes to the first deletes history.log, Yes to the second every SettingH_*.txt.
void clearLoginHistory(const QString& dataFolder, Prompter& prompter);

}  // namespace rx5::shell
