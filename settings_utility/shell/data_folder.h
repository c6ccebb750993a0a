#pragma once

#include <QString>

#include "common/prompter.h"

namespace rx5::shell {

// What "Clear Login History" erased.
struct ClearedHistories {
    bool loginHistory = false;
    bool settingsHistory = false;
};

// "Clear Login History": two questions, the second asked whatever the first answer was.
// Yes to the first deletes history.log, Yes to the second every SettingH_*.txt.
ClearedHistories clearLoginHistory(const QString& dataFolder, Prompter& prompter);

}  // namespace rx5::shell
