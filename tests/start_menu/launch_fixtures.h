#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <vector>

#include "start_menu/launcher.h"

namespace rx5::test {

// A temporary folder made the current directory for the life of the object, as when the
// launcher is started from the top of a disc.
class DiscFolder {
public:
    DiscFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_folder.path()); }
    ~DiscFolder() { QDir::setCurrent(m_previous); }
    DiscFolder(const DiscFolder&) = delete;
    DiscFolder& operator=(const DiscFolder&) = delete;

    // Creates an empty file, and the folders above it, at `relativePath`.
    bool addFile(const QString& relativePath) {
        const QString path = m_folder.filePath(relativePath);
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
    }

    QUrl urlOf(const QString& relativePath) const {
        return QUrl::fromLocalFile(m_folder.filePath(relativePath));
    }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// Stands in for the system's default handler: records what it was given and accepts or refuses.
struct FakeOpener {
    std::vector<QUrl> opened;
    bool accepts = true;

    start::Opener opener() {
        return [this](const QUrl& target) {
            opened.push_back(target);
            return accepts;
        };
    }
};

}  // namespace rx5::test
