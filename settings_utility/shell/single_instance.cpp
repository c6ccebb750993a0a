#include "settings_utility/shell/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace rx5::shell {

SingleInstanceLock::SingleInstanceLock(const QString& folder)
    : m_lock(std::make_unique<QLockFile>(
          QDir(folder).filePath(QStringLiteral("RX5UtyE_100_InitInstance")))) {
    m_lock->setStaleLockTime(0);  // only a dead owner makes the lock stale, never its age
    m_acquired = m_lock->tryLock(0);
}

QString defaultLockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

}  // namespace rx5::shell
