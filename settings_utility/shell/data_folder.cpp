/*
 * Asks two independent questions, deletes the files that each Yes covers, and returns the answers
 * acted on so that the caller can tell its page.
 */
#include "settings_utility/shell/data_folder.h"

#include <QDir>
#include <QFile>

#include "common/translatable_text.h"

namespace rx5::shell {

ClearedHistories clearLoginHistory(const QString& dataFolder, Prompter& prompter) {
    const QDir folder(dataFolder);
    ClearedHistories cleared;
    // The empty test comes after the question, so the user is still asked; without it, QDir would
    // take an empty path as the current directory and delete there.
    if (prompter.show(QT_TRANSLATE_NOOP("rx5", "This will erase the Login History. OK?"),
                      PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes &&
        !dataFolder.isEmpty()) {
        QFile::remove(folder.filePath(QStringLiteral("history.log")));
        cleared.loginHistory = true;
    }
    if (prompter.show(
            QT_TRANSLATE_NOOP("rx5", "Do you wish to erase the Network Settings History?"),
            PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes &&
        !dataFolder.isEmpty()) {
        for (const QString& name :
             folder.entryList({QStringLiteral("SettingH_*.txt")}, QDir::Files | QDir::Hidden)) {
            QFile::remove(folder.filePath(name));
        }
        cleared.settingsHistory = true;
    }
    return cleared;
}

}  // namespace rx5::shell
