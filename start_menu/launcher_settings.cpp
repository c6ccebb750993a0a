/*
 * Reads one INI value; a missing file or key gives an invalid QVariant, which toString() turns
 * into an empty string.
 */
#include "start_menu/launcher_settings.h"

#include <QSettings>

namespace rx5::start {

QString readWebAddress(const QString& settingsFile) {
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("Launcher/WebAddress")).toString().trimmed();
}

}  // namespace rx5::start
