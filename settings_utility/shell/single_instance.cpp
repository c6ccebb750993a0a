#include "settings_utility/shell/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace rx5::shell {

// flock() rather than a lock file holding the owner's process number: taking it is one call,
// nothing is written or synced at each start, and no stale file has to be judged.
SingleInstanceLock::SingleInstanceLock(const QString& folder) {
    const QByteArray path =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral("RX5UtyE_100_InitInstance")));
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

QString defaultLockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

}  // namespace rx5::shell
