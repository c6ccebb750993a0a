#include "start_menu/launcher.h"

#include <QFileInfo>

#include <string>
#include <utility>

namespace rx5::start {

namespace {

std::optional<QUrl> webSiteUrl(const QString& address) {
    // The address comes from a settings file on the disc: only a web page may be opened, never
    // a local file or a program through another scheme.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> fileUrl(std::string_view relativePath, const QDir& currentDir) {
    // The desktop's opener takes a missing file and fails later where nobody sees it, so a
    // missing file counts as refused here.
    const QFileInfo file(
        currentDir,
        QString::fromUtf8(relativePath.data(), static_cast<qsizetype>(relativePath.size())));
    if (!file.exists()) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

}  // namespace

std::optional<QUrl> resolveTarget(const LauncherEntry& entry, const QDir& currentDir,
                                  const QString& webAddress) {
    switch (entry.kind) {
        case TargetKind::FileOnDisc:
            return fileUrl(entry.target, currentDir);
        case TargetKind::WebSite:
            return webSiteUrl(webAddress);
    }
    return std::nullopt;
}

Launcher::Launcher(Opener opener, Prompter& prompter, QString webAddress)
    : m_opener(std::move(opener)), m_prompter(prompter), m_webAddress(std::move(webAddress)) {}

bool Launcher::execute(const LauncherEntry& entry) {
    const std::optional<QUrl> target = resolveTarget(entry, QDir::current(), m_webAddress);
    if (target && m_opener(*target)) {
        return true;
    }
    m_prompter.show(std::string(entry.message), PromptIcon::None, PromptButtons::Ok);
    return false;
}

}  // namespace rx5::start
